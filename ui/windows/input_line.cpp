#include "ui/windows/input_line.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <array>

#include "ui/display/formatting.h"
#include "ui/display/paste.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

constexpr std::array<char, 9> kCodes = {kBoldCode,   kColourCode,        kHexColourCode,
                                        kResetCode,  kMonospaceCode,     kReverseCode,
                                        kItalicCode, kStrikethroughCode, kUnderlineCode};

// The control pictures U+2400 and on show the codes one for one.
QChar MarkOf(char code) { return QChar(0x2400 + static_cast<unsigned char>(code)); }

bool IsCode(char16_t c) {
  return c < 0x20 && std::find(kCodes.begin(), kCodes.end(), static_cast<char>(c)) != kCodes.end();
}

// The code a key with Ctrl inserts, or 0.
char CodeForKey(int key) {
  switch (key) {
    case Qt::Key_B: return kBoldCode;
    case Qt::Key_K: return kColourCode;
    case Qt::Key_U: return kUnderlineCode;
    case Qt::Key_I: return kItalicCode;
    case Qt::Key_O: return kResetCode;
    default: return 0;
  }
}

char CodeForKey(const QKeyEvent& event) {
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return 0;
  return CodeForKey(event.key());
}

std::string Utf8(const QString& text) { return EncodeTyped(MarksAsCodes(text)); }

}  // namespace

QString CodesAsMarks(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) {
    if (IsCode(c.unicode())) c = MarkOf(static_cast<char>(c.unicode()));
  }
  return shown;
}

QString MarksAsCodes(const QString& text) {
  QString codes = text;
  for (QChar& c : codes) {
    const char16_t u = c.unicode();
    if (u >= 0x2400 && u < 0x2420 && IsCode(static_cast<char16_t>(u - 0x2400)))
      c = QChar(u - 0x2400);
  }
  return codes;
}

TInputLine::TInputLine(QWidget* parent) : QLineEdit(parent) {
  // Two UTF-16 units per character at most; the exact limit counts characters.
  setMaxLength(2 * kMaxInputCharacters);
  connect(this, &QLineEdit::textEdited, this, &TInputLine::KeepWithinLimit);
}

// Typing (or pasting) beyond the limit is refused: what was just inserted,
// before the cursor, is cut so that the text keeps its limit.
void TInputLine::KeepWithinLimit() {
  const QString now = text();
  const int excess = CountCharacters(now) - kMaxInputCharacters;
  if (excess <= 0) return;
  const int cursor = cursorPosition();
  QString before = now.left(cursor);
  const int keep = CountCharacters(before) - excess;
  before = LeftCharacters(before, std::max(0, keep));
  const QString after = now.mid(cursor);
  setText(LeftCharacters(before + after, kMaxInputCharacters));
  setCursorPosition(static_cast<int>(std::min(before.size(), text().size())));
}

// Tab is the input line's own, before the focus chain sees it; the keys
// that insert codes win over any shortcut.
bool TInputLine::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      Complete();
      return true;
    }
  }
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (CodeForKey(*key) != 0 || key->matches(QKeySequence::Paste)) {
      event->accept();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void TInputLine::keyPressEvent(QKeyEvent* event) {
  completer_.Reset();
  if (const char code = CodeForKey(*event)) {
    insert(QString(MarkOf(code)));
    KeepWithinLimit();
    return event->accept();
  }
  if (event->matches(QKeySequence::Paste)) {
    Paste(QApplication::clipboard()->text());
    return event->accept();
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Enter();
    case Qt::Key_Up: Recall(true); return event->accept();
    case Qt::Key_Down: Recall(false); return event->accept();
    default: QLineEdit::keyPressEvent(event);
  }
}

void TInputLine::Enter() {
  const QString line = text();
  QPointer<TInputLine> self(this);
  if (!line.isEmpty()) {
    history_.Add(line.toStdString());
    emit LineEntered(Utf8(line));
  }
  if (self) clear();
}

void TInputLine::Recall(bool older) {
  const std::optional<std::string> line = older ? history_.Older(text().toStdString())
                                                : history_.Newer();
  if (!line) return;
  setText(QString::fromStdString(*line));
  end(false);
}

void TInputLine::Complete() {
  if (!sources_) return;
  const QString now = text();
  const std::string line = now.toStdString();
  const std::size_t cursor = static_cast<std::size_t>(now.left(cursorPosition()).toUtf8().size());
  const std::optional<Completed> done = completer_.Complete(line, cursor, sources_());
  if (!done) return;
  setText(QString::fromStdString(done->line));
  setCursorPosition(
      static_cast<int>(QString::fromStdString(done->line.substr(0, done->cursor)).size()));
}

void TInputLine::Paste(const QString& pasted) {
  const QString shown = CodesAsMarks(pasted);
  if (!HoldsLineBreak(shown.toStdString())) {
    insert(shown);
    KeepWithinLimit();
    return;
  }
  const QString now = text();
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  const int to = hasSelectedText() ? from + static_cast<int>(selectedText().size()) : from;
  std::vector<std::string> lines;
  for (const std::string& line :
       PastedLines(now.left(from).toStdString(), shown.toStdString(), now.mid(to).toStdString())) {
    lines.push_back(Utf8(QString::fromStdString(line)));
  }
  emit LinesPasted(lines, shown);
}

void TInputLine::InsertAsOneLine(const QString& pasted) {
  QString line = CodesAsMarks(pasted);
  for (QChar& c : line) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  insert(line);
  KeepWithinLimit();
}

void TInputLine::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    Paste(clipboard->text(QClipboard::Selection));
    return event->accept();
  }
  QLineEdit::mouseReleaseEvent(event);
}

// The menu's Paste goes the way a pasting key goes.
void TInputLine::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QStringLiteral("edit-paste")) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this,
            [this] { Paste(QApplication::clipboard()->text()); });
  }
  menu->exec(event->globalPos());
  delete menu;
}

}  // namespace zelko
