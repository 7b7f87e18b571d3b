#include "ui/dialogs/prompt_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "ui/dialogs/dialog_look.h"
#include "ui/text_codec.h"

namespace zelko {
namespace {

constexpr std::array<PromptResource, 15> kPromptResources = {{
    {"JOINDLG", "Join channel", "Enter channel to join"},
    // The query prompt asks for a user; its caption says so.
    {"QUERYDLG", "Query user", "Enter user nick to start query with"},
    {"TOPICDLG", "Set topic", "Enter the topic to set on this channel"},
    {"OPDLG", "Op user", "Enter user nick to op"},
    {"DEOPDLG", "Deop user", "Enter user nick to deop"},
    {"BANDLG", "Ban user", "Enter user name/login to ban"},
    {"UNBANDLG", "Unban user", "Enter user nick/login to unban"},
    {"KICKDLG", "Kick user", "Enter user nick to kick"},
    {"INVITEDLG", "Invite user", "Enter user nick to invite"},
    {"EXAMINEDLG", "Examine user", "Enter user nick to examine"},
    {"IGNOREDLG", "Ignore user", "Enter user nick to ignore"},
    {"UNIGNOREDLG", "Unignore user", "Enter user nick to unignore"},
    {"DCCSENDDLG", "DCC Send", "Enter user nick to send a file to"},
    {"DCCCHATDLG", "DCC Chat", "Enter user nick to chat with"},
    {"CTCPDLG", "CTCP query user",
     "Enter user nick to perfrom the CTCP query to and then CTCP command", true},
}};

// Places in dialog units: x, y, width, height.
struct Place {
  int x, y, width, height;
};
constexpr Place kDialog{18, 18, 182, 92};
constexpr Place kWideDialog{18, 18, 274, 92};
constexpr Place kLabel{9, 18, 0, 8};  // width: that of its text
constexpr Place kField{9, 26, 165, 12};
constexpr Place kWideField{9, 26, 238, 12};
constexpr Place kOk{26, 56, 32, 20};
constexpr Place kCancel{109, 56, 32, 20};

QString FromBytes(std::string_view text) { return DecodeForDisplay(text); }

}  // namespace

const PromptResource* FindPromptResource(std::string_view name) {
  for (const PromptResource& resource : kPromptResources) {
    if (resource.name == name) return &resource;
  }
  return nullptr;
}

TPromptDialog::TPromptDialog(QWidget* owner, const PromptResource& resource,
                             std::string_view initialText)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      label_(new QLabel(FromBytes(resource.label), this)), field_(new QLineEdit(this)),
      ok_(MakeDialogButton(this, ButtonKind::Ok)),
      cancel_(MakeDialogButton(this, ButtonKind::Cancel)) {
  setObjectName(FromBytes(resource.name));
  setWindowTitle(FromBytes(resource.caption));
  setModal(true);
  field_->setObjectName(QStringLiteral("101"));
  field_->setAccessibleName(label_->text());  // for a screen reader, as its label says
  // The prompt's buttons keep their small tabled places, and Enter on a
  // focused Cancel cancels.
  for (QPushButton* button : {ok_, cancel_}) {
    button->setMinimumWidth(0);
    button->setAutoDefault(true);
  }
  field_->setMaxLength(static_cast<int>(kPromptFieldBytes));
  field_->setText(FromBytes(CutWholeCharacters(initialText, kPromptFieldBytes)));
  field_->selectAll();
  connect(field_, &QLineEdit::textChanged, this, &TPromptDialog::KeepWithinLimit);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  PlaceControls(resource);
  if (owner) {
    QWidget* frame = owner->window();
    move(frame->mapToGlobal(QPoint(DialogUnitsX(kDialog.x), DialogUnitsY(kDialog.y))));
  }
  field_->setFocus();
}

int TPromptDialog::DialogUnitsX(int units) const { return (units * baseX_ + 2) / 4; }
int TPromptDialog::DialogUnitsY(int units) const { return (units * baseY_ + 4) / 8; }

void TPromptDialog::PlaceControls(const PromptResource& resource) {
  const QFontMetrics metrics(font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  baseY_ = metrics.height();
  const auto place = [this](QWidget* widget, const Place& p, int pixelWidth) {
    widget->setGeometry(DialogUnitsX(p.x), DialogUnitsY(p.y),
                        pixelWidth > 0 ? pixelWidth : DialogUnitsX(p.width),
                        DialogUnitsY(p.height));
  };
  place(label_, kLabel, label_->sizeHint().width());
  place(field_, resource.wide ? kWideField : kField, 0);
  // A button keeps its tabled place but is never narrower than its label
  // and glyph: with wider fonts "Cancel" would lose its last letter.
  place(ok_, kOk, std::max(DialogUnitsX(kOk.width), ok_->sizeHint().width()));
  place(cancel_, kCancel, std::max(DialogUnitsX(kCancel.width), cancel_->sizeHint().width()));
  const Place& dialog = resource.wide ? kWideDialog : kDialog;
  const int width =
      std::max(DialogUnitsX(dialog.width), cancel_->geometry().right() + 1 + DialogUnitsX(kOk.x));
  setFixedSize(width, DialogUnitsY(dialog.height));
}

// The answer is UTF-8 of at most 99 bytes: the field never holds more.
void TPromptDialog::KeepWithinLimit() {
  const std::string bytes = EncodeTyped(field_->text());
  if (bytes.size() <= kPromptFieldBytes) return;
  const int cursor = field_->cursorPosition();
  const std::string_view kept = CutWholeCharacters(bytes, kPromptFieldBytes);
  field_->setText(QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size())));
  field_->setCursorPosition(std::min<int>(cursor, static_cast<int>(field_->text().size())));
}

std::string TPromptDialog::Answer() const {
  return std::string(CutWholeCharacters(EncodeTyped(field_->text()), kPromptFieldBytes));
}

}  // namespace zelko
