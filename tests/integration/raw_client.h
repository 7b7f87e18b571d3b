// "The other people" of the integration tests: a plain blocking IRC
// connection on loopback that sends lines and waits for lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelko {

class RawClient {
 public:
  static constexpr std::chrono::milliseconds kWait{5000};

  explicit RawClient(std::uint16_t port);
  // Takes over a connected socket (the server's end, in a fake server).
  struct Adopt {
    int fd;
  };
  explicit RawClient(Adopt socket) : fd_(socket.fd) {}
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  // NICK and USER, then waits for the welcome (001). False when it did not come.
  bool Register(std::string_view nick, std::chrono::milliseconds wait = kWait);
  // Sends the line with CR LF; false when the connection is gone.
  bool Send(std::string_view line);
  // Sends exactly these bytes.
  bool SendRaw(std::string_view bytes);
  // The next line (terminator removed), or nothing after `wait`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds wait = kWait);
  // Reads lines until one contains `needle`; answers PINGs meanwhile.
  std::optional<std::string> WaitFor(std::string_view needle,
                                     std::chrono::milliseconds wait = kWait);
  // True when the server closed the connection within `wait`.
  bool WaitForClose(std::chrono::milliseconds wait = kWait);
  // Takes in what has arrived, without waiting (ReadLine hands it out);
  // true once the other end has closed (or reset) the connection.
  bool TakeArrived();
  void Close();
  // Sends each write at once (no coalescing of small writes).
  void NoDelay();

 private:
  int fd_ = -1;
  std::string buffer_;
  bool closed_ = false;
};

}  // namespace zelko
