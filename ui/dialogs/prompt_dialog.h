// The one-field prompt dialogs of the menu and toolbar commands ("JOINDLG",
// "KICKDLG", ...): a label, an edit field, OK and Cancel.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelko {

// A prompt dialog resource: its caption, its label and whether it is the wide
// one (CTCPDLG).
struct PromptResource {
  std::string_view name;
  std::string_view caption;
  std::string_view label;
  bool wide = false;
};

// Nothing for a name that is no prompt dialog.
const PromptResource* FindPromptResource(std::string_view name);

// What the field may hold: 99 bytes of UTF-8, never a split character.
inline constexpr std::size_t kPromptFieldBytes = 99;

class TPromptDialog : public QDialog {
  Q_OBJECT

 public:
  TPromptDialog(QWidget* owner, const PromptResource& resource, std::string_view initialText);

  // The field's text as UTF-8, at most 99 bytes.
  std::string Answer() const;

  QLabel* Label() const { return label_; }
  QLineEdit* Field() const { return field_; }  // control 101
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // Dialog units to pixels, from the dialog font: a horizontal unit is a
  // quarter of the average width of the letters A-Z and a-z, a vertical unit
  // an eighth of the font's height.
  int DialogUnitsX(int units) const;
  int DialogUnitsY(int units) const;

 private:
  void KeepWithinLimit();
  void PlaceControls(const PromptResource& resource);

  QLabel* label_;
  QLineEdit* field_;
  QPushButton* ok_;
  QPushButton* cancel_;
  int baseX_ = 0;  // average letter width, pixels
  int baseY_ = 0;  // font height, pixels
};

}  // namespace zelko
