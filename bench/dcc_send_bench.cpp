// A 1 GiB DCC Send between two clients of ours over loopback: each client
// runs in a thread of its own and ticks as the frame's timer does, every
// 10 ms; the sender reads a real file, the receiver writes one. The figure is
// from the accept to the receiver's end. Every tick's DCC part is timed:
// the longest by the wall clock and by the thread's processor time, the
// ticks that ran more than a millisecond past the budget (kDccTickBudget;
// a tick with data to move runs to it) and those longer than the timer's
// period.
#include <benchmark/benchmark.h>

#include <time.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/core_context.h"
#include "core/dcc/offers.h"
#include "core/dcc/send.h"
#include "core/dcc/state.h"
#include "core/dcc/tick.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "protocol/line_sender.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kTimerPeriod = std::chrono::milliseconds(10);
constexpr std::uint64_t kFileSize = std::uint64_t{1} << 30;

// The frame as DCC needs it here: offers are accepted, nothing is shown.
class AcceptingDesktop final : public Desktop {
 public:
  ConversationView* CreateConversationWindow(WindowKind, std::string_view) override {
    return nullptr;
  }
  void SetFrameTitle(std::string_view) override {}
  void SetCommandEnabled(CommandId, bool) override {}
  void MessageBox(std::string_view, std::string_view, ConversationView*) override {}
  std::optional<std::string> Prompt(std::string_view, std::string_view,
                                    ConversationView*) override {
    return std::nullopt;
  }
  void EndProgram(int) override {}
  bool Ask(std::string_view, std::string_view, std::string_view, std::string_view) override {
    return true;
  }
};

class NoConnector final : public Connector {
 public:
  std::unique_ptr<Transport> Connect(const ConnectRequest&, ConnectFailure& failure) override {
    failure = {ConnectError::CannotConnect, "no server here"};
    return nullptr;
  }
};

// What the client would send to the server, kept to hand to the other side.
class KeptLines final : public LineSender {
 public:
  bool SendLine(std::string_view text, SendKind) override {
    lines.emplace_back(text);
    return true;
  }
  std::vector<std::string> lines;
};

struct Client {
  explicit Client(const std::string& folder) {
    context.sender = &kept;
    context.options.dccOwnAddress = "127.0.0.1";
    context.options.downloadFolder = folder;
    context.settings.ownNick = "bench";
  }
  // The CTCP request of the last line sent: PRIVMSG nick :^A...^A
  std::string LastRequest() const {
    const std::string& line = kept.lines.back();
    const std::size_t colon = line.find(" :");
    return line.substr(colon + 3, line.size() - colon - 4);
  }
  AcceptingDesktop desktop;
  NoConnector connector;
  SystemClock clock;
  KeptLines kept;
  CoreContext context{desktop, connector, clock};
};

bool Ended(const CoreContext& context) {
  for (const auto& entry : context.dcc.entries) {
    if (!entry->Finished()) return false;
  }
  return !context.dcc.entries.empty();
}

// The thread's own processor time: what a tick costs when the machine's
// other work takes the processor away in the middle of it.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

struct TickTimes {
  std::chrono::nanoseconds longestWall{0};
  std::chrono::nanoseconds longestCpu{0};
  int ticks = 0;
  int overBudget = 0;  // by the wall clock, more than a millisecond past the budget
  int overPeriod = 0;  // longer than the timer's period: the next tick would be late
};

// Ticks every 10 ms until the transfers have ended.
void TickUntilEnded(CoreContext& context, TickTimes& times, std::atomic<bool>& stop) {
  auto next = SteadyClock::now();
  while (!stop && !Ended(context)) {
    const auto start = SteadyClock::now();
    const auto cpuStart = ThreadCpuTime();
    DccTick(context);
    const auto wall = std::chrono::nanoseconds(SteadyClock::now() - start);
    times.longestWall = std::max(times.longestWall, wall);
    times.longestCpu = std::max(times.longestCpu, ThreadCpuTime() - cpuStart);
    ++times.ticks;
    times.overBudget += wall > kDccTickBudget + std::chrono::milliseconds(1) ? 1 : 0;
    times.overPeriod += wall > kTimerPeriod ? 1 : 0;
    next += kTimerPeriod;
    std::this_thread::sleep_until(next);
  }
}

double Milliseconds(std::chrono::nanoseconds t) {
  return std::chrono::duration<double, std::milli>(t).count();
}

void BM_DccSend1GiB(benchmark::State& state) {
  IgnoreSigpipe();
  TempDir dir;
  const std::string source = dir.File("source.bin");
  {
    std::ofstream out(source, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
    for (std::uint64_t written = 0; written < kFileSize; written += block.size()) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  TickTimes sending, receiving;
  bool complete = true;
  for (auto _ : state) {
    Client alice(dir.File("alice")), bob(dir.File("bob-" + std::to_string(state.iterations())));
    StartDccSend(alice.context, "bob", source);
    HandleDccRequest(bob.context, "bench", alice.LastRequest());  // asked, accepted
    std::atomic<bool> stop = false;
    const auto start = SteadyClock::now();
    std::thread sender([&] { TickUntilEnded(alice.context, sending, stop); });
    TickUntilEnded(bob.context, receiving, stop);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    stop = true;
    sender.join();
    complete = complete && bob.context.dcc.entries.back()->phase == DccPhase::Done;
    state.SetIterationTime(seconds);
    std::filesystem::remove_all(dir.File("bob-" + std::to_string(state.iterations())));
  }
  state.counters["MB_per_second"] = benchmark::Counter(
      static_cast<double>(kFileSize) / 1e6 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["budget_ms"] = Milliseconds(kDccTickBudget);
  state.counters["send_longest_ms"] = Milliseconds(sending.longestWall);
  state.counters["send_longest_cpu_ms"] = Milliseconds(sending.longestCpu);
  state.counters["send_over_budget"] = sending.overBudget;
  state.counters["send_over_period"] = sending.overPeriod;
  state.counters["recv_longest_ms"] = Milliseconds(receiving.longestWall);
  state.counters["recv_longest_cpu_ms"] = Milliseconds(receiving.longestCpu);
  state.counters["recv_over_budget"] = receiving.overBudget;
  state.counters["recv_over_period"] = receiving.overPeriod;
  state.counters["ticks"] = sending.ticks + receiving.ticks;
  if (!complete) state.SkipWithError("a transfer did not finish");
}

BENCHMARK(BM_DccSend1GiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
