// Asking the server for what a conversation said while the client was not
// there, and reading the conversations it names.
//
//   > CHATHISTORY AFTER #a msgid=Ab1 100      > CHATHISTORY LATEST #a * 100
//   > CHATHISTORY AFTER #a timestamp=2027-01-03T18:00:00.000Z 100
//   > CHATHISTORY TARGETS timestamp=2027-01-03T18:00:00.000Z timestamp=2027-01-03T19:00:00.000Z 50
//   < :irc.test BATCH +h1 chathistory #a   ...lines tagged batch=h1...   :irc.test BATCH -h1
//   < @batch=t1 :irc.test CHATHISTORY TARGETS bob 2027-01-03T18:30:00.000Z
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/irc_line.h"
#include "protocol/message_tags.h"

namespace zelko {

inline constexpr int kHistoryLimit = 100;
inline constexpr int kHistoryTargetsLimit = 50;

// The last line a window holds, as the server can find it again: by its id
// when it had one, else by its time.
struct HistoryAnchor {
  std::string msgid;
  std::optional<ServerTime> time;
  bool Empty() const { return msgid.empty() && !time; }
};

// AFTER the anchor, or LATEST when the window holds nothing the server knows;
// kHistoryLimit lines, or fewer when the server takes no more (`serverLimit`,
// 0: it did not say).
std::string HistoryRequest(std::string_view target, const HistoryAnchor& anchor,
                           int serverLimit = 0);
// The conversations with lines between the two moments.
std::string HistoryTargetsRequest(ServerTime from, ServerTime to);

// The conversation a "CHATHISTORY TARGETS" line names; nothing for another line.
std::optional<std::string> ReadHistoryTarget(const IrcLine& line);

}  // namespace zelko
