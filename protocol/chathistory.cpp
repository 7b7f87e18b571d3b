/*
 * Builds CHATHISTORY requests as text and reads the target a reply names. Such a target can go
 * back into HistoryRequest, so ReadHistoryTarget refuses names that would change the shape of that
 * line. Nothing here sends or remembers; the caller holds the anchor.
 */
#include "protocol/chathistory.h"

#include <algorithm>

#include "protocol/line_tags.h"
#include "protocol/text.h"

namespace zelko {

std::string HistoryRequest(std::string_view target, const HistoryAnchor& anchor, int serverLimit) {
  // A server limit of 30 asks for 30 lines and one of 500 for 100; zero or less counts as unstated
  // and asks for 100.
  const int lines = serverLimit > 0 ? std::min(serverLimit, kHistoryLimit) : kHistoryLimit;
  const std::string limit = std::to_string(lines);
  if (!anchor.msgid.empty()) {
    return Concat({"CHATHISTORY AFTER ", target, " msgid=", anchor.msgid, " ", limit}, kWhole);
  }
  if (anchor.time) {
    return Concat(
        {"CHATHISTORY AFTER ", target, " timestamp=", FormatServerTime(*anchor.time), " ", limit},
        kWhole);
  }
  return Concat({"CHATHISTORY LATEST ", target, " * ", limit}, kWhole);
}

std::string HistoryTargetsRequest(ServerTime from, ServerTime to) {
  return Concat({"CHATHISTORY TARGETS timestamp=", FormatServerTime(from),
                 " timestamp=", FormatServerTime(to), " ", std::to_string(kHistoryTargetsLimit)},
                kWhole);
}

std::optional<std::string> ReadHistoryTarget(const IrcLine& line) {
  if (!EqualsIgnoreCase(line.command, "CHATHISTORY") ||
      !EqualsIgnoreCase(line.Param(0), "TARGETS")) {
    return std::nullopt;
  }
  // The name goes back to the server in a request: one word, one target.
  const std::string_view target = line.Param(1);
  if (target.empty() || target.size() > kMaxTagId || target.find(',') != std::string_view::npos) {
    return std::nullopt;
  }
  for (const char c : target) {
    // The cast keeps UTF-8 bytes, negative where char is signed, from being refused along with
    // spaces and control characters.
    if (static_cast<unsigned char>(c) <= ' ') return std::nullopt;
  }
  return std::string(target);
}

}  // namespace zelko
