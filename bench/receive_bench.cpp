// Lines drained per second from a loopback burst through the real receive
// loop: a server thread writes 100,000 channel messages (or a 100,000-entry
// channel listing) and then "PING :x"; the figure is from its first byte to
// the PONG. The client ticks as the frame's timer does, every 10 ms, with the
// recording window layer (events off) in place of the windows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/loopback_server.h"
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

std::string ListBurst() {
  std::string burst = ":bench.server 321 bob Channel :Users  Name\r\n";
  for (int i = 0; i < kLines; ++i) {
    burst += ":bench.server 322 bob #channel" + std::to_string(i) + " " + std::to_string(i % 97) +
             " :topic of channel " + std::to_string(i) + "\r\n";
  }
  return burst + ":bench.server 323 bob :End of /LIST\r\n";
}

// Welcomes bob into #bench, makes sure the client reads, then times the
// burst from its first byte to the PONG of the PING after it.
class BurstServer {
 public:
  explicit BurstServer(const std::string& burst)
      : server_([this, &burst](bench::Peer& peer) { Serve(peer, burst); }) {}
  std::uint16_t Port() const { return server_.Port(); }
  bool Done() const { return server_.Done(); }
  double Seconds() const { return seconds_; }

 private:
  void Serve(bench::Peer& peer, const std::string& burst) {
    if (!peer.WaitFor("USER ")) return;
    peer.Send(":bench.server 001 bob :Welcome\r\n:bob!bob@host JOIN :#bench\r\nPING :ready\r\n");
    if (!peer.WaitFor("ready")) return;
    const auto start = SteadyClock::now();
    peer.Send(burst);
    peer.Send("PING :x\r\n");
    if (peer.WaitFor("PONG :x")) {
      seconds_ = std::chrono::duration<double>(SteadyClock::now() - start).count();
    }
  }

  double seconds_ = 0;
  bench::LoopbackServer server_;  // last: its thread may use the members above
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
  static const std::string burst = bench::ChannelMessageBurst(kLines);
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
