/*
 * Turns the proxy setting's text into a route by taking it apart from the front: scheme, then
 * login for SOCKS5, then host and port. A refused text returns a default ProxySetting, whose
 * `valid` is false, and a route filled halfway is dropped with it. A direct connection is valid
 * but has no route, so callers must look at both.
 */
#include "core/connection/proxy_setting.h"

#include <charconv>
#include <string>

#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::string_view kSocksScheme = "socks5://";
constexpr std::string_view kHttpScheme = "http://";

bool StartsWithScheme(std::string_view text, std::string_view scheme) {
  return text.size() >= scheme.size() && EqualsIgnoreCase(text.substr(0, scheme.size()), scheme);
}

bool UsableHost(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 0x7F || c == '/' || c == '@' || c == '[' || c == ']') return false;
  }
  return true;
}

// HOST:PORT or [IPV6]:PORT into the route.
bool ReadHostAndPort(std::string_view text, ProxyRoute& route) {
  // The last colon divides, so an IPv6 address keeps its own: "[::1]:1080" gives "[::1]" and
  // "1080".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  if (host.starts_with('[') && host.ends_with(']')) {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    // Without brackets, "::1:1080" could be an address alone or one with a port.
    return false;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops without an error at the first non-digit, so the comparison with `end` is what
  // refuses "1080x".
  if (port.empty() || error != std::errc() || end != port.data() + port.size() || value == 0 ||
      value > 65535 || !UsableHost(host)) {
    return false;
  }
  route.host = std::string(host);
  route.port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

ProxySetting ParseProxySetting(std::string_view text) {
  if (text.empty() || EqualsIgnoreCase(text, "none")) return {true, std::nullopt};
  ProxyRoute route;
  std::string_view rest;
  if (StartsWithScheme(text, kSocksScheme)) {
    route.kind = ProxyRoute::Kind::Socks5;
    rest = text.substr(kSocksScheme.size());
    // The last '@' ends the login and the first colon splits it, so "me:a@b:c@host:1080" has the
    // password "a@b:c".
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
      const std::string_view login = rest.substr(0, at);
      const std::size_t colon = login.find(':');
      // SOCKS5 sends each length in one byte, hence 255; the user may not be empty, the password
      // may.
      if (colon == 0 || colon == std::string_view::npos || login.size() - colon - 1 > 255 ||
          colon > 255) {
        return {};
      }
      route.user = std::string(login.substr(0, colon));
      route.password = std::string(login.substr(colon + 1));
      rest = rest.substr(at + 1);
    }
  } else if (StartsWithScheme(text, kHttpScheme)) {
    route.kind = ProxyRoute::Kind::HttpConnect;
    rest = text.substr(kHttpScheme.size());
    if (rest.ends_with('/')) rest.remove_suffix(1);
  } else {
    return {};
  }
  if (!ReadHostAndPort(rest, route)) return {};
  return {true, std::move(route)};
}

}  // namespace zelko
