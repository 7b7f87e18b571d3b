#include "protocol/dcc_offer.h"

#include <arpa/inet.h>

#include <array>
#include <charconv>
#include <vector>

#include "protocol/text.h"

namespace zelko {

namespace {

// The words of a text separated by runs of spaces.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<std::uint64_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsToken(std::string_view text) {
  if (text.empty() || text.size() > kMaxDccToken) return false;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || b == 127 || c == '"') return false;
  }
  return true;
}

// Dotted IPv4 or IPv6 text from what the peer wrote; `zero` tells an
// all-zero address. Nothing when it is no address.
std::optional<std::string> PrintableAddress(std::string_view wire, bool& zero) {
  char text[INET6_ADDRSTRLEN] = {};
  zero = false;
  if (const std::optional<std::uint64_t> n = Number(wire)) {
    if (*n > 0xFFFFFFFFu) return std::nullopt;
    zero = *n == 0;
    in_addr a{};
    a.s_addr = htonl(static_cast<std::uint32_t>(*n));
    inet_ntop(AF_INET, &a, text, sizeof text);
    return std::string(text);
  }
  const std::string copy(CutView(wire, INET6_ADDRSTRLEN));
  in6_addr a6{};
  if (copy.find(':') != std::string::npos && inet_pton(AF_INET6, copy.c_str(), &a6) == 1) {
    zero = IN6_IS_ADDR_UNSPECIFIED(&a6);
    inet_ntop(AF_INET6, &a6, text, sizeof text);
    return std::string(text);
  }
  in_addr a{};
  if (inet_pton(AF_INET, copy.c_str(), &a) == 1) {  // some clients write dotted text
    zero = a.s_addr == 0;
    return copy;
  }
  return std::nullopt;
}

// The file name at the start of `rest` (quoted, or one word) and what follows it.
bool TakeFileName(std::string_view rest, std::string& name, std::string_view& after) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.empty()) return false;
  if (rest.front() == '"') {
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return false;
    name = std::string(rest.substr(1, close - 1));
    after = rest.substr(close + 1);
    return !after.empty() && after.front() == ' ';
  }
  const std::size_t space = rest.find(' ');
  name = std::string(rest.substr(0, space));
  after = space == std::string_view::npos ? std::string_view() : rest.substr(space);
  return true;
}

DccParse Refuse(DccRefusal why) { return DccParse{std::nullopt, why}; }

// The port and the optional token at words[portAt] and words[tokenAt].
bool TakePortAndToken(const std::vector<std::string_view>& words, std::size_t portAt,
                      std::size_t tokenAt, DccRequest& r) {
  const std::optional<std::uint64_t> port = Number(words[portAt]);
  if (!port || *port > 65535) return false;
  r.port = static_cast<std::uint16_t>(*port);
  if (words.size() > tokenAt) {
    if (!IsToken(words[tokenAt])) return false;
    r.token = std::string(words[tokenAt]);
  }
  return words.size() <= tokenAt + 1;
}

// The checks of an offer that this client would connect to.
DccParse CheckConnectable(DccRequest r, std::string_view wireAddress) {
  bool zero = false;
  const std::optional<std::string> address = PrintableAddress(wireAddress, zero);
  if (!address) return Refuse(DccRefusal::Malformed);
  if (r.port == 0 && r.token.empty()) return Refuse(DccRefusal::PortWithoutToken);
  if (r.port != 0 && r.port < 1024) return Refuse(DccRefusal::PrivilegedPort);
  // A passive offer's address is not connected to; others must name a host.
  if (zero && !r.Passive()) return Refuse(DccRefusal::ZeroAddress);
  r.address = *address;
  return DccParse{std::move(r), DccRefusal::None};
}

// CHAT chat ADDRESS PORT [TOKEN]
DccParse ParseChat(std::string_view rest) {
  const std::vector<std::string_view> words = Words(rest);
  if (words.size() < 3 || !EqualsIgnoreCase(words[0], "chat")) return Refuse(DccRefusal::Malformed);
  DccRequest r;
  r.verb = DccVerb::Chat;
  if (!TakePortAndToken(words, 2, 3, r)) return Refuse(DccRefusal::Malformed);
  return CheckConnectable(std::move(r), words[1]);
}

// SEND NAME ADDRESS PORT SIZE [TOKEN]
DccParse ParseSend(std::string_view rest) {
  DccRequest r;
  r.verb = DccVerb::Send;
  std::string_view after;
  if (!TakeFileName(rest, r.fileName, after)) return Refuse(DccRefusal::Malformed);
  const std::vector<std::string_view> words = Words(after);
  if (words.size() < 3 || !TakePortAndToken(words, 1, 3, r)) return Refuse(DccRefusal::Malformed);
  const std::optional<std::uint64_t> size = Number(words[2]);
  if (!size) return Refuse(DccRefusal::Malformed);
  if (*size > kMaxDccFileSize) return Refuse(DccRefusal::AbsurdSize);
  r.size = *size;
  return CheckConnectable(std::move(r), words[0]);
}

// RESUME|ACCEPT NAME PORT POSITION [TOKEN]
DccParse ParseResume(DccVerb verb, std::string_view rest) {
  DccRequest r;
  r.verb = verb;
  std::string_view after;
  if (!TakeFileName(rest, r.fileName, after)) return Refuse(DccRefusal::Malformed);
  const std::vector<std::string_view> words = Words(after);
  if (words.size() < 2 || !TakePortAndToken(words, 0, 2, r)) return Refuse(DccRefusal::Malformed);
  const std::optional<std::uint64_t> position = Number(words[1]);
  if (!position) return Refuse(DccRefusal::Malformed);
  if (*position > kMaxDccFileSize) return Refuse(DccRefusal::AbsurdSize);
  r.position = *position;
  if (r.port == 0 && r.token.empty()) return Refuse(DccRefusal::PortWithoutToken);
  return DccParse{std::move(r), DccRefusal::None};
}

// Control bytes and quotes out; quoted when it has a space.
std::string WireFileName(std::string_view name) {
  std::string clean;
  bool space = false;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    const bool bad = b < 32 || b == 127 || c == '"';
    clean += bad ? '_' : c;
    space = space || c == ' ';
  }
  if (clean.empty()) clean = "file";
  return space ? "\"" + clean + "\"" : clean;
}

std::string WithToken(std::string text, std::string_view token) {
  if (!token.empty()) text += " " + std::string(token);
  return text;
}

}  // namespace

bool IsDccRequest(std::string_view request) {
  return EqualsIgnoreCase(WordAtView(request, 1), "DCC");
}

DccParse ParseDccRequest(std::string_view request) {
  while (!request.empty() && request.front() == ' ') request.remove_prefix(1);
  if (!EqualsIgnoreCase(request.substr(0, 4), "DCC ")) return Refuse(DccRefusal::NotDcc);
  std::string_view rest = request.substr(4);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const std::size_t space = rest.find(' ');
  const std::string_view verb = rest.substr(0, space);
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  if (EqualsIgnoreCase(verb, "CHAT")) return ParseChat(rest);
  if (EqualsIgnoreCase(verb, "SEND")) return ParseSend(rest);
  if (EqualsIgnoreCase(verb, "RESUME")) return ParseResume(DccVerb::Resume, rest);
  if (EqualsIgnoreCase(verb, "ACCEPT")) return ParseResume(DccVerb::Accept, rest);
  return Refuse(DccRefusal::UnknownVerb);
}

std::string_view DccRefusalText(DccRefusal refusal) {
  switch (refusal) {
    case DccRefusal::None: return "";
    case DccRefusal::NotDcc: return "not a DCC request";
    case DccRefusal::UnknownVerb: return "a kind of DCC this client does not know";
    case DccRefusal::Malformed: return "a malformed request";
    case DccRefusal::PrivilegedPort: return "a port below 1024";
    case DccRefusal::PortWithoutToken: return "port 0 without a token";
    case DccRefusal::ZeroAddress: return "the address 0";
    case DccRefusal::AbsurdSize: return "an impossible file size";
  }
  return "";
}

std::string DccWireAddress(std::string_view printable) {
  const std::string copy(CutView(printable, INET6_ADDRSTRLEN));
  in_addr a{};
  if (inet_pton(AF_INET, copy.c_str(), &a) == 1) return std::to_string(ntohl(a.s_addr));
  in6_addr a6{};
  if (inet_pton(AF_INET6, copy.c_str(), &a6) == 1) {
    if (IN6_IS_ADDR_V4MAPPED(&a6)) {  // an IPv4 peer reached through an IPv6 socket
      std::uint32_t v4 = 0;
      for (int i = 12; i < 16; ++i) v4 = (v4 << 8) | a6.s6_addr[i];
      return std::to_string(v4);
    }
    return copy;
  }
  return "";
}

std::string BuildDccChat(std::string_view wireAddress, std::uint16_t port, std::string_view token) {
  return WithToken(Concat({"DCC CHAT chat ", wireAddress, " ", std::to_string(port)}, 1024), token);
}

std::string BuildDccSend(std::string_view fileName, std::string_view wireAddress,
                         std::uint16_t port, std::uint64_t size, std::string_view token) {
  return WithToken("DCC SEND " + WireFileName(fileName) + " " + std::string(wireAddress) + " " +
                       std::to_string(port) + " " + std::to_string(size),
                   token);
}

std::string BuildDccResume(DccVerb verb, std::string_view fileName, std::uint16_t port,
                           std::uint64_t position, std::string_view token) {
  const std::string_view word = verb == DccVerb::Accept ? "ACCEPT" : "RESUME";
  return WithToken("DCC " + std::string(word) + " " + WireFileName(fileName) + " " +
                       std::to_string(port) + " " + std::to_string(position),
                   token);
}

}  // namespace zelko
