#include "platform/name_resolver.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/error_text.h"

namespace zelko {

struct BackgroundResolution::Shared {
  std::mutex mutex;
  bool done = false;
  Resolution result;
};

std::string ResolveFailureText(int code, int savedErrno) {
  if (code == EAI_NONAME || code == EAI_NODATA) return "name not found";
  if (code == EAI_SYSTEM) return ErrorText(savedErrno);
  return ErrorText(gai_strerror(code));
}

Resolution ResolveWithSystem(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  Resolution resolution;
  const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    resolution.failure = {ConnectError::HostNotFound, ResolveFailureText(rc, errno)};
    return resolution;
  }
  for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress a;
    std::memcpy(&a.storage, ai->ai_addr, ai->ai_addrlen);
    a.length = ai->ai_addrlen;
    a.family = ai->ai_family;
    resolution.addresses.push_back(a);
  }
  freeaddrinfo(list);
  if (resolution.addresses.empty()) {
    resolution.failure = {ConnectError::HostNotFound, "name not found"};
  }
  return resolution;
}

BackgroundResolution::BackgroundResolution(const ResolveFunction& resolve, std::string host,
                                           std::uint16_t port)
    : shared_(std::make_shared<Shared>()) {
  // Detached: a look-up cannot be called off, and the program's end must
  // never wait for a name server.
  std::thread([shared = shared_, resolve, host = std::move(host), port] {
    Resolution result = resolve(host, port);
    const std::lock_guard lock(shared->mutex);
    shared->result = std::move(result);
    shared->done = true;
  }).detach();
}

bool BackgroundResolution::Take(Resolution& out) {
  const std::lock_guard lock(shared_->mutex);
  if (!shared_->done) return false;
  out = std::move(shared_->result);
  return true;
}

}  // namespace zelko
