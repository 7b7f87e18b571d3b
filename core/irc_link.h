// irc:// and ircs:// links, as a browser or another program hands them over:
//
//   irc[s]://HOST[:PORT][/CHANNEL[,CHANNEL...]]
//
// HOST is a name, a dotted address or an IPv6 address in brackets; PORT
// defaults to 6667 for irc:// and 6697 for ircs:// (TLS). A channel without
// a prefix gets '#'; "%23" and the other %XX escapes are decoded first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

inline constexpr std::uint16_t kPlainLinkPort = 6667;
inline constexpr std::uint16_t kTlsLinkPort = 6697;

struct IrcLink {
  std::string host;  // without the brackets of an IPv6 address
  std::uint16_t port = kPlainLinkPort;
  bool tls = false;
  std::vector<std::string> channels;

  bool operator==(const IrcLink&) const = default;
};

// A link read whole, or why it cannot be used (a sentence for a box).
struct LinkReading {
  std::optional<IrcLink> link;
  std::string problem;
};

// Nothing in a link can change what the lines built from it do: a host or a
// channel with spaces, commas, control bytes or a NUL is refused, never cut.
LinkReading ReadIrcLink(std::string_view text);

// True when the text begins with irc:// or ircs:// (any case): the program
// takes it as a link, not as a file or an option.
bool LooksLikeIrcLink(std::string_view text);

// The port as the settings write it: "+6697" asks for TLS.
std::string LinkPortText(const IrcLink& link);

}  // namespace zelko
