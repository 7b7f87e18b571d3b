/*
 * Lays a label and a line edit over the same area and shows one of them at a time. The raw topic
 * bytes are kept apart from both: the label gets them as HTML, the field as display text when an
 * edit starts. Whether the field is visible is the whole editing state, and the owner's callbacks
 * decide on and carry out changes.
 */
#include "ui/windows/topic_bar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "ui/text_codec.h"
#include "ui/windows/formatted_text.h"

namespace zelko {

TTopicBar::TTopicBar(QWidget* parent, Actions actions)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName("TopicBar");
  label_ = new QLabel(this);
  label_->setObjectName("Topic");
  label_->setTextFormat(Qt::RichText);
  label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Turned on, this would make the label open links itself and never emit linkActivated.
  label_->setOpenExternalLinks(false);
  label_->setWordWrap(false);
  label_->setAccessibleName(tr("Topic"));
  label_->setToolTip(tr("Double-click to change the topic"));
  label_->setFrameShape(QFrame::StyledPanel);
  // The label covers the bar, so its double clicks are caught here before it handles them.
  label_->installEventFilter(this);
  connect(label_, &QLabel::linkActivated, this, [this](const QString& href) {
    if (actions_.openLink) actions_.openLink(href);
  });
  field_ = new QLineEdit(this);
  field_->setObjectName("TopicField");
  field_->setAccessibleName(tr("New topic"));
  field_->installEventFilter(this);
  field_->hide();
}

int TTopicBar::BarHeight() const { return std::max(field_->sizeHint().height(), 20); }

void TTopicBar::SetTopic(std::string_view raw) {
  topic_ = std::string(raw);
  ShowTopic();
}

void TTopicBar::ShowTopic() {
  label_->setText(FormattedHtml(topic_, true, palette().color(QPalette::Window)));
}

// A theme changes the background the topic's colours must read on.
void TTopicBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) ShowTopic();
  QWidget::changeEvent(event);
}

bool TTopicBar::StartEditing() {
  if (Editing()) return true;
  // A missing callback counts as a refusal.
  if (!actions_.mayChange || !actions_.mayChange()) return false;
  field_->setText(DecodeForDisplay(topic_));
  field_->setGeometry(rect());
  label_->hide();
  field_->show();
  field_->setFocus();
  field_->selectAll();
  return true;
}

bool TTopicBar::Editing() const { return field_->isVisible(); }

void TTopicBar::StopEditing(bool send) {
  if (!Editing()) return;
  // Read before the field is hidden. Hiding it can take the focus away and lead back here, where
  // Editing() is then false and the second call ends at once.
  const std::string topic = EncodeTyped(field_->text());
  field_->hide();
  label_->show();
  // The stored topic is not touched: the label shows the old one until SetTopic brings another.
  // Text with the same bytes is not sent.
  if (send && topic != topic_ && actions_.change) actions_.change(topic);
}

void TTopicBar::mouseDoubleClickEvent(QMouseEvent*) { StartEditing(); }

void TTopicBar::resizeEvent(QResizeEvent*) {
  label_->setGeometry(rect());
  field_->setGeometry(rect());
}

bool TTopicBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::MouseButtonDblClick) {
    StartEditing();
    return true;
  }
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      StopEditing(key != Qt::Key_Escape);
      emit EditingEnded();
      return true;
    }
  }
  // Unlike the keys above, this emits no EditingEnded, and the event still reaches the field.
  if (watched == field_ && event->type() == QEvent::FocusOut) StopEditing(false);
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelko
