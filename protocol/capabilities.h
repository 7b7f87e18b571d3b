// IRCv3 capability lists as CAP LS, ACK, NAK, NEW and DEL carry them, and the
// value of the `sts` capability.
//
//   :irc.test CAP * LS * :multi-prefix sasl=PLAIN,EXTERNAL sts=port=6697,duration=300
//   :irc.test CAP * LS :server-time       (the last LS line has no "*")
//   :irc.test CAP me ACK :multi-prefix -away-notify
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

struct CapToken {
  std::string_view name;   // without a "-" (disabled) or an old "~" / "=" modifier
  std::string_view value;  // after the first '=', for CAP LS 302
  bool disabled = false;   // "-name" in an ACK
};

// Calls `visit(token)` for every capability of the space-separated list.
template <typename Visit>
void ForEachCap(std::string_view list, Visit visit) {
  std::size_t i = 0;
  while (i < list.size()) {
    const std::size_t start = list.find_first_not_of(' ', i);
    if (start == std::string_view::npos) return;
    std::size_t end = list.find(' ', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view word = list.substr(start, end - start);
    i = end;
    CapToken token;
    while (!word.empty() && (word.front() == '-' || word.front() == '~' || word.front() == '=')) {
      token.disabled = token.disabled || word.front() == '-';
      word.remove_prefix(1);
    }
    const std::size_t equals = word.find('=');
    token.name = word.substr(0, equals);
    if (equals != std::string_view::npos) token.value = word.substr(equals + 1);
    if (!token.name.empty()) visit(token);
  }
}

// "port=6697,duration=2592000,preload": the keys this client follows.
struct StsValue {
  std::optional<std::uint16_t> port;     // 1 to 65535
  std::optional<std::int64_t> duration;  // seconds, 0 or more
};
StsValue ParseStsValue(std::string_view value);

// The names as space-separated lists of at most `limit` bytes each (a name
// longer than that alone in its list), in their order: one CAP REQ each.
std::vector<std::string> RequestLists(const std::vector<std::string>& names, std::size_t limit);

// True when `mechanism` is one of the comma-separated `list` (ASCII case ignored).
bool ListsMechanism(std::string_view list, std::string_view mechanism);

}  // namespace zelko
