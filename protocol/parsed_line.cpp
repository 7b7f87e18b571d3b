#include "protocol/parsed_line.h"

#include "protocol/text.h"

namespace zelko {

bool IsOwnNick(std::string_view nick, std::string_view ownNick) {
  return !nick.empty() && EqualsIgnoreCase(nick, ownNick);
}

ParsedLine ParseLine(std::string_view line, std::string_view ownNick) {
  ParsedLine p;
  p.irc = ParseIrcLine(line);
  if (!line.empty() && line[0] == ':') {
    p.line = line.substr(1);
    p.own = IsOwnNick(p.irc.nick, ownNick);
    const FieldViews f = SplitFieldViews(p.line, p.own ? "  :" : "   :", kWhole);
    const FieldViews who = SplitFieldViews(f[1], "!");
    p.sender = who[1];
    p.senderUserHost = who[2];
    p.command = f[2];
    p.param1 = f[3];
    p.param2 = f[4];
    p.param3 = f[5];
  } else {
    p.line = line;
    const FieldViews f = SplitFieldViews(p.line, "  :", kWhole);
    p.command = f[1];
    p.param1 = f[2];
    p.param2 = f[3];
    p.param3 = f[4];
  }
  p.param2 = TrimSpacesView(p.param2, kWhole);
  return p;
}

}  // namespace zelko
