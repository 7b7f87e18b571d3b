// DCC requests inside CTCP, as the common clients speak them:
//
//   DCC CHAT chat ADDRESS PORT [TOKEN]
//   DCC SEND NAME ADDRESS PORT SIZE [TOKEN]        NAME in quotes when it has spaces
//   DCC RESUME NAME PORT POSITION [TOKEN]          the receiver asks to go on
//   DCC ACCEPT NAME PORT POSITION [TOKEN]          the sender agrees
//
// ADDRESS is an IPv4 address as one 32-bit decimal number, or IPv6 text.
// PORT 0 with a TOKEN is a passive (reverse) offer: the receiver listens and
// answers with the same request carrying its own address, port and the token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelko {

enum class DccVerb { Chat, Send, Resume, Accept };

struct DccRequest {
  DccVerb verb = DccVerb::Chat;
  std::string fileName;  // Send, Resume, Accept: as the peer wrote it (not safe to use)
  std::string address;   // Chat, Send: dotted IPv4 or IPv6 text
  std::uint16_t port = 0;
  std::uint64_t size = 0;      // Send
  std::uint64_t position = 0;  // Resume, Accept
  std::string token;           // empty when none
  bool Passive() const { return port == 0 && !token.empty(); }
};

// Why a request is refused. The ones after Malformed are refusals of a
// well-formed request that would make this client connect somewhere unsafe
// or make no sense.
enum class DccRefusal {
  None,
  NotDcc,       // not a DCC request at all
  UnknownVerb,  // DCC of a kind this client does not speak
  Malformed,
  PrivilegedPort,  // a port below 1024: a system service, never a peer
  PortWithoutToken,
  ZeroAddress,
  AbsurdSize,
};

struct DccParse {
  std::optional<DccRequest> request;
  DccRefusal refusal = DccRefusal::None;
};

// Files larger than this are refused as offered: no peer really has them.
inline constexpr std::uint64_t kMaxDccFileSize = std::uint64_t{1} << 48;
inline constexpr std::size_t kMaxDccToken = 32;

// The CTCP request text (without its delimiters), e.g. "DCC SEND a.txt 2130706433 5000 12".
DccParse ParseDccRequest(std::string_view request);
// The words that say why, for a line shown to the user.
std::string_view DccRefusalText(DccRefusal refusal);
// True when the CTCP request's keyword is DCC (in any letter case).
bool IsDccRequest(std::string_view request);

// The address as an offer carries it: a 32-bit decimal number for IPv4 text,
// IPv6 text as it is. Empty when the text is neither.
std::string DccWireAddress(std::string_view printable);

// The request texts this client sends (to be framed by the CTCP delimiter).
// A file name is sent without control bytes or double quotes, and quoted
// when it has a space.
std::string BuildDccChat(std::string_view wireAddress, std::uint16_t port, std::string_view token);
std::string BuildDccSend(std::string_view fileName, std::string_view wireAddress,
                         std::uint16_t port, std::uint64_t size, std::string_view token);
std::string BuildDccResume(DccVerb verb, std::string_view fileName, std::uint16_t port,
                           std::uint64_t position, std::string_view token);

}  // namespace zelko
