#include "ui/dialogs/question_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/frame/tick_loop.h"
#include "ui/text_codec.h"

namespace zelko {

bool AskQuestion(TTickLoop& ticks, QWidget* parent, std::string_view text, std::string_view caption,
                 std::string_view accept, std::string_view decline) {
  QMessageBox box(QMessageBox::Question, DecodeForDisplay(caption), DecodeForDisplay(text),
                  QMessageBox::NoButton, parent);
  box.setObjectName("QuestionBox");
  QPushButton* yes = box.addButton(DecodeForDisplay(accept), QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(DecodeForDisplay(decline), QMessageBox::RejectRole);
  // Enter, Escape and closing the box all decline: nothing is accepted by a
  // key pressed for something else.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  ticks.RunModal(box, nullptr);
  return box.clickedButton() == yes;
}

}  // namespace zelko
