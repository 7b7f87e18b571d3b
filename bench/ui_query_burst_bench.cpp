// The whole program on the offscreen platform draining a burst of private
// messages: a loopback server welcomes the client, then writes 100,000
// private messages from 200 people in turn (200 query windows open, one at
// each person's first message) and "PING :x". The figure is from the burst's
// first byte to the PONG, with the real frame, windows, receive loop and
// 10 ms timer, and the event loop painting as it goes; beside it the
// resident memory once the burst is drained, with the 200 windows open. The
// server writes the burst in blocks as it makes them, so that the figure
// holds no copy of it. Beside the figure, the same burst per second of the
// client thread's own processor time (what a loaded machine leaves of it).
#include <pthread.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

#include "bench/ui_bench_support.h"
#include "core/windows.h"
#include "ui/irc_application.h"
#include "ui/pane/output_pane.h"
#include "ui/windows/irc_window.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kLines = 100'000;
constexpr int kNicks = 200;

// The query window of `nick` holds `text` in its pane.
bool QueryShows(ClientContext& context, const std::string& nick, const std::string& text) {
  const std::optional<int> k = context.windows.FindEntryByName(nick, 2);
  auto* window = k ? dynamic_cast<TIrcWindow*>(context.windows.Entry(*k).window) : nullptr;
  return window && window->Kind() == WindowKind::Query &&
         window->OutputPane()->Text().Bytes().find(text) != std::string::npos;
}

// Processor time of a thread, in seconds.
double ThreadSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_PrivateBurstIntoQueryWindows(benchmark::State& state) {
  double resident = 0;
  double cpuSeconds = 0;
  clockid_t client{};
  pthread_getcpuclockid(pthread_self(), &client);
  for (auto _ : state) {
    double seconds = 0;
    std::atomic<bool> drained = false;
    bench::LoopbackServer server([&seconds, &drained, &cpuSeconds, client](bench::Peer& peer) {
      if (!peer.WaitFor("USER ")) return;
      peer.Send(bench::Welcome({}) + "PING :ready\r\n");
      if (!peer.WaitFor("PONG :ready")) return;
      const auto start = SteadyClock::now();
      const double cpuStart = ThreadSeconds(client);
      std::string block;
      for (int i = 0; i < kLines; ++i) {
        block += bench::PrivateMessage(i, kNicks);
        if (block.size() >= 64 * 1024 || i == kLines - 1) {
          peer.Send(block);
          block.clear();
        }
      }
      peer.Send("PING :x\r\n");
      if (peer.WaitFor("PONG :x")) {
        seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        cpuSeconds += ThreadSeconds(client) - cpuStart;
      }
      drained = true;
      peer.WaitFor("QUIT ");  // open until the client has been looked at
    });
    bench::Program program(server.Port());
    if (!program.frame->SetUp()) {
      state.SkipWithError("the frame did not start");
      break;
    }
    if (!bench::Program::RunUntil([&] { return drained || server.Done(); }) || seconds == 0) {
      state.SkipWithError("the burst was not drained");
      break;
    }
    QApplication::processEvents();  // the last paint of the burst
    const int lastNick = (kLines - 1) % kNicks;
    const std::string last = "message number " + std::to_string(kLines - 1) + " ";
    if (program.context->windows.ConversationCount() != kNicks + 1 ||
        !QueryShows(*program.context, "talker" + std::to_string(lastNick), last)) {
      state.SkipWithError("the burst's last line is not in its query window");
      break;
    }
    resident = std::max(resident, bench::ResidentBytes());
    state.SetIterationTime(seconds);
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["VmRSS_MB"] = resident / (1024 * 1024);
  if (cpuSeconds > 0) {
    state.counters["lines_per_client_cpu_second"] =
        static_cast<double>(kLines) * static_cast<double>(state.iterations()) / cpuSeconds;
  }
}

BENCHMARK(BM_PrivateBurstIntoQueryWindows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
