// The whole program on the offscreen platform with four networks: two
// loopback servers that send PING after PING, a third whose host never
// answers the connect (a listener whose queue is full) and a fourth whose
// TLS handshake is never answered (a listener that accepts and stays
// silent). The figure is the worst time from a PING sent to its PONG read,
// over both answering networks, while the other two hang, with the real
// frame, windows, receive loop, window tree and 10 ms timer. Beside it the
// worst without each server's first PING, which comes with the welcome and
// waits for the windows the welcome opens.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ui_bench_support.h"
#include "commands/network_list.h"
#include "core/session.h"
#include "tests/support/silent_listeners.h"
#include "ui/irc_application.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kPings = 200;
constexpr auto kBetweenPings = std::chrono::milliseconds(5);

void NoteWorst(std::atomic<long long>& worst, long long took) {
  long long seen = worst.load();
  while (took > seen && !worst.compare_exchange_weak(seen, took)) {
  }
}

struct Worst {
  std::atomic<long long> all = 0, afterFirst = 0;  // microseconds
};

// Sends PING after PING once welcomed; notes the worst wait for its PONG.
void PingPeer(bench::Peer& peer, Worst& worst, std::atomic<int>& finished) {
  if (!peer.WaitFor("USER ")) return;
  peer.Send(":bench.server 001 bob :Welcome\r\n");
  for (int i = 0; i < kPings; ++i) {
    const auto sent = SteadyClock::now();
    peer.Send("PING :t" + std::to_string(i) + "\r\n");
    if (!peer.WaitFor("PONG")) return;
    const long long took =
        std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - sent).count();
    NoteWorst(worst.all, took);
    if (i > 0) NoteWorst(worst.afterFirst, took);
    std::this_thread::sleep_for(kBetweenPings);
  }
  ++finished;
  peer.WaitFor("QUIT ");
}

void BM_PingsAnsweredWhileTwoNetworksHang(benchmark::State& state) {
  double worstMs = 0, worstAfterFirstMs = 0;
  int stillHanging = 0;
  for (auto _ : state) {
    const FullListener full;
    const MuteListener mute;
    if (!full.Full() || !mute.Listening()) {
      state.SkipWithError("no hanging listener");
      return;
    }
    Worst worst;
    std::atomic<int> finished = 0;
    std::vector<std::unique_ptr<bench::LoopbackServer>> servers;
    for (int n = 0; n < 2; ++n) {
      servers.push_back(std::make_unique<bench::LoopbackServer>(
          [&](bench::Peer& peer) { PingPeer(peer, worst, finished); }));
    }
    bench::Program program(servers[0]->Port());
    NetworkList networks(*program.context);
    program.frame->AttachNetworks(networks);
    // The hanging ones first: their attempts are under way before the pings begin.
    const struct {
      const char* name;
      std::string portText;
    } further[] = {{"never", std::to_string(full.Port())},
                   {"mute", "+" + std::to_string(mute.Port())},
                   {"answers", std::to_string(servers[1]->Port())}};
    std::vector<Network*> hanging;
    for (const auto& f : further) {
      NetworkConfig config;
      config.name = f.name;
      config.host = "127.0.0.1";
      config.portText = f.portText;
      Network* network = networks.Add(config, false);
      if (!network) continue;
      networks.Connect(*network);
      if (f.name != std::string("answers")) hanging.push_back(network);
    }
    const auto start = SteadyClock::now();
    if (!program.frame->SetUp()) {
      state.SkipWithError("the frame did not start");
      break;
    }
    const bool done = bench::Program::RunUntil([&] { return finished == 2; });
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    if (!done) {
      state.SkipWithError("the pings were not all answered");
      break;
    }
    state.SetIterationTime(seconds);
    worstMs = std::max(worstMs, static_cast<double>(worst.all.load()) / 1000.0);
    worstAfterFirstMs =
        std::max(worstAfterFirstMs, static_cast<double>(worst.afterFirst.load()) / 1000.0);
    stillHanging = static_cast<int>(std::ranges::count_if(
        hanging, [](const Network* network) { return Connecting(*network->context); }));
    for (const auto& network : networks.All()) {
      if (!network->First()) networks.Remove(*network);
    }
    bench::Program::RunUntil([&] { return networks.All().size() == 1; }, std::chrono::seconds(10));
  }
  state.counters["worst_pong_ms"] = worstMs;
  state.counters["worst_after_first_ms"] = worstAfterFirstMs;
  state.counters["hanging_at_end"] = stillHanging;  // both, or the figure is not of hanging ones
}

BENCHMARK(BM_PingsAnsweredWhileTwoNetworksHang)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
