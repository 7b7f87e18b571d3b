#include "ui/input_line.h"

#include <QKeyEvent>
#include <QPointer>

#include "ui/text_codec.h"

namespace zelko {

TInputLine::TInputLine(QWidget* parent) : QLineEdit(parent) {
  // Two UTF-16 units per character at most; the exact limit counts characters.
  setMaxLength(2 * kMaxInputCharacters);
  connect(this, &QLineEdit::textEdited, this, &TInputLine::KeepWithinLimit);
}

// Typing (or pasting) beyond the limit is refused: what was just inserted,
// before the cursor, is cut so that the text keeps 99 characters.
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

void TInputLine::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  const QString line = text();
  QPointer<TInputLine> self(this);
  if (!line.isEmpty()) emit LineEntered(EncodeTyped(line));
  if (self) clear();
}

}  // namespace zelko
