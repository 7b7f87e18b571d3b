// Three connections driven by one thread, as the frame's timer drives them
// (a tick every 10 ms): the first to a host that never answers its connect
// (a listener whose queue is full), the second to one that never answers
// its TLS handshake, the third to a server that sends PING after PING. The
// figures are the worst time from a PING sent to its PONG read while the
// other two hang, and the time from the start until the first PING is
// answered: a connect that blocked the thread would show in them as the
// connect time-out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/loopback_server.h"
#include "platform/signals.h"
#include "tests/integration/core_client.h"
#include "tests/support/silent_listeners.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kPings = 200;

void BM_PingAnsweredBesideHungConnections(benchmark::State& state) {
  IgnoreSigpipe();
  for (auto _ : state) {
    const FullListener full;
    const MuteListener mute;
    if (!full.Full() || !mute.Listening()) {
      state.SkipWithError("no hanging listener");
      return;
    }
    std::atomic<long long> worstMicroseconds = 0;
    std::atomic<long long> firstPongMicroseconds = -1;
    auto start = SteadyClock::now();
    std::atomic<int> answered = 0;
    bench::LoopbackServer server([&](bench::Peer& peer) {
      if (!peer.WaitFor("USER")) return;
      peer.Send(":bench.server 001 pinged :Welcome\r\n");
      for (int i = 0; i < kPings; ++i) {
        const std::string token = "t" + std::to_string(i);
        const auto sent = SteadyClock::now();
        peer.Send("PING :" + token + "\r\n");
        if (!peer.WaitFor("PONG")) return;
        const long long took =
            std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - sent)
                .count();
        worstMicroseconds = std::max(worstMicroseconds.load(), took);
        if (i == 0) {
          firstPongMicroseconds =
              std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start)
                  .count();
        }
        ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(13));
      }
    });
    std::vector<std::unique_ptr<CoreClient>> clients;
    clients.push_back(std::make_unique<CoreClient>("hung", full.Port()));
    clients.push_back(std::make_unique<CoreClient>("shaking", mute.Port()));
    clients.back()->context.settings.portText = "+" + std::to_string(mute.Port());
    clients.push_back(std::make_unique<CoreClient>("pinged", server.Port()));
    for (auto& client : clients) client->connector = TcpConnector(TcpConnector::kDefaultTimeout);
    start = SteadyClock::now();  // before the server can answer a registration
    for (auto& client : clients) client->Start();
    long long longestTick = 0;
    while (!server.Done() && SteadyClock::now() - start < std::chrono::seconds(60)) {
      const auto tickStart = SteadyClock::now();
      for (auto& client : clients) client->Tick();
      const auto tick = SteadyClock::now() - tickStart;
      longestTick = std::max<long long>(
          longestTick, std::chrono::duration_cast<std::chrono::microseconds>(tick).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(10) - tick);
    }
    const bool stillHung = !clients[0]->Connected() && !clients[1]->Connected();
    state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
    state.counters["pings_answered"] = answered.load();
    state.counters["worst_reply_ms"] = static_cast<double>(worstMicroseconds.load()) / 1000.0;
    // From the start of the three to the first PING answered: what a
    // connection that waits behind the others' connects shows.
    state.counters["first_reply_after_start_ms"] =
        static_cast<double>(firstPongMicroseconds.load()) / 1000.0;
    state.counters["longest_tick_ms"] = static_cast<double>(longestTick) / 1000.0;
    state.counters["others_unconnected"] = stillHung ? 1 : 0;
  }
}
BENCHMARK(BM_PingAnsweredBesideHungConnections)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
