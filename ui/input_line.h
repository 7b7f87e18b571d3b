// Control 201 of a conversation window: the one-line input line. It takes at
// most 99 characters; Enter hands its text on (when there is any) and empties
// it.
#pragma once

#include <QLineEdit>
#include <string>

namespace zelko {

inline constexpr int kMaxInputCharacters = 99;

class TInputLine : public QLineEdit {
  Q_OBJECT

 public:
  explicit TInputLine(QWidget* parent);

 signals:
  // The text as UTF-8, never empty.
  void LineEntered(const std::string& line);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void KeepWithinLimit();
};

}  // namespace zelko
