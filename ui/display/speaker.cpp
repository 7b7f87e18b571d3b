#include "ui/display/speaker.h"

namespace zelko {

namespace {

// A nick ends at a space or a control byte; it is never empty.
std::size_t NickEnd(std::string_view line, std::size_t from) {
  std::size_t end = from;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) ++end;
  return end;
}

// "<nick> ", "*nick* ", "-nick- " (a notice to a channel: "-nick:#chan- ").
std::optional<Speaker> Bracketed(std::string_view line, char open, char close, SpeakerForm form) {
  if (line.size() < 3 || line.front() != open) return std::nullopt;
  const std::size_t space = line.find(' ');
  const std::size_t end = space == std::string_view::npos ? line.size() : space;
  if (end < 3 || line[end - 1] != close) return std::nullopt;
  std::size_t nickEnd = end - 1;
  if (form == SpeakerForm::Notice) nickEnd = std::min(nickEnd, line.find(':', 1));
  if (nickEnd <= 1 || NickEnd(line, 1) < nickEnd) return std::nullopt;
  // "*** text" and "--- text" are no speaker's.
  const std::string_view nick = line.substr(1, nickEnd - 1);
  if (nick.front() == open || nick.front() == close) return std::nullopt;
  if (form != SpeakerForm::Notice && nick.find(open) != std::string_view::npos) return std::nullopt;
  return Speaker{1, nickEnd, std::min(line.size(), end + 1), form};
}

}  // namespace

std::optional<Speaker> FindSpeaker(std::string_view line) {
  if (line.empty()) return std::nullopt;
  switch (line.front()) {
    case '<': return Bracketed(line, '<', '>', SpeakerForm::Message);
    case '-': return Bracketed(line, '-', '-', SpeakerForm::Notice);
    case '*': {
      if (line.size() > 2 && line[1] == ' ' && static_cast<unsigned char>(line[2]) > 0x20 &&
          line[2] != '*') {
        const std::size_t end = NickEnd(line, 2);
        return Speaker{2, end, std::min(line.size(), end + 1), SpeakerForm::Action};
      }
      return Bracketed(line, '*', '*', SpeakerForm::Private);
    }
    default: return std::nullopt;
  }
}

}  // namespace zelko
