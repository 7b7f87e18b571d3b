// A byte stream to the server, and the means of opening one. The POSIX TCP
// implementation is in tcp_socket.h; tests and the replay tool script their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelko {

enum class ReadStatus { Data, WouldBlock, Closed, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::WouldBlock;
  std::size_t bytes = 0;  // with Data: how many bytes were stored
};

struct WriteResult {
  bool failed = false;    // the connection is broken
  std::size_t taken = 0;  // bytes the transport accepted (may be fewer than offered)
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Never blocks.
  virtual ReadResult Read(char* buffer, std::size_t capacity) = 0;
  // Never blocks; takes what it can.
  virtual WriteResult Write(std::string_view bytes) = 0;
  // The local end's address as text (dotted IPv4 or IPv6); empty when the
  // transport has none. DCC offers name it so that the peer can connect back.
  virtual std::string LocalAddress() const { return {}; }
};

enum class ConnectError {
  None,
  HostNotFound,        // "Cannot connect to host"
  CannotCreateSocket,  // "Cannot create socket"
  CannotConnect,       // "Cannot connect to host"
  CannotSetOptions,    // "Cannot set socket options"
};

class Connector {
 public:
  virtual ~Connector() = default;
  // Blocking: resolves, connects (bounded by a time-out) and makes the
  // stream non-blocking. On failure returns nullptr and sets `error`.
  virtual std::unique_ptr<Transport> Connect(const std::string& host, std::uint16_t port,
                                             ConnectError& error) = 0;
};

}  // namespace zelko
