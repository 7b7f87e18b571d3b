// A DCC Send from irssi to this client beside one from irssi to irssi, in
// the same run, through a private ngircd: the same file (256 MiB) each time,
// the time from the receiver's accept to the whole file at the receiver.
// This client ticks as the frame's timer does, every 10 ms.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/signals.h"
#include "tests/integration/core_client.h"
#include "tests/integration/irssi_peer.h"
#include "tests/integration/ngircd_server.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::uint64_t kFileSize = std::uint64_t{256} << 20;
constexpr auto kWait = std::chrono::seconds(120);

std::uint64_t SizeOf(const std::string& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 ? static_cast<std::uint64_t>(s.st_size) : 0;
}

void WriteSource(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string block(1 << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
  for (std::uint64_t n = 0; n < kFileSize; n += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

struct Rig {
  Rig() : server(), sender("sender", server.Port()), other("other", server.Port()) {
    WriteSource(sender.Outbox() + "/big.bin");
  }
  bool Ready() const { return server.Running() && sender.Running() && other.Running(); }
  NgircdServer server;
  IrssiPeer sender;
  IrssiPeer other;
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

void BM_IrssiToIrssi(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.Ready()) {
    state.SkipWithError("irssi or ngircd did not start");
    return;
  }
  for (auto _ : state) {
    const std::string target = rig.other.Downloads() + "/big.bin";
    std::filesystem::remove(target);
    const std::size_t before = rig.other.Count("DCC SEND from sender");
    rig.sender.Type("/dcc send other " + rig.sender.Outbox() + "/big.bin");
    if (!IrssiPeer::WaitFor([&] { return rig.other.Count("DCC SEND from sender") > before; },
                            kWait)) {
      state.SkipWithError("irssi saw no offer");
      return;
    }
    const auto start = SteadyClock::now();
    rig.other.Type("/dcc get sender big.bin");
    if (!IrssiPeer::WaitFor([&] { return SizeOf(target) == kFileSize; }, kWait)) {
      state.SkipWithError("irssi did not receive the file");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
  }
  state.counters["MB_per_second"] = benchmark::Counter(
      static_cast<double>(kFileSize) / 1e6 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_IrssiToZelko(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.Ready()) {
    state.SkipWithError("irssi or ngircd did not start");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    CoreClient client("zelko" + std::to_string(++round), rig.server.Port());
    client.Start();
    if (!client.TickUntilWelcomed()) {
      state.SkipWithError("the client was not welcomed");
      return;
    }
    rig.sender.Type("/dcc send " + client.context.settings.ownNick + " " + rig.sender.Outbox() +
                    "/big.bin");
    // The offer's line comes just before its box: the box is answered with
    // Accept, and the clock starts there, as with irssi's /dcc get.
    SteadyClock::time_point start{};
    client.desktop.askAnswers = {true};
    client.desktop.whileBoxOpen = [&] { start = SteadyClock::now(); };
    auto next = SteadyClock::now();
    const auto deadline = next + kWait;
    while (!client.Shows("", "DCC Get of big.bin from sender done") &&
           SteadyClock::now() < deadline) {
      client.Tick();
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
    if (!client.Shows("", "DCC Get of big.bin from sender done")) {
      state.SkipWithError("the client did not receive the file");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
  }
  state.counters["MB_per_second"] = benchmark::Counter(
      static_cast<double>(kFileSize) / 1e6 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

BENCHMARK(BM_IrssiToIrssi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IrssiToZelko)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) {
  zelko::IgnoreSigpipe();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
