#include "ui/settings_dialogs.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "core/core_context.h"
#include "protocol/text.h"
#include "ui/dialog_look.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

// A dialog of labelled edit fields (ids 101, 102, ...) over OK and Cancel.
std::vector<QLineEdit*> BuildFieldDialog(
    QDialog& dialog, const QString& caption,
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
  AddOkCancelRow(dialog, *layout);
  dialog.setSizeGripEnabled(false);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  return edits;
}

}  // namespace

std::string SettingFromField(const QLineEdit& field) {
  const std::string typed = EncodeTyped(LeftCharacters(field.text(), kMaxEditField));
  return std::string(CutWholeCharacters(typed, kMaxSetting));
}

TServerDialog::TServerDialog(QWidget* owner, const SessionSettings& settings) : QDialog(owner) {
  const auto edits = BuildFieldDialog(
      *this, tr("Server options"),
      {{tr("&Address"), settings.serverHost}, {tr("&Port"), settings.portText}});
  host_ = edits[0];
  port_ = edits[1];
}

std::string TServerDialog::Host() const { return SettingFromField(*host_); }
std::string TServerDialog::Port() const { return SettingFromField(*port_); }

TPersonalDialog::TPersonalDialog(QWidget* owner, const SessionSettings& settings)
    : QDialog(owner) {
  const auto edits = BuildFieldDialog(*this, tr("Personal Data"),
                                      {{tr("&Nick"), settings.ownNick},
                                       {tr("&Real Name"), settings.realName},
                                       {tr("&Login name"), settings.loginName}});
  nick_ = edits[0];
  realName_ = edits[1];
  loginName_ = edits[2];
}

std::string TPersonalDialog::Nick() const { return SettingFromField(*nick_); }
std::string TPersonalDialog::RealName() const { return SettingFromField(*realName_); }
std::string TPersonalDialog::LoginName() const { return SettingFromField(*loginName_); }

}  // namespace zelko
