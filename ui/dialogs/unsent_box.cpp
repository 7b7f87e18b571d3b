#include "ui/dialogs/unsent_box.h"

#include <QMessageBox>

#include "ui/text_codec.h"

namespace zelko {

std::string UnsentLinesText(const std::vector<UnsentLine>& lines) {
  std::string text = lines.size() == 1 ? "1 line could not be sent before the end:"
                                       : std::to_string(lines.size()) +
                                             " lines could not be sent before the end:";
  for (const UnsentLine& line : lines) {
    text += "\n";
    text += line.window.empty() ? "(server window)" : line.window;
    text += ": " + line.line;
  }
  return text;
}

void ShowUnsentLines(const std::vector<UnsentLine>& lines) {
  if (lines.empty()) return;
  const std::string text = UnsentLinesText(lines);
  QMessageBox box(QMessageBox::Warning, kUnsentCaption,
                  DecodeForDisplay(text.substr(0, text.find('\n'))), QMessageBox::Ok);
  box.setObjectName("UnsentBox");
  // The list may be long: it goes in the box's scrolling details.
  box.setDetailedText(DecodeForDisplay(text.substr(text.find('\n') + 1)));
  box.exec();
}

}  // namespace zelko
