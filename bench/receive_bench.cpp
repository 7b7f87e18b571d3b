// Lines drained per second from a loopback burst through the real receive
// loop: a server thread writes 100,000 channel messages (or a 100,000-entry
// channel listing) and then "PING :x"; the figure is from its first byte to
// the PONG. The client ticks as the frame's timer does, every 10 ms, with the
// recording window layer (events off) in place of the windows.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "commands/client_context.h"
#include "core/receive_loop.h"
#include "core/session.h"
#include "core/windows.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/tcp_socket.h"
#include "tests/support/recording_desktop.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kLines = 100'000;
constexpr auto kTimerPeriod = std::chrono::milliseconds(10);

std::string MessageBurst() {
  std::string burst;
  for (int i = 0; i < kLines; ++i) {
    burst += ":alice!alice@host.example PRIVMSG #bench :message number " + std::to_string(i) +
             " of the burst, with a few words\r\n";
  }
  return burst;
}

std::string ListBurst() {
  std::string burst = ":bench.server 321 bob Channel :Users  Name\r\n";
  for (int i = 0; i < kLines; ++i) {
    burst += ":bench.server 322 bob #channel" + std::to_string(i) + " " + std::to_string(i % 97) +
             " :topic of channel " + std::to_string(i) + "\r\n";
  }
  return burst + ":bench.server 323 bob :End of /LIST\r\n";
}

// The server's end: a blocking socket with a line reader.
class Peer {
 public:
  explicit Peer(int fd) : fd_(fd) {}
  ~Peer() { ::close(fd_); }
  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Reads until a line contains `needle`; false when the client went away.
  bool WaitFor(std::string_view needle) {
    for (;;) {
      std::size_t end;
      while ((end = buffer_.find('\n')) != std::string::npos) {
        const bool found = buffer_.compare(0, end, needle) == 0 ||
                           buffer_.substr(0, end).find(needle) != std::string::npos;
        buffer_.erase(0, end + 1);
        if (found) return true;
      }
      char block[4096];
      const ssize_t n = ::recv(fd_, block, sizeof block, 0);
      if (n <= 0) return false;
      buffer_.append(block, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  std::string buffer_;
};

class BurstServer {
 public:
  explicit BurstServer(const std::string& burst) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, &burst] { Serve(burst); });
  }
  ~BurstServer() {
    thread_.join();
    ::close(listener_);
  }
  std::uint16_t Port() const { return port_; }
  bool Done() const { return done_.load(); }
  double Seconds() const { return seconds_; }

 private:
  void Serve(const std::string& burst) {
    Peer peer(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
    if (peer.WaitFor("USER ")) {
      peer.Send(":bench.server 001 bob :Welcome\r\n:bob!bob@host JOIN :#bench\r\nPING :ready\r\n");
      if (peer.WaitFor("ready")) {
        const auto start = SteadyClock::now();
        peer.Send(burst);
        peer.Send("PING :x\r\n");
        if (peer.WaitFor("PONG :x")) {
          seconds_ = std::chrono::duration<double>(SteadyClock::now() - start).count();
        }
      }
    }
    done_ = true;
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> done_ = false;
  double seconds_ = 0;
};

void DrainBurst(benchmark::State& state, const std::string& burst) {
  IgnoreSigpipe();
  for (auto _ : state) {
    BurstServer server(burst);
    RecordingDesktop desktop;
    desktop.recordEvents = false;
    TcpConnector connector;
    SystemClock clock;
    ClientContext context(desktop, connector, clock);
    desktop.Attach(context);
    context.settings = {"127.0.0.1", std::to_string(server.Port()), "bob", "bob", "Bench"};
    context.dataDirectory = "/nonexistent";  // no start-up script
    OpenConversationWindow(context);
    auto next = SteadyClock::now();
    while (!server.Done()) {
      ReceiveTick(context);
      next += kTimerPeriod;
      std::this_thread::sleep_until(next);
    }
    state.SetIterationTime(server.Seconds());
    SayFarewell(context, std::chrono::milliseconds(100));
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_ChannelMessageBurst(benchmark::State& state) {
  static const std::string burst = MessageBurst();
  DrainBurst(state, burst);
}

void BM_ChannelListing(benchmark::State& state) {
  static const std::string burst = ListBurst();
  DrainBurst(state, burst);
}

BENCHMARK(BM_ChannelMessageBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChannelListing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
