// NAMES refreshes with at most one request outstanding per channel, and the
// tracking of multi-line NAMES replies (the first line of a listing replaces
// the list, later ones add to it).
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "protocol/line_sender.h"

namespace zelko {

class NamesRefresh {
 public:
  // Channels tracked at most in each set; beyond it a refresh is not sent
  // (and a NAMES line is taken to start its listing).
  static constexpr std::size_t kMaxChannels = 256;

  // Asks for "NAMES " + channel. Sent at once unless a request for the
  // channel is outstanding; then it is sent once after that channel's end of NAMES.
  void Request(std::string_view channel, LineSender& sender);
  // A NAMES reply line for the channel: true when it is the first line of its
  // listing (the list is to be replaced), false when it continues one.
  bool StartsListing(std::string_view channel);
  // End of NAMES (366) for the channel: closes its listing and sends the
  // refresh asked for meanwhile, if any.
  void EndOfNames(std::string_view channel, LineSender& sender);
  // A new connection: nothing is outstanding any more.
  void Reset();

  bool Outstanding(std::string_view channel) const;

 private:
  std::set<std::string> outstanding_;  // upper-cased channel names
  std::set<std::string> wanted_;       // refresh asked for while outstanding
  std::set<std::string> listing_;      // a 353 arrived, no 366 yet
};

}  // namespace zelko
