// Who speaks in a shown line, read from the forms the client writes:
// "<nick> text" (a message), "*nick* text" (a private message), "* nick
// text" (an action) and "-nick- text" (a notice to the user).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zelko {

enum class SpeakerForm { Message, Private, Action, Notice };

struct Speaker {
  std::size_t nickBegin = 0;  // bytes of the nick in the line
  std::size_t nickEnd = 0;
  std::size_t textBegin = 0;  // where what they say starts
  SpeakerForm form = SpeakerForm::Message;
  std::string_view Nick(std::string_view line) const {
    return line.substr(nickBegin, nickEnd - nickBegin);
  }
  bool operator==(const Speaker&) const = default;
};

std::optional<Speaker> FindSpeaker(std::string_view line);

}  // namespace zelko
