#include "protocol/names_listing.h"

#include <string>

#include "protocol/text.h"

namespace zelko {

bool NamesListing::StartsListing(std::string_view channel) {
  std::string key = UpperCase(channel);
  if (listing_.count(key) != 0) return false;
  if (listing_.size() < kMaxChannels) listing_.insert(std::move(key));
  return true;
}

void NamesListing::EndOfNames(std::string_view channel) { listing_.erase(UpperCase(channel)); }

void NamesListing::Reset() { listing_.clear(); }

bool NamesListing::Listing(std::string_view channel) const {
  return listing_.count(UpperCase(channel)) != 0;
}

}  // namespace zelko
