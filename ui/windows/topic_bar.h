// The topic bar of a channel window: one line above the output pane showing
// the channel's topic with its formatting, its links clickable. A double
// click (or F2) changes it in place when the channel allows it: Enter sends
// the new topic, Escape or leaving the field keeps the old one.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;

namespace zelko {

class TTopicBar final : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<bool()> mayChange;                    // asked when an edit begins
    std::function<void(const std::string&)> change;     // the new topic, as bytes to send
    std::function<void(const QString& href)> openLink;  // a link clicked
  };
  TTopicBar(QWidget* parent, Actions actions);

  void SetTopic(std::string_view raw);
  const std::string& Topic() const { return topic_; }
  // Opens the field with the topic, when the channel allows a change; true
  // when it opened.
  bool StartEditing();
  bool Editing() const;
  QLabel* Label() const { return label_; }
  QLineEdit* Field() const { return field_; }
  int BarHeight() const;

 signals:
  // Enter or Escape closed the field: the typing goes back to the input line.
  void EditingEnded();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTopic();
  void StopEditing(bool send);

  Actions actions_;
  QLabel* label_ = nullptr;
  QLineEdit* field_ = nullptr;
  std::string topic_;
};

}  // namespace zelko
