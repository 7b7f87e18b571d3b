/*
 * Drives a text search in an output pane from a bar placed under its lines. A changed text or case
 * choice runs Search, which hands the pane the text and looks for a first match; the buttons and
 * Enter run Step, which goes on from there. Both report through ShowFound, which keeps the result
 * and tints the field. Open reserves room in the pane, and Close gives it back and clears the
 * search.
 */
#include "ui/windows/find_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "ui/pane/output_pane.h"

namespace zelko {

TFindBar::TFindBar(TOutputPane& pane) : QWidget(&pane), pane_(pane) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(4);
  field_ = new QLineEdit(this);
  field_->setPlaceholderText(tr("Find"));
  matchCase_ = new QCheckBox(tr("Match &case"), this);
  previous_ = new QToolButton(this);
  previous_->setText(tr("&Previous"));
  previous_->setToolTip(tr("The match above, older (Enter)"));
  next_ = new QToolButton(this);
  next_->setText(tr("&Next"));
  next_->setToolTip(tr("The match below, newer (Shift+Enter)"));
  close_ = new QToolButton(this);
  close_->setText(QStringLiteral("\u00D7"));
  close_->setToolTip(tr("Close the find bar (Escape)"));
  layout->addWidget(field_, 1);
  layout->addWidget(matchCase_);
  layout->addWidget(previous_);
  layout->addWidget(next_);
  layout->addWidget(close_);
  connect(field_, &QLineEdit::textChanged, this, &TFindBar::Search);
  connect(matchCase_, &QCheckBox::toggled, this, &TFindBar::Search);
  connect(previous_, &QToolButton::clicked, this, [this] { Step(true); });
  connect(next_, &QToolButton::clicked, this, [this] { Step(false); });
  connect(close_, &QToolButton::clicked, this, &TFindBar::Close);
  // The field's filter catches Enter and Escape before the line edit does; the pane's tells when
  // the bar must be placed anew.
  field_->installEventFilter(this);
  pane_.installEventFilter(this);
  hide();
}

void TFindBar::Open() {
  Place();
  show();
  raise();
  field_->setFocus();
  field_->selectAll();
  // The field's text outlives Close but the pane's search does not, so it is set again.
  if (!field_->text().isEmpty()) Search();
}

void TFindBar::Close() {
  if (!isVisible()) return;
  hide();
  pane_.ReserveBottom(0);
  pane_.SetSearch(QString(), Qt::CaseInsensitive);
  emit Closed();
}

// A new text is looked for from the newest lines up.
void TFindBar::Search() {
  pane_.SetSearch(field_->text(),
                  matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
  // An empty text counts as found, so the field is not tinted and Find is not called.
  ShowFound(field_->text().isEmpty() || pane_.Find(true));
}

void TFindBar::Step(bool backwards) {
  if (field_->text().isEmpty()) return;
  ShowFound(pane_.Find(backwards));
}

void TFindBar::ShowFound(bool found) {
  found_ = found;
  // Only Base is changed in this copy. The normal Base comes from the bar's palette, as the
  // field's may still be red from an earlier miss.
  QPalette colours = field_->palette();
  // Not found: a red field, pale under dark text and deep under light text.
  const QColor base = palette().color(QPalette::Base);
  const QColor missing = base.lightnessF() < 0.5 ? QColor(0x6A, 0x20, 0x20)
                                                 : QColor(0xFF, 0xC8, 0xC8);
  colours.setColor(QPalette::Base, found ? base : missing);
  field_->setPalette(colours);
}

// Below the pane's lines, never over them: the pane keeps the room free.
void TFindBar::Place() {
  const int height = sizeHint().height();
  // Room is reserved before the viewport is measured, since that moves its bottom edge.
  // QRect::bottom() is the last row inside: a viewport from 0 with height 300 ends at 299, and the
  // bar starts at 300.
  pane_.ReserveBottom(height);
  const QRect area = pane_.viewport()->geometry();
  setGeometry(area.left(), area.bottom() + 1, area.width(), height);
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &pane_ && event->type() == QEvent::Resize && isVisible()) Place();
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      Close();
      return true;
    }
    // Searching starts from the newest lines, so Enter goes on upwards.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Step(!(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelko
