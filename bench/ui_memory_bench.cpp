// Resident memory of the whole program on the offscreen platform with 20
// channel windows whose output panes are full: a loopback server confirms 20
// JOINs, then sends each channel 10,000 messages (a pane keeps its last
// 10,000 lines), then "PING :done". Once the PONG is out and every window
// has been painted, VmRSS is read from /proc/self/status (and, for
// comparison, once with only the application object made).
#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "bench/ui_bench_support.h"
#include "core/windows.h"
#include "ui/irc_application.h"
#include "ui/irc_window.h"
#include "ui/output_pane.h"

namespace zelko {
namespace {

constexpr int kChannels = 20;
constexpr int kLinesPerChannel = 10000;

std::vector<std::string> Channels() {
  std::vector<std::string> names;
  for (int c = 0; c < kChannels; ++c) names.push_back("#channel" + std::to_string(c));
  return names;
}

std::string Messages(const std::vector<std::string>& channels) {
  std::string lines;
  for (int i = 0; i < kLinesPerChannel; ++i) {
    for (const std::string& channel : channels) {
      lines += ":alice!alice@host.example PRIVMSG " + channel + " :message " +
               std::to_string(i) + " to " + channel + ", a line of ordinary length\r\n";
    }
  }
  return lines;
}

void BM_ResidentWithTwentyFullChannels(benchmark::State& state) {
  const std::vector<std::string> channels = Channels();
  const double before = bench::ResidentBytes();
  for (auto _ : state) {
    std::atomic<bool> drained = false;
    bench::LoopbackServer server([&channels, &drained](bench::Peer& peer) {
      if (!peer.WaitFor("USER ")) return;
      peer.Send(bench::Welcome(channels));
      peer.Send(Messages(channels) + "PING :done\r\n");
      drained = peer.WaitFor("PONG :done");
      peer.WaitFor("QUIT ");  // open until the windows have been looked at
    });
    bench::Program program(server.Port());
    if (!program.frame->SetUp()) {
      state.SkipWithError("the frame did not start");
      break;
    }
    if (!bench::Program::RunUntil([&] { return drained || server.Done(); })) {
      state.SkipWithError("the messages were not drained");
      break;
    }
    // Every window shown and painted, as when the person looks at each.
    std::size_t shortest = SIZE_MAX;
    int windows = 0;
    for (const std::string& channel : channels) {
      const std::optional<int> k = program.context->windows.FindEntryByName(channel, 2);
      auto* window = k ? dynamic_cast<TIrcWindow*>(program.context->windows.Entry(*k).window)
                       : nullptr;
      if (!window) continue;
      ++windows;
      program.frame->WindowArea()->setActiveSubWindow(window);
      window->OutputPane()->repaint();
      shortest = std::min(shortest, window->OutputPane()->Text().LineCount() - 1);
    }
    QApplication::processEvents();
    if (windows != kChannels || shortest < static_cast<std::size_t>(kLinesPerChannel)) {
      state.SkipWithError("not every channel window is open with a full pane");
      break;
    }
    const double resident = bench::ResidentBytes();
    state.counters["VmRSS_MB"] = resident / (1024 * 1024);
    state.counters["VmRSS_application_only_MB"] = before / (1024 * 1024);
    state.counters["shortest_pane_lines"] = static_cast<double>(shortest);
  }
}

BENCHMARK(BM_ResidentWithTwentyFullChannels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
