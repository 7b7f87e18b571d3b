#include "core/irc_link.h"

#include <cctype>

namespace zelko {

namespace {

constexpr std::size_t kMaxHost = 50;     // what the settings keep of a host
constexpr std::size_t kMaxChannel = 50;  // the longest channel name servers take

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(text[k])) != prefix[k]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded; nothing when an escape is broken.
std::optional<std::string> DecodePercent(std::string_view text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '%') {
      out += text[k];
      continue;
    }
    if (k + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[k + 1]);
    const int low = HexValue(text[k + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    k += 2;
  }
  return out;
}

bool IsHostName(std::string_view host) {
  if (host.empty() || host.front() == '-' || host.front() == '.') return false;
  for (char c : host) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool IsIpv6Text(std::string_view host) {
  if (host.find(':') == std::string_view::npos) return false;
  for (char c : host) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return true;
}

// A channel may carry no byte that ends or splits a protocol line or a JOIN
// list: spaces, commas, BEL and the other control bytes.
bool IsChannelText(std::string_view channel) {
  for (char c : channel) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte == 0x7f || c == ',') return false;
  }
  return true;
}

struct Authority {
  std::string host;
  std::string_view port;
};

std::optional<Authority> SplitAuthority(std::string_view authority, std::string& problem) {
  Authority parts;
  if (authority.find('@') != std::string_view::npos) {
    problem = "A user name or password in the link is not supported.";
    return std::nullopt;
  }
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos || !IsIpv6Text(authority.substr(1, close - 1))) {
      problem = "The link's IPv6 address is not valid.";
      return std::nullopt;
    }
    parts.host = std::string(authority.substr(1, close - 1));
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') {
      problem = "The link's IPv6 address is not valid.";
      return std::nullopt;
    }
    if (!rest.empty()) parts.port = rest.substr(1);
    if (rest.size() == 1) parts.port = ":";  // a colon with nothing after it
    return parts;
  }
  const auto colon = authority.find(':');
  parts.host = std::string(authority.substr(0, colon));
  if (colon != std::string_view::npos) {
    parts.port = authority.substr(colon + 1);
    if (parts.port.empty()) parts.port = ":";
  }
  if (parts.host.empty()) {
    problem = "The link names no server.";
    return std::nullopt;
  }
  if (!IsHostName(parts.host)) {
    problem = "The link's server name is not valid.";
    return std::nullopt;
  }
  return parts;
}

std::optional<std::uint16_t> ReadLinkPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

bool EqualsNoCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() && StartsWithNoCase(text, lower);
}

// Words older links append to say what the target is or needs: nothing to
// join ("isnick", which names a person, is refused by the caller).
bool IsLinkFlag(std::string_view item) {
  for (std::string_view flag : {"isserver", "needkey", "needpass"}) {
    if (EqualsNoCase(item, flag)) return true;
  }
  return false;
}

// "#a,b,%23c" -> "#a", "#b", "#c"; empty items and the flags are skipped.
bool ReadChannels(std::string_view path, std::vector<std::string>& channels, std::string& problem) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto comma = path.find(',', start);
    const std::string_view item = path.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    start = comma == std::string_view::npos ? path.size() + 1 : comma + 1;
    if (item.empty() || IsLinkFlag(item)) continue;
    if (EqualsNoCase(item, "isnick")) {
      problem = "Links to a person (\",isnick\") are not supported.";
      return false;
    }
    auto channel = DecodePercent(item);
    if (!channel || !IsChannelText(*channel)) {
      problem = "The link's channel name is not valid.";
      return false;
    }
    if (channel->empty()) continue;
    if (std::string_view("#&+!").find(channel->front()) == std::string_view::npos) {
      channel->insert(0, 1, '#');
    }
    if (channel->size() > kMaxChannel) {
      problem = "The link's channel name is too long.";
      return false;
    }
    channels.push_back(*channel);
  }
  return true;
}

}  // namespace

bool LooksLikeIrcLink(std::string_view text) {
  return StartsWithNoCase(text, "irc://") || StartsWithNoCase(text, "ircs://");
}

LinkReading ReadIrcLink(std::string_view text) {
  LinkReading reading;
  IrcLink link;
  if (StartsWithNoCase(text, "ircs://")) {
    link.tls = true;
    link.port = kTlsLinkPort;
    text.remove_prefix(7);
  } else if (StartsWithNoCase(text, "irc://")) {
    text.remove_prefix(6);
  } else {
    reading.problem = "Only irc:// and ircs:// links can be opened.";
    return reading;
  }
  if (text.find('?') != std::string_view::npos) {
    reading.problem = "Links with a query part (\"?\") are not supported.";
    return reading;
  }
  const auto slash = text.find('/');
  const auto authority = SplitAuthority(text.substr(0, slash), reading.problem);
  if (!authority) return reading;
  if (authority->host.size() > kMaxHost) {
    reading.problem = "The link's server name is too long.";
    return reading;
  }
  link.host = authority->host;
  if (!authority->port.empty()) {
    const auto port = ReadLinkPort(authority->port == ":" ? std::string_view() : authority->port);
    if (!port) {
      reading.problem = "The link's port is not a number from 1 to 65535.";
      return reading;
    }
    link.port = *port;
  }
  if (slash != std::string_view::npos &&
      !ReadChannels(text.substr(slash + 1), link.channels, reading.problem)) {
    return reading;
  }
  reading.link = std::move(link);
  return reading;
}

std::string LinkPortText(const IrcLink& link) {
  return (link.tls ? "+" : "") + std::to_string(link.port);
}

}  // namespace zelko
