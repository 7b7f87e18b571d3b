// The two settings dialogs: "SERVERDLG" (server options) and "PERSONALDLG"
// (personal data). They show the current values and, on OK, hand back what
// the user typed; storing it is the client's logic. At the first start they
// check the answers: one that cannot be used is named in the dialog, which
// stays open until it is mended or cancelled.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zelko {

struct SessionSettings;

// What an edit field yields: at most 99 characters, as UTF-8, and then at
// most 50 bytes as a setting holds, never splitting a character.
std::string SettingFromField(const QLineEdit& field);

// A dialog of settings fields whose OK may be refused with a reason.
class TSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  using Check = std::function<std::optional<std::string>()>;
  using QDialog::QDialog;
  // OK is refused while `check` names a problem (shown in the dialog).
  void RequireValid(Check check) { check_ = std::move(check); }
  QLabel* Problem() const { return problem_; }
  void accept() override;

 protected:
  QLabel* problem_ = nullptr;

 private:
  Check check_;
};

class TServerDialog : public TSettingsDialog {
  Q_OBJECT

 public:
  TServerDialog(QWidget* owner, const SessionSettings& settings);
  std::string Host() const;  // edit 101
  // Edit 102 with '+' before it when "Secure connection (TLS)" (103) is
  // ticked; empty when the field is.
  std::string Port() const;

 private:
  // The usual port of the other kind when the field holds the usual one.
  void TlsToggled(bool on);

  QLineEdit* host_;
  QLineEdit* port_;
  QCheckBox* tls_;
};

class TPersonalDialog : public TSettingsDialog {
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
