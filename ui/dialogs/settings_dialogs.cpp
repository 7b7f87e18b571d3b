#include "ui/dialogs/settings_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "core/connection/server_target.h"
#include "core/core_context.h"
#include "protocol/text.h"
#include "ui/dialogs/dialog_look.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

// The ports networks usually listen on, with TLS and without.
constexpr const char* kUsualTlsPort = "6697";
constexpr const char* kUsualPlainPort = "6667";

struct FieldDialog {
  std::vector<QLineEdit*> edits;
  QFormLayout* form;
  QLabel* problem;
};

// A dialog of labelled edit fields (ids 101, 102, ...), a line for what is
// wrong with them (hidden until something is), OK and Cancel.
FieldDialog BuildFieldDialog(QDialog& dialog, const QString& caption,
                             std::initializer_list<std::pair<QString, std::string>> fields) {
  dialog.setWindowTitle(caption);
  dialog.setObjectName(caption);
  auto* layout = new QVBoxLayout(&dialog);
  auto* panel = new QFrame(&dialog);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* form = new QFormLayout(panel);
  std::vector<QLineEdit*> edits;
  int id = 101;
  for (const auto& [label, value] : fields) {
    auto* edit = new QLineEdit(DecodeForDisplay(value), panel);
    edit->setObjectName(QString::number(id++));
    edit->setMinimumWidth(220);
    auto* text = new QLabel(label, panel);
    text->setBuddy(edit);
    form->addRow(text, edit);
    edits.push_back(edit);
  }
  layout->addWidget(panel);
  auto* problem = new QLabel(&dialog);
  problem->setObjectName("problem");
  problem->setStyleSheet(ProblemStyle(dialog));
  problem->hide();
  layout->addWidget(problem);
  AddOkCancelRow(dialog, *layout);
  dialog.setSizeGripEnabled(false);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  return {std::move(edits), form, problem};
}

}  // namespace

std::string SettingFromField(const QLineEdit& field) {
  const std::string typed = EncodeTyped(LeftCharacters(field.text(), kMaxEditField));
  return std::string(CutWholeCharacters(typed, kMaxSetting));
}

void TSettingsDialog::accept() {
  if (check_) {
    if (const std::optional<std::string> problem = check_()) {
      problem_->setText(DecodeForDisplay(*problem));
      problem_->show();
      return;
    }
  }
  QDialog::accept();
}

TServerDialog::TServerDialog(QWidget* owner, const SessionSettings& settings)
    : TSettingsDialog(owner) {
  const FieldDialog built =
      BuildFieldDialog(*this, tr("Server options"),
                       {{tr("&Address"), settings.serverHost},
                        {tr("&Port"), PortTextWithTls(settings.portText, false)}});
  host_ = built.edits[0];
  port_ = built.edits[1];
  problem_ = built.problem;
  tls_ = new QCheckBox(tr("&Secure connection (TLS)"), port_->parentWidget());
  tls_->setObjectName("103");
  tls_->setChecked(IsTlsPortText(settings.portText));
  built.form->addRow(QString(), tls_);
  connect(tls_, &QCheckBox::toggled, this, &TServerDialog::TlsToggled);
}

void TServerDialog::TlsToggled(bool on) {
  if (port_->text().trimmed() == (on ? kUsualPlainPort : kUsualTlsPort)) {
    port_->setText(on ? kUsualTlsPort : kUsualPlainPort);
  }
}

std::string TServerDialog::Host() const { return SettingFromField(*host_); }

std::string TServerDialog::Port() const {
  const std::string typed = EncodeTyped(LeftCharacters(port_->text(), kMaxEditField));
  if (typed.find_first_not_of(' ') == std::string::npos) return {};
  // A '+' typed into the field asks for TLS as the box does.
  const std::string marked = PortTextWithTls(typed, tls_->isChecked() || IsTlsPortText(typed));
  return std::string(CutWholeCharacters(marked, kMaxSetting));
}

TPersonalDialog::TPersonalDialog(QWidget* owner, const SessionSettings& settings)
    : TSettingsDialog(owner) {
  const FieldDialog built = BuildFieldDialog(*this, tr("Personal Data"),
                                             {{tr("&Nick"), settings.ownNick},
                                              {tr("&Real Name"), settings.realName},
                                              {tr("&Login name"), settings.loginName}});
  nick_ = built.edits[0];
  realName_ = built.edits[1];
  loginName_ = built.edits[2];
  problem_ = built.problem;
}

std::string TPersonalDialog::Nick() const { return SettingFromField(*nick_); }
std::string TPersonalDialog::RealName() const { return SettingFromField(*realName_); }
std::string TPersonalDialog::LoginName() const { return SettingFromField(*loginName_); }

}  // namespace zelko
