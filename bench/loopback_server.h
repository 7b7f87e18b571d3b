// A loopback server for the benchmarks: it listens on 127.0.0.1 (a free
// port) and runs a script on its one connection, in a thread of its own.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/loopback_listener.h"

namespace zelko::bench {

// The server's end of the connection: a blocking socket with a line reader.
// A stream over the socket (TLS) overrides WriteSome and ReadSome.
class Peer {
 public:
  explicit Peer(int fd) : fd_(fd) {}
  virtual ~Peer() {
    if (fd_ >= 0) ::close(fd_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = WriteSome(bytes);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Reads until a line contains `needle`; false when the client went away.
  bool WaitFor(std::string_view needle) {
    for (;;) {
      std::size_t end;
      while ((end = buffer_.find('\n')) != std::string::npos) {
        const bool found = std::string_view(buffer_).substr(0, end).find(needle) !=
                           std::string_view::npos;
        buffer_.erase(0, end + 1);
        if (found) return true;
      }
      char block[4096];
      const ssize_t n = ReadSome(block, sizeof block);
      if (n <= 0) return false;
      buffer_.append(block, static_cast<std::size_t>(n));
    }
  }

 protected:
  int Fd() const { return fd_; }
  virtual ssize_t WriteSome(std::string_view bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  virtual ssize_t ReadSome(char* block, std::size_t size) { return ::recv(fd_, block, size, 0); }

 private:
  int fd_;
  std::string buffer_;
};

// The peer of an accepted socket: the plain one, or a stream over it.
using PeerMaker = std::function<std::unique_ptr<Peer>(int fd)>;
inline std::unique_ptr<Peer> PlainPeer(int fd) { return std::make_unique<Peer>(fd); }

// Runs `script` on the first connection.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(Peer&)> script, PeerMaker makePeer = PlainPeer)
      : script_(std::move(script)), listener_(1) {
    thread_ = std::thread([this, makePeer = std::move(makePeer)] {
      if (std::unique_ptr<Peer> peer = makePeer(listener_.Accept(std::chrono::minutes(5)))) {
        script_(*peer);
      }
      done_ = true;
    });
  }
  ~LoopbackServer() { thread_.join(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t Port() const { return listener_.Port(); }
  bool Done() const { return done_.load(); }

 private:
  std::function<void(Peer&)> script_;
  LoopbackListener listener_;
  std::thread thread_;
  std::atomic<bool> done_ = false;
};

// `lines` channel messages from alice to #bench, as a busy server sends them.
inline std::string ChannelMessageBurst(int lines) {
  std::string burst;
  for (int i = 0; i < lines; ++i) {
    burst += ":alice!alice@host.example PRIVMSG #bench :message number " + std::to_string(i) +
             " of the burst, with a few words\r\n";
  }
  return burst;
}

// Private message `i` of a burst to bob from `nicks` people in turn (each
// one's first message opens a query window).
inline std::string PrivateMessage(int i, int nicks) {
  const std::string nick = "talker" + std::to_string(i % nicks);
  return ":" + nick + "!" + nick + "@host.example PRIVMSG bob :message number " +
         std::to_string(i) + " of the burst, with a few words\r\n";
}

}  // namespace zelko::bench
