// A channel member as a name list shows it ("@bob ", "+bob", "bob "): the
// bare nickname, without the status marks servers put before it and the
// space a NAMES reply leaves after it.
#pragma once

#include <string_view>

#include "protocol/text.h"

namespace zelko {

// The status marks servers put before a member's nick.
inline constexpr std::string_view kStatusMarks = "@%+~&!";

inline std::string_view ListedNick(std::string_view listed) {
  const std::size_t start = listed.find_first_not_of(kStatusMarks);
  if (start == std::string_view::npos) return {};
  return TrimSpacesView(listed.substr(start));
}

}  // namespace zelko
