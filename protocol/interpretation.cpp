#include "protocol/interpretation.h"

#include <algorithm>

#include "protocol/text.h"

namespace zelko {

namespace {

// A text that names exactly one nickname: anything else (a channel, a list,
// a server mask) must not receive our automatic replies.
bool Addressable(std::string_view nick) {
  return !nick.empty() && nick.find_first_of(" ,") == nick.npos &&
         std::string_view(":#&$").find(nick.front()) == std::string_view::npos;
}

}  // namespace

void Interpretation::Stop(std::string_view display1) {
  result.Display(1) = std::string(display1);
  stopped = true;
}

void Interpretation::StopSilently() {
  for (std::string& text : result.display) text.clear();
  stopped = true;
}

std::string_view Interpretation::CutTarget(std::string_view text) { return CutView(text); }

// Each space-separated name of IgnoreText is a pattern of its own.
bool Interpretation::SenderIgnored() const {
  const std::string_view ignore = env.state.IgnoreText;
  for (std::size_t at = 0; at < ignore.size();) {
    const std::size_t end = std::min(ignore.find(' ', at), ignore.size());
    const std::string_view name = ignore.substr(at, end - at);
    if (!name.empty() && (p.sender.find(name) != std::string_view::npos ||
                          p.senderUserHost.find(name) != std::string_view::npos)) {
      return true;
    }
    at = end + 1;
  }
  return false;
}

std::size_t Interpretation::ReplyRoom() const {
  const std::size_t framing = std::string_view("NOTICE  :").size() + p.sender.size();
  const std::size_t line = kMaxText - kLineTerminator.size();
  return line > framing ? line - framing : 0;
}

void Interpretation::ReplyToSender(std::string_view text) {
  if (!Addressable(p.sender)) return;
  env.sender.SendLine(Concat({"NOTICE ", p.sender, " :", text}), SendKind::Automatic);
}

}  // namespace zelko
