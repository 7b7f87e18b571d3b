// The find bar of a conversation window (Ctrl+F): a text, whether case
// matters, Previous (the match above) and Next (below). It lies along the
// bottom of the output pane and marks the matches there; Escape closes it.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace zelko {

class TOutputPane;

class TFindBar : public QWidget {
  Q_OBJECT

 public:
  explicit TFindBar(TOutputPane& pane);

  // Shows the bar with its text selected and takes the focus.
  void Open();
  void Close();
  QLineEdit* Field() const { return field_; }
  QCheckBox* MatchCase() const { return matchCase_; }
  // Whether the last search found anything.
  bool Found() const { return found_; }

 signals:
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search();
  void Step(bool backwards);
  void ShowFound(bool found);
  void Place();

  TOutputPane& pane_;
  QLineEdit* field_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* close_ = nullptr;
  bool found_ = false;
};

}  // namespace zelko
