// The whole program on the offscreen platform with ten networks at once:
// ten loopback servers, the first network from ZELKO.INI and nine beside
// it, each welcoming the client into its channels; then every server at the
// same moment bursts 10,000 messages into each of its channels and ends with
// "PING :x". The figure is from the bursts' start to the last PONG, with the
// real frame, windows, receive loop, window tree and 10 ms timer. Beside it:
// all lines per second, the event loop's longest stall meanwhile (a tick or
// a paint: the longest the person waits for the frame), and the resident
// memory with every channel open before the bursts and once every window
// holds its lines.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ui_bench_support.h"
#include "commands/network_list.h"
#include "ui/frame/network_desktop.h"
#include "ui/irc_application.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kNetworks = 10;
constexpr int kLinesPerChannel = 10'000;

std::vector<std::string> ChannelNames(int channels) {
  std::vector<std::string> names;
  for (int c = 0; c < channels; ++c) names.push_back("#bench" + std::to_string(c));
  return names;
}

// Each channel's messages in turn, as a busy server interleaves them.
std::string NetworkBurst(int channels) {
  std::string burst;
  for (int i = 0; i < kLinesPerChannel * channels; ++i) {
    const std::string nick = "talker" + std::to_string(i % 100);
    burst += ":" + nick + "!" + nick + "@host.example PRIVMSG #bench" +
             std::to_string(i % channels) + " :message number " + std::to_string(i) +
             " of the burst, with a few words\r\n";
  }
  return burst;
}

// Argument: channels per network.
void BM_TenNetworksBurstAtOnce(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const std::string burst = NetworkBurst(channels);
  const std::vector<std::string> names = ChannelNames(channels);
  double longestStallMs = 0, resident = 0, residentOpen = 0;
  for (auto _ : state) {
    std::atomic<int> ready = 0, drained = 0;
    std::atomic<bool> go = false;
    std::vector<std::unique_ptr<bench::LoopbackServer>> servers;
    for (int n = 0; n < kNetworks; ++n) {
      servers.push_back(std::make_unique<bench::LoopbackServer>([&](bench::Peer& peer) {
        if (!peer.WaitFor("USER ")) return;
        peer.Send(bench::Welcome(names) + "PING :ready\r\n");
        if (!peer.WaitFor("PONG :ready")) return;
        ++ready;
        while (!go) std::this_thread::sleep_for(std::chrono::microseconds(100));
        peer.Send(burst);
        peer.Send("PING :x\r\n");
        if (peer.WaitFor("PONG :x")) ++drained;
        peer.WaitFor("QUIT ");
      }));
    }
    bench::Program program(servers[0]->Port());
    NetworkList networks(*program.context);
    program.frame->AttachNetworks(networks);
    if (!program.frame->SetUp()) {
      state.SkipWithError("the frame did not start");
      break;
    }
    for (int n = 1; n < kNetworks; ++n) {
      NetworkConfig config;
      config.name = "net" + std::to_string(n);
      config.host = "127.0.0.1";
      config.portText = std::to_string(servers[static_cast<std::size_t>(n)]->Port());
      if (Network* network = networks.Add(config, false)) networks.Connect(*network);
    }
    if (!bench::Program::RunUntil([&] { return ready == kNetworks; })) {
      state.SkipWithError("not every network was welcomed");
      break;
    }
    // Every channel open, before the first bursts.
    if (residentOpen == 0) residentOpen = bench::ResidentBytes();
    // The event loop's longest stall while the bursts are drained.
    QElapsedTimer sinceLast;
    double stall = 0;
    const auto start = SteadyClock::now();
    go = true;
    sinceLast.start();
    const bool done = bench::Program::RunUntil([&] {
      stall = std::max(stall, static_cast<double>(sinceLast.nsecsElapsed()) / 1e6);
      sinceLast.restart();
      return drained == kNetworks;
    });
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    if (!done) {
      state.SkipWithError("the bursts were not drained");
      break;
    }
    state.SetIterationTime(seconds);
    longestStallMs = std::max(longestStallMs, stall);
    resident = bench::ResidentBytes();
    // The further networks leave before the list does (the first with the program).
    for (const auto& network : networks.All()) {
      if (!network->First()) networks.Remove(*network);
    }
    bench::Program::RunUntil([&] { return networks.All().size() == 1; }, std::chrono::seconds(10));
  }
  const double lines = static_cast<double>(kNetworks) * channels * kLinesPerChannel *
                       static_cast<double>(state.iterations());
  state.counters["lines_per_second"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
  state.counters["longest_stall_ms"] = longestStallMs;
  state.counters["resident_open_MiB"] = residentOpen / (1024.0 * 1024.0);
  state.counters["resident_full_MiB"] = resident / (1024.0 * 1024.0);
}

BENCHMARK(BM_TenNetworksBurstAtOnce)
    ->ArgName("channels")
    ->Arg(10)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
