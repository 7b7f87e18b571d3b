// "ABOUTDLG": the About box with the picture 1101, the program's name, its
// version and one more line, and an OK button.
#pragma once

#include <QDialog>

namespace zelko {

inline constexpr const char* kAboutThirdLine = "An IRC client for the desktop";

class TAboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutDialog(QWidget* owner);
};

}  // namespace zelko
