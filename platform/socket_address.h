// Socket addresses as text, for the sockets of the server connection and of DCC.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zelko {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
};

// A numeric IPv4 or IPv6 text and a port; nothing for any other text.
std::optional<SocketAddress> NumericAddress(const std::string& text, std::uint16_t port);
// Dotted IPv4 or IPv6 text (an IPv4 address mapped into IPv6 shown dotted).
std::string AddressText(const SocketAddress& address);
std::uint16_t AddressPort(const SocketAddress& address);
// The local or the remote end of a socket; empty on failure.
std::string LocalAddressText(int fd);
std::string PeerAddressText(int fd);

}  // namespace zelko
