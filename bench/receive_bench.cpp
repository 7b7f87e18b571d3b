// Lines drained per second from a loopback burst through the real receive
// loop: a server thread writes 100,000 channel messages (or a 100,000-entry
// channel listing) and then "PING :x"; the figure is from its first byte to
// the PONG. The client ticks as the frame's timer does, every 10 ms, with the
// recording window layer (events off) in place of the windows.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/burst_drain.h"
#include "platform/signals.h"

namespace zelko {
namespace {

constexpr int kLines = 100'000;

std::string ListBurst() {
  std::string burst = ":bench.server 321 bob Channel :Users  Name\r\n";
  for (int i = 0; i < kLines; ++i) {
    burst += ":bench.server 322 bob #channel" + std::to_string(i) + " " + std::to_string(i % 97) +
             " :topic of channel " + std::to_string(i) + "\r\n";
  }
  return burst + ":bench.server 323 bob :End of /LIST\r\n";
}

void DrainBurst(benchmark::State& state, const std::string& burst) {
  IgnoreSigpipe();
  for (auto _ : state) state.SetIterationTime(bench::DrainOnce(burst, bench::PlainPeer, false));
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
