// The nicks tried when the server says, before its welcome, that the nick is
// in use: the alternate nicks (by default the nick with "_", then "__"), then
// the nick cut to eight bytes with a digit 1 to 9 (nine bytes fit every
// server's limit).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

class NickRecovery {
 public:
  // `alternates` empty: the defaults from `nick`.
  void Start(std::string_view nick, std::vector<std::string> alternates);
  // The nick the person asked for, the first one tried.
  const std::string& Chosen() const { return base_; }
  // The nick asked for last.
  const std::string& Current() const { return current_; }
  // The next nick to try, which becomes the current one; nothing when every
  // candidate has been tried.
  std::optional<std::string> Next();

 private:
  std::string base_;
  std::string current_;
  std::vector<std::string> alternates_;
  std::size_t next_ = 0;  // index over the alternates, then the nine digits
};

}  // namespace zelko
