// The keys of the channels the user is in, so that a reconnection can join
// them again: learned from the user's own JOIN with keys, from the server's
// answer to MODE (324) and from MODE +k and -k.
//
//   JOIN #a,#b keyA,keyB          :srv 324 me #a +nk keyA
//   :op!o@h MODE #a +k keyA        :op!o@h MODE #a -k *
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/irc_line.h"
#include "protocol/server_features.h"

namespace zelko {

class ChannelKeys {
 public:
  // A line the client sends (without its terminator).
  void Sent(std::string_view line, CaseMapping mapping);
  // A line the server sent: 324 and MODE change keys; the rest nothing.
  void Received(const IrcLine& line, const ServerFeatures& features);
  std::optional<std::string> KeyOf(std::string_view channel, CaseMapping mapping) const;

 private:
  void ApplyModes(std::string_view channel, const IrcLine& line, int first,
                  const ServerFeatures& features);
  std::map<std::string, std::string> keys_;  // by the folded channel name
};

struct ChannelToJoin {
  std::string name;
  std::string key;  // empty: none
};

// JOIN lines for the channels, as few as fit within `maxBytes` each (the
// line without its terminator): channels with a key come first in a line,
// since keys pair with channels by position.
std::vector<std::string> JoinLines(const std::vector<ChannelToJoin>& channels,
                                   std::size_t maxBytes);

}  // namespace zelko
