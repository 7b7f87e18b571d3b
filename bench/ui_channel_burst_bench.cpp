// The whole program on the offscreen platform draining a channel burst: a
// loopback server welcomes the client, confirms its JOIN of #bench (the
// channel window opens), writes 100,000 channel messages and then
// "PING :x". The figure is from the burst's first byte to the PONG, with the
// real frame, windows, receive loop and 10 ms timer, and the event loop
// painting as it goes. Beside the figure, the same burst per second of the
// client thread's own processor time (what a loaded machine leaves of it).
// Further: the burst from many different senders, and spread over 20
// channels with their logs written and without.
#include <pthread.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ui_bench_support.h"
#include "core/windows.h"
#include "ui/irc_application.h"
#include "ui/pane/output_pane.h"
#include "ui/windows/irc_window.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kLines = 100'000;

// The last message line of a log (before its session end line).
std::string ReadLastLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line, last, before;
  while (std::getline(in, line)) {
    before = last;
    last = line;
  }
  return before;
}

// Processor time of a thread, in seconds.
double ThreadSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The lines drained per second of the timed part.
void CountLines(benchmark::State& state) {
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// With the window's log written as the lines come (the log's size is a
// counter), or with the history kept; or without either; in the theme named.
void ChannelBurstIntoWindow(benchmark::State& state, bool logging, std::string_view theme,
                            bool history = false) {
  static const std::string burst = bench::ChannelMessageBurst(kLines);
  double logBytes = 0;
  double cpuSeconds = 0;
  clockid_t client{};
  pthread_getcpuclockid(pthread_self(), &client);
  for (auto _ : state) {
    double seconds = 0;
    std::atomic<bool> drained = false;
    bench::LoopbackServer server([&seconds, &drained, &cpuSeconds, client](bench::Peer& peer) {
      if (!peer.WaitFor("USER ")) return;
      peer.Send(bench::Welcome({"#bench"}) + "PING :ready\r\n");
      if (!peer.WaitFor("PONG :ready")) return;  // the channel window is open
      const auto start = SteadyClock::now();
      const double cpuStart = ThreadSeconds(client);
      peer.Send(burst);
      peer.Send("PING :x\r\n");
      if (peer.WaitFor("PONG :x")) {
        seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        cpuSeconds += ThreadSeconds(client) - cpuStart;
      }
      drained = true;
      peer.WaitFor("QUIT ");  // open until the client has been looked at
    });
    bench::Program program(server.Port(), logging, theme, history);
    if (!program.frame->SetUp()) {
      state.SkipWithError("the frame did not start");
      break;
    }
    if (!bench::Program::RunUntil([&] { return drained || server.Done(); }) || seconds == 0) {
      state.SkipWithError("the burst was not drained");
      break;
    }
    const std::optional<int> k = program.context->windows.FindEntryByName("#bench", 2);
    auto* window = k ? dynamic_cast<TIrcWindow*>(program.context->windows.Entry(*k).window)
                     : nullptr;
    const std::string last = "message number " + std::to_string(kLines - 1) + " ";
    if (!window || window->OutputPane()->Text().Bytes().find(last) == std::string::npos) {
      state.SkipWithError("the burst's last line is not in the channel window");
      break;
    }
    state.SetIterationTime(seconds);
    if (logging) {
      program.context->log.EndAll();  // written whole, outside the timed part
      const std::filesystem::path log = program.Directory() / "logs/127.0.0.1/#bench.log";
      std::error_code error;
      logBytes = static_cast<double>(std::filesystem::file_size(log, error));
      if (error || ReadLastLine(log).find(last) == std::string::npos) {
        state.SkipWithError("the log does not hold the burst");
        break;
      }
    }
  }
  if (logging) state.counters["log_bytes"] = logBytes;
  CountLines(state);
  if (cpuSeconds > 0) {
    state.counters["lines_per_client_cpu_second"] =
        static_cast<double>(kLines) * static_cast<double>(state.iterations()) / cpuSeconds;
  }
}

// Argument 1: with the window's log; 0: without.
void BM_ChannelBurstIntoWindow(benchmark::State& state) {
  ChannelBurstIntoWindow(state, state.range(0) != 0, "classic");
}

// Argument 1: with the history (no log); 0: without. In turns, in one run.
void BM_ChannelBurstIntoWindowHistory(benchmark::State& state) {
  ChannelBurstIntoWindow(state, false, "classic", state.range(0) != 0);
}

BENCHMARK(BM_ChannelBurstIntoWindow)
    ->ArgName("logging")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ChannelBurstIntoWindowHistory)
    ->ArgName("history")
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The same burst without a log in the classic theme (0) and the dark one (1).
void BM_ChannelBurstIntoWindowByTheme(benchmark::State& state) {
  ChannelBurstIntoWindow(state, false, state.range(0) ? "dark" : "classic");
  if (auto* application = qobject_cast<TIrcApplication*>(QCoreApplication::instance())) {
    application->UseTheme(Theme::Classic);  // for the benchmarks after it
  }
}

BENCHMARK(BM_ChannelBurstIntoWindowByTheme)
    ->ArgName("dark")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Message `i` of a burst from `senders` people in turn to `channels`
// channels (#bench0 ...) in turn.
std::string BurstLine(int i, int senders, int channels) {
  const std::string nick = "talker" + std::to_string(i % senders);
  return ":" + nick + "!" + nick + "@host.example PRIVMSG #bench" + std::to_string(i % channels) +
         " :message number " + std::to_string(i) + " of the burst, with a few words\r\n";
}

std::vector<std::string> ChannelNames(int channels) {
  std::vector<std::string> names;
  for (int c = 0; c < channels; ++c) names.push_back("#bench" + std::to_string(c));
  return names;
}

// What a burst took: the time from its first byte to the PONG after it,
// and in that time the processor time of the client's thread and of the
// whole process (the client, its log writer and the server's thread).
struct Drained {
  double seconds = 0, clientSeconds = 0, processSeconds = 0;
};

// The burst of `burst` into the channels; false (and the state told) when
// it was not drained whole.
bool DrainInto(benchmark::State& state, const std::string& burst,
               const std::vector<std::string>& channels, bool logging, Drained& took) {
  std::atomic<bool> drained = false;
  took = {};
  clockid_t client{};
  pthread_getcpuclockid(pthread_self(), &client);
  bench::LoopbackServer server([&](bench::Peer& peer) {
    if (!peer.WaitFor("USER ")) return;
    peer.Send(bench::Welcome(channels) + "PING :ready\r\n");
    if (!peer.WaitFor("PONG :ready")) return;  // the channel windows are open
    const auto start = SteadyClock::now();
    const double clientStart = ThreadSeconds(client);
    const double processStart = ThreadSeconds(CLOCK_PROCESS_CPUTIME_ID);
    peer.Send(burst);
    peer.Send("PING :x\r\n");
    if (peer.WaitFor("PONG :x")) {
      took.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
      took.clientSeconds = ThreadSeconds(client) - clientStart;
      took.processSeconds = ThreadSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    }
    drained = true;
    peer.WaitFor("QUIT ");
  });
  bench::Program program(server.Port(), logging);
  if (!program.frame->SetUp()) {
    state.SkipWithError("the frame did not start");
    return false;
  }
  if (!bench::Program::RunUntil([&] { return drained || server.Done(); }) || took.seconds == 0) {
    state.SkipWithError("the burst was not drained");
    return false;
  }
  const std::string& channel = channels.back();
  const std::optional<int> k = program.context->windows.FindEntryByName(channel, 2);
  auto* window = k ? dynamic_cast<TIrcWindow*>(program.context->windows.Entry(*k).window) : nullptr;
  const std::string last = "message number " + std::to_string(kLines - 1) + " ";
  if (!window || window->OutputPane()->Text().Bytes().find(last) == std::string::npos) {
    state.SkipWithError("the burst's last line is not in its channel window");
    return false;
  }
  if (logging) {
    program.context->log.EndAll();  // written whole, outside the timed part
    const std::filesystem::path log = program.Directory() / ("logs/127.0.0.1/" + channel + ".log");
    if (ReadLastLine(log).find(last) == std::string::npos) {
      state.SkipWithError("the log does not hold the burst");
      return false;
    }
  }
  return true;
}

// Argument: how many different people write the burst into #bench0; each
// new sender must cost no more than a known one.
// Runs the burst as the benchmark's iterations, with the lines per second
// of the client's and of the process's processor time beside the figure.
void DrainEach(benchmark::State& state, const std::string& burst,
               const std::vector<std::string>& channels, bool logging) {
  Drained total;
  for (auto _ : state) {
    Drained took;
    if (!DrainInto(state, burst, channels, logging, took)) break;
    state.SetIterationTime(took.seconds);
    total.clientSeconds += took.clientSeconds;
    total.processSeconds += took.processSeconds;
  }
  CountLines(state);
  const double lines = static_cast<double>(kLines) * static_cast<double>(state.iterations());
  if (total.clientSeconds > 0)
    state.counters["lines_per_client_cpu_second"] = lines / total.clientSeconds;
  if (total.processSeconds > 0) {
    state.counters["lines_per_process_cpu_second"] = lines / total.processSeconds;
  }
}

void BM_ChannelBurstFromSenders(benchmark::State& state) {
  const int senders = static_cast<int>(state.range(0));
  std::string burst;
  for (int i = 0; i < kLines; ++i) burst += BurstLine(i, senders, 1);
  DrainEach(state, burst, ChannelNames(1), false);
}

BENCHMARK(BM_ChannelBurstFromSenders)
    ->ArgName("senders")
    ->Arg(1)
    ->Arg(1'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The burst spread over 20 channels in turn (by 1,000 people), each
// channel's log written as the lines come (argument 1) or no logs (0).
void BM_ChannelBurstAcrossTwentyChannels(benchmark::State& state) {
  constexpr int kChannels = 20;
  const bool logging = state.range(0) != 0;
  std::string burst;
  for (int i = 0; i < kLines; ++i) burst += BurstLine(i, 1'000, kChannels);
  DrainEach(state, burst, ChannelNames(kChannels), logging);
}

BENCHMARK(BM_ChannelBurstAcrossTwentyChannels)
    ->ArgName("logging")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
