// Looking a server's name up without waiting for it: the system resolver
// (getaddrinfo) may take as long as the network's name servers take, so it
// runs on a thread of its own and hands its answer back as data, which the
// connection attempt polls every tick. The thread touches nothing but the
// answer it shares; an attempt given up leaves it to finish alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/socket_address.h"
#include "platform/transport.h"

namespace zelko {

struct Resolution {
  std::vector<SocketAddress> addresses;  // in the resolver's order
  ConnectFailure failure;                // HostNotFound with the reason, when none
};

// How a name is looked up; tests give their own, so that no name ever has
// to leave the machine.
using ResolveFunction = std::function<Resolution(const std::string& host, std::uint16_t port)>;

// Every stream address of the name (IPv6 and IPv4) through the system
// resolver. Blocks: call it on the resolver's thread.
Resolution ResolveWithSystem(const std::string& host, std::uint16_t port);
// The reason a getaddrinfo result code gives ("name not found", ...).
std::string ResolveFailureText(int code, int savedErrno);

class BackgroundResolution {
 public:
  // Starts `resolve` on a thread of its own.
  BackgroundResolution(const ResolveFunction& resolve, std::string host, std::uint16_t port);
  BackgroundResolution(const BackgroundResolution&) = delete;
  BackgroundResolution& operator=(const BackgroundResolution&) = delete;

  // Never blocks: true once the answer is there, which is then moved out.
  bool Take(Resolution& out);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace zelko
