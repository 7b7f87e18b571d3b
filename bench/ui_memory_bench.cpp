// Resident memory of the whole program on the offscreen platform with 20
// channel windows whose output panes are full: a loopback server confirms 20
// JOINs, then sends each channel 10,000 messages (a pane keeps its last
// 10,000 lines), then "PING :done". Once the PONG is out and every window
// has been painted, VmRSS is read from /proc/self/status (and, for
// comparison, once with only the application object made). Once with
// messages of ordinary length, once with messages of 2.4 KB, which the
// panes' bytes bound before their lines do.
#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "bench/ui_bench_support.h"
#include "core/windows.h"
#include "ui/irc_application.h"
#include "ui/pane/output_pane.h"
#include "ui/windows/irc_window.h"

namespace zelko {
namespace {

constexpr int kChannels = 20;
constexpr int kLinesPerChannel = 10000;

std::vector<std::string> Channels() {
  std::vector<std::string> names;
  for (int c = 0; c < kChannels; ++c) names.push_back("#channel" + std::to_string(c));
  return names;
}

// Messages of ordinary length, or of `longText` bytes.
std::string Messages(const std::vector<std::string>& channels, std::size_t longText) {
  std::string lines;
  const std::string filler(longText, 'l');
  for (int i = 0; i < kLinesPerChannel; ++i) {
    for (const std::string& channel : channels) {
      lines += ":alice!alice@host.example PRIVMSG " + channel + " :message " + std::to_string(i) +
               " to " + channel + (longText > 0 ? " " + filler : ", a line of ordinary length") +
               "\r\n";
    }
  }
  return lines;
}

void BM_ResidentWithTwentyFullChannels(benchmark::State& state) {
  const std::vector<std::string> channels = Channels();
  const auto longText = static_cast<std::size_t>(state.range(0));
  const double before = bench::ResidentBytes();
  for (auto _ : state) {
    std::atomic<bool> drained = false;
    bench::LoopbackServer server([&channels, &drained, longText](bench::Peer& peer) {
      if (!peer.WaitFor("USER ")) return;
      peer.Send(bench::Welcome(channels));
      peer.Send(Messages(channels, longText) + "PING :done\r\n");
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
    std::size_t paneBytes = 0;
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
      paneBytes += window->OutputPane()->Text().Length();
    }
    QApplication::processEvents();
    // Long lines fill a pane's bytes first: it holds fewer, but still many.
    const std::size_t full = longText > 0 ? 1000 : static_cast<std::size_t>(kLinesPerChannel);
    if (windows != kChannels || shortest < full) {
      state.SkipWithError("not every channel window is open with a full pane");
      break;
    }
    const double resident = bench::ResidentBytes();
    state.counters["VmRSS_MB"] = resident / (1024 * 1024);
    state.counters["VmRSS_application_only_MB"] = before / (1024 * 1024);
    state.counters["shortest_pane_lines"] = static_cast<double>(shortest);
    state.counters["pane_text_MB"] = static_cast<double>(paneBytes) / (1024 * 1024);
  }
}

BENCHMARK(BM_ResidentWithTwentyFullChannels)
    ->ArgName("long_text")
    ->Arg(0)
    ->Arg(2400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
