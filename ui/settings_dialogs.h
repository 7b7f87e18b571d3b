// The two settings dialogs: "SERVERDLG" (server options) and "PERSONALDLG"
// (personal data). They show the current values and, on OK, hand back what
// the user typed; storing it is the client's logic.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QLineEdit;

namespace zelko {

struct SessionSettings;

// What an edit field yields: at most 99 characters, as UTF-8, and then at
// most 50 bytes as a setting holds, never splitting a character.
std::string SettingFromField(const QLineEdit& field);

class TServerDialog : public QDialog {
  Q_OBJECT

 public:
  TServerDialog(QWidget* owner, const SessionSettings& settings);
  std::string Host() const;  // edit 101
  std::string Port() const;  // edit 102

 private:
  QLineEdit* host_;
  QLineEdit* port_;
};

class TPersonalDialog : public QDialog {
  Q_OBJECT

 public:
  TPersonalDialog(QWidget* owner, const SessionSettings& settings);
  std::string Nick() const;       // edit 101
  std::string RealName() const;   // edit 102
  std::string LoginName() const;  // edit 103

 private:
  QLineEdit* nick_;
  QLineEdit* realName_;
  QLineEdit* loginName_;
};

}  // namespace zelko
