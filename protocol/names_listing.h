// The tracking of multi-line NAMES replies: the first line of a listing
// replaces the channel's list, later ones add to it, until its end of NAMES.
// The client never asks for NAMES itself: the server sends the list on
// joining, and the lists are kept from the lines that change them.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace zelko {

class NamesListing {
 public:
  // Channels tracked at most; beyond it a NAMES line is taken to start its
  // listing.
  static constexpr std::size_t kMaxChannels = 256;

  // A NAMES reply line for the channel: true when it is the first line of its
  // listing (the list is to be replaced), false when it continues one.
  bool StartsListing(std::string_view channel);
  // End of NAMES (366) for the channel: closes its listing.
  void EndOfNames(std::string_view channel);
  // A new connection: no listing is open any more.
  void Reset();

  // A 353 arrived for the channel and its 366 not yet.
  bool Listing(std::string_view channel) const;

 private:
  std::set<std::string> listing_;  // upper-cased channel names
};

}  // namespace zelko
