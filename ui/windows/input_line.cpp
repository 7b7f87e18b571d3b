/*
 * Edits one line of text that may hold formatting codes, shown as visible marks. In the field and
 * in history_ the codes stand as marks, and Utf8 turns them back in the lines that LineEntered and
 * LinesPasted carry. Insertions are followed by KeepWithinLimit, which trims to the character
 * limit. Each text change also runs CheckSpelling, whose result, misspelt_, is what paintEvent
 * underlines and the context menu offers corrections for. Positions in the field are UTF-16 units,
 * while the completer and the word finder work in UTF-8 bytes, so both paths convert.
 */
#include "ui/windows/input_line.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <array>

#include "platform/spell_checker.h"
#include "ui/display/formatting.h"
#include "ui/display/paste.h"
#include "ui/display/spell_words.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

constexpr std::array<char, 9> kCodes = {kBoldCode,   kColourCode,        kHexColourCode,
                                        kResetCode,  kMonospaceCode,     kReverseCode,
                                        kItalicCode, kStrikethroughCode, kUnderlineCode};

// The control pictures U+2400 and on show the codes one for one.
QChar MarkOf(char code) { return QChar(0x2400 + static_cast<unsigned char>(code)); }

// The range test comes first because the cast drops the high byte: U+0102 would otherwise be
// compared as 0x02.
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

// Ctrl must be the only modifier, the keypad flag aside: Ctrl+B gives a code, Ctrl+Shift+B gives
// 0.
char CodeForKey(const QKeyEvent& event) {
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return 0;
  return CodeForKey(event.key());
}

std::string Utf8(const QString& text) { return EncodeTyped(MarksAsCodes(text)); }

}  // namespace

// One unit replaces one unit, so cursor and selection positions mean the same in both forms.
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
  // setText emits textChanged but not textEdited: the trimming does not call itself, while
  // recalled and completed lines are still spell-checked.
  connect(this, &QLineEdit::textEdited, this, &TInputLine::KeepWithinLimit);
  connect(this, &QLineEdit::textChanged, this, &TInputLine::CheckSpelling);
}

// Typing (or pasting) beyond the limit is refused: what was just inserted,
// before the cursor, is cut so that the text keeps its limit.
void TInputLine::KeepWithinLimit() {
  const QString now = text();
  const int excess = CountCharacters(now) - kMaxInputCharacters;
  if (excess <= 0) return;
  const int cursor = cursorPosition();
  QString before = now.left(cursor);
  // With 5 characters before the cursor and 2 too many, 3 are kept and the text after the cursor
  // is untouched. If the excess is larger than what stands before the cursor, none of that is kept
  // and the cut below shortens the rest.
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
      // Handled here, Tab does not reach keyPressEvent, whose Reset would come between one Tab and
      // the next.
      Complete();
      return true;
    }
  }
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt send the key as a normal KeyPress instead of firing a
    // shortcut; keyPressEvent then does the work.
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
  // Taken before QLineEdit sees it, whose own paste would neither turn codes into marks nor split
  // lines.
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
  // A receiver of LineEntered may destroy this widget, for instance by closing its window, so
  // clear runs only if it still exists.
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
  // The completer counts bytes, the field UTF-16 units: with one é before it, cursor position 1 is
  // byte 2. The way back is by measuring the completed line up to the returned cursor.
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
  // What is selected is to be replaced: in "abcdef" with "cd" selected, from is 2 and to is 4,
  // leaving "ab" and "ef". Without a selection both are the cursor.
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
    // Each character is replaced singly, so a CR LF pair leaves two spaces.
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  insert(line);
  KeepWithinLimit();
}

void TInputLine::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    // Moving the cursor also drops the selection, so the paste goes in at the click and replaces
    // nothing.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    Paste(clipboard->text(QClipboard::Selection));
    return event->accept();
  }
  QLineEdit::mouseReleaseEvent(event);
}

void TInputLine::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu(event->pos());
  menu->exec(event->globalPos());
  delete menu;
}

// The menu's Paste goes the way a pasting key goes.
QMenu* TInputLine::MakeContextMenu(QPoint where) {
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QStringLiteral("edit-paste")) continue;
    // The line edit's own handler is removed first, or the text would go in twice.
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this,
            [this] { Paste(QApplication::clipboard()->text()); });
  }
  const int at = cursorPositionAt(where);
  for (const std::pair<int, int>& word : misspelt_) {
    // A cursor position is a gap between characters, so the end counts too: for a word 4 to 8, a
    // click just behind its last letter gives 8.
    if (at >= word.first && at <= word.second) {
      AddSpellingItems(*menu, word);
      break;
    }
  }
  return menu;
}

void TInputLine::AddSpellingItems(QMenu& menu, std::pair<int, int> word) {
  SpellChecker* checker = spelling_ ? spelling_() : nullptr;
  if (!checker) return;
  const QString misspelt = text().mid(word.first, word.second - word.first);
  QList<QAction*> items;
  for (const std::string& suggestion : checker->Suggestions(misspelt.toStdString())) {
    const QString replacement = QString::fromStdString(suggestion);
    auto* item = new QAction(replacement, &menu);
    connect(item, &QAction::triggered, this, [this, word, misspelt, replacement] {
      // The text may have changed since the menu was built; the word is replaced only if it still
      // stands at the same place.
      if (text().mid(word.first, word.second - word.first) != misspelt) return;
      setSelection(word.first, word.second - word.first);
      insert(replacement);
      KeepWithinLimit();
    });
    items.push_back(item);
  }
  if (items.isEmpty()) {
    items.push_back(new QAction(tr("(no suggestions)"), &menu));
    items.back()->setEnabled(false);
  }
  auto* add = new QAction(tr("Add to dictionary"), &menu);
  connect(add, &QAction::triggered, this, [this, misspelt] {
    SpellChecker* now = spelling_ ? spelling_() : nullptr;
    if (!now) return;
    const std::string problem = now->AddToWordList(misspelt.toStdString());
    CheckSpelling();
    if (!problem.empty()) emit SpellingProblem(problem);
  });
  items.push_back(add);
  // The items go above the standard ones, a separator between. For an empty menu first is null,
  // and Qt then appends.
  QAction* first = menu.actions().value(0);
  menu.insertActions(first, items);
  menu.insertSeparator(first);
}

void TInputLine::SetSpelling(std::function<SpellChecker*()> checker,
                             std::function<std::vector<std::string>()> names) {
  spelling_ = std::move(checker);
  spellingNames_ = std::move(names);
  CheckSpelling();
}

void TInputLine::CheckSpelling() {
  // With no usable checker, or an empty text, this stays empty, which clears the older marks.
  std::vector<std::pair<int, int>> found;
  SpellChecker* checker = spelling_ ? spelling_() : nullptr;
  if (checker && checker->Usable() && !text().isEmpty()) {
    const QByteArray bytes = text().toUtf8();
    const std::string_view line(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::vector<std::string> names = spellingNames_ ? spellingNames_()
                                                          : std::vector<std::string>();
    // Bytes to UTF-16 units, walked once along the words in their order.
    std::size_t byte = 0;
    int unit = 0;
    // Only moves forward, so the targets must ascend. The lead byte gives a character's length,
    // and four bytes make two units. For an emoji, a space and "teh", the word's bytes 5 to 8
    // become units 3 to 6.
    const auto walkTo = [&](std::size_t to) {
      while (byte < to) {
        const auto lead = static_cast<unsigned char>(line[byte]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        unit += length == 4 ? 2 : 1;
        byte += length;
      }
    };
    for (const WordSpan& word : WordsToCheck(line, names)) {
      if (checker->Correct(line.substr(word.begin, word.end - word.begin))) continue;
      walkTo(word.begin);
      const int begin = unit;
      walkTo(word.end);
      found.emplace_back(begin, unit);
    }
  }
  if (found == misspelt_) return;
  misspelt_ = std::move(found);
  update();
}

// Misspelt words get a red wave under them, as word processors draw it.
// The text is laid out once for all of them, and placed from the cursor,
// whose place the line edit knows however it has scrolled.
void TInputLine::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (misspelt_.empty()) return;
  QTextLayout layout(text(), font());
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  // If the cursor is drawn at 40 and the layout puts it at 100, shift is -60, and a word at 90 in
  // the layout is drawn at 30.
  const double shift = cursorRect().center().x() - line.cursorToX(cursorPosition());
  const QRect inside = contentsRect();
  QPainter painter(this);
  painter.setClipRect(inside);
  painter.setPen(QPen(QColor(255, 0, 0), 1));
  const int base = cursorRect().top() + fontMetrics().ascent() + 2;
  for (const auto& [begin, end] : misspelt_) {
    const int from = static_cast<int>(line.cursorToX(begin) + shift);
    const int to = static_cast<int>(line.cursorToX(end) + shift);
    if (to < inside.left() || from > inside.right()) continue;
    QPolygon wave;
    // Every 2 pixels the height alternates between base and base + 1, starting from the word's
    // left edge.
    for (int x = from; x <= to; x += 2) wave << QPoint(x, base + ((x - from) / 2) % 2);
    painter.drawPolyline(wave);
  }
}

}  // namespace zelko
