// Any text handed over as an irc:// or ircs:// link. A link is read whole
// or refused with a reason, never both; what is read has a host, a port and
// channels that cannot end or split a protocol line or a JOIN list, and the
// link written back from it (every channel byte escaped) reads the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/irc_link.h"
#include "tests/fuzz/require.h"

namespace {

using namespace zelko;

bool Unsplittable(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || b == 127 || c == ',') return false;
  }
  return true;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
    out += escape;
  }
  return out;
}

std::string Written(const IrcLink& link) {
  const bool ipv6 = link.host.find(':') != std::string::npos;
  std::string text = link.tls ? "ircs://" : "irc://";
  text += ipv6 ? "[" + link.host + "]" : link.host;
  text += ":" + std::to_string(link.port) + "/";
  for (std::size_t k = 0; k < link.channels.size(); ++k) {
    text += (k ? "," : "") + Escaped(link.channels[k]);
  }
  return text;
}

void CheckLink(const IrcLink& link, std::string_view text) {
  Require(!link.host.empty() && link.host.size() <= 50);
  Require(Unsplittable(link.host));
  Require(link.port != 0);
  Require(link.tls == (text.size() > 4 && (text[3] == 's' || text[3] == 'S')));
  Require(LinkPortText(link) == (link.tls ? "+" : "") + std::to_string(link.port));
  for (const std::string& channel : link.channels) {
    Require(channel.size() >= 1 && channel.size() <= 50);
    Require(std::string_view("#&+!").find(channel.front()) != std::string_view::npos);
    Require(Unsplittable(channel));
  }
  const LinkReading again = ReadIrcLink(Written(link));
  Require(again.link.has_value() && *again.link == link);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LinkReading reading = ReadIrcLink(text);
  Require(reading.link.has_value() == reading.problem.empty());
  if (!LooksLikeIrcLink(text)) Require(!reading.link);
  if (reading.link) CheckLink(*reading.link, text);
  return 0;
}
