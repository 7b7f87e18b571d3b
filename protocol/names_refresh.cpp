#include "protocol/names_refresh.h"

#include <string>

#include "protocol/text.h"

namespace zelko {

namespace {

// "NAMES " + channel + CR LF in a line of 255 bytes.
constexpr std::size_t kMaxNamesChannel = kMaxText - 6 - 2;

void Insert(std::set<std::string>& set, std::string key) {
  if (set.size() < NamesRefresh::kMaxChannels) set.insert(std::move(key));
}

}  // namespace

void NamesRefresh::Request(std::string_view channel, LineSender& sender) {
  // A bare NAMES would list the whole network; a space or comma would ask
  // for something else than the one channel, and so would a name cut to fit
  // in the line.
  if (channel.empty() || channel[0] == ':' || channel.find_first_of(" ,") != channel.npos ||
      channel.size() > kMaxNamesChannel) {
    return;
  }
  std::string key = UpperCase(channel);
  if (outstanding_.count(key) != 0) {
    Insert(wanted_, std::move(key));
    return;
  }
  if (outstanding_.size() >= kMaxChannels) return;
  if (sender.SendLine("NAMES " + std::string(channel), SendKind::Automatic)) {
    outstanding_.insert(std::move(key));
  }
}

bool NamesRefresh::StartsListing(std::string_view channel) {
  std::string key = UpperCase(channel);
  if (listing_.count(key) != 0) return false;
  Insert(listing_, std::move(key));
  return true;
}

void NamesRefresh::EndOfNames(std::string_view channel, LineSender& sender) {
  const std::string key = UpperCase(channel);
  listing_.erase(key);
  outstanding_.erase(key);
  if (wanted_.erase(key) != 0) Request(channel, sender);
}

void NamesRefresh::Reset() {
  outstanding_.clear();
  wanted_.clear();
  listing_.clear();
}

bool NamesRefresh::Outstanding(std::string_view channel) const {
  return outstanding_.count(UpperCase(channel)) != 0;
}

}  // namespace zelko
