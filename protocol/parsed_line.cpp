#include "protocol/parsed_line.h"

#include "protocol/text.h"

namespace zelko {

bool IsOwnNick(std::string_view nick, std::string_view ownNick) {
  return !nick.empty() && EqualsIgnoreCase(nick, ownNick);
}

ParsedLine ParseLine(std::string_view chunk1, std::string_view ownNick) {
  ParsedLine p;
  chunk1 = CutView(chunk1);
  p.irc = ParseIrcLine(chunk1);
  if (!chunk1.empty() && chunk1[0] == ':') {
    p.line = chunk1.substr(1);
    p.own = IsOwnNick(p.irc.nick, ownNick);
    const FieldViews f = SplitFieldViews(p.line, p.own ? "  :" : "   :");
    const FieldViews who = SplitFieldViews(f[1], "!");
    p.sender = who[1];
    p.senderUserHost = who[2];
    p.command = f[2];
    p.param1 = f[3];
    p.param2 = f[4];
    p.param3 = f[5];
  } else {
    p.line = chunk1;
    const FieldViews f = SplitFieldViews(p.line, "  :");
    p.command = f[1];
    p.param1 = f[2];
    p.param2 = f[3];
    p.param3 = f[4];
  }
  p.param2 = TrimSpacesView(p.param2);
  return p;
}

}  // namespace zelko
