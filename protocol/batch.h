// BATCH lines, which open and close a group of lines that belong together,
// and the one line a netsplit or a netjoin is shown as.
//
//   :irc.test BATCH +x7 netsplit irc.a irc.b     (then lines tagged batch=x7)
//   :irc.test BATCH -x7
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/irc_line.h"

namespace zelko {

struct BatchLine {
  bool opens = false;               // "+ref": a batch starts; "-ref": it ends
  std::string reference;            // without its sign
  std::string type;                 // lower case; empty on an end
  std::vector<std::string> params;  // after the type
};

// Nothing for a line that is no sound BATCH: a reference without its sign,
// empty or longer than kMaxTagId, or an opening without its type.
std::optional<BatchLine> ReadBatchLine(const IrcLine& line);

// "Netsplit irc.a ⇄ irc.b: 3 people left: u01, u02, u03": the first
// kSummaryNicks nicks named, then "…" for the rest.
inline constexpr std::size_t kSummaryNicks = 10;
enum class SplitKind { Split, Join };
std::string SplitSummaryText(SplitKind kind, std::string_view server1, std::string_view server2,
                             const std::vector<std::string>& nicks);

}  // namespace zelko
