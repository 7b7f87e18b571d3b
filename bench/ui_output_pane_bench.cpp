// Lines appended per second to a full output pane (one that already holds
// its 32,767 characters, so every line trims the oldest), shown in a window
// on the offscreen platform. A batch is one timer tick's lines: the lines go
// in as the windows write them (the text, then CR LF), then the pane is
// brought up to date and painted once, as the event loop does after a tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <string>
#include <vector>

#include "bench/ui_bench_support.h"
#include "ui/irc_application.h"
#include "ui/pane/output_pane.h"

namespace zelko {
namespace {

// Channel messages as the channel window shows them, of varied length.
std::vector<std::string> SampleLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    lines.push_back("<alice> message number " + std::to_string(i) + " of the burst, with " +
                    std::string(static_cast<std::size_t>(i % 60), 'w') + " a few words");
  }
  return lines;
}

void BM_AppendToFullPane(benchmark::State& state) {
  static const std::vector<std::string> lines = SampleLines();
  const auto batch = static_cast<std::size_t>(state.range(0));
  TOutputPane pane(nullptr);
  pane.resize(600, 400);
  pane.show();
  std::size_t next = 0;
  auto append = [&] {
    pane.AppendOutput(lines[next]);
    pane.AppendOutput("\r\n");
    next = (next + 1) % lines.size();
  };
  while (pane.Text().Length() + 200 < kMaxPaneText) append();
  QApplication::processEvents();
  for (auto _ : state) {
    for (std::size_t k = 0; k < batch; ++k) append();
    QApplication::processEvents();  // the queued relayout, then the paint
  }
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * batch), benchmark::Counter::kIsRate);
  state.counters["pane_chars"] = static_cast<double>(pane.Text().Length());
}

// One line per tick (a quiet channel) up to a tick's worth of a burst.
BENCHMARK(BM_AppendToFullPane)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Channel talk as people write it today: 30 % of the lines with colour or
// bold codes, 10 % with a link, lengths from a few words to three rows of an
// 80-column pane.
std::vector<std::string> MixedLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    std::string line = "<nick" + std::to_string(i % 37) + "> message " + std::to_string(i) +
                       " of the burst " + std::string(static_cast<std::size_t>(i * 7 % 150), 'w') +
                       " and a few more words";
    if (i % 10 < 3) {
      line.insert(line.find('>') + 2,
                  i % 2 ? "\002bold\x02 and " : "\00304,12red on blue\x03 and ");
    }
    if (i % 10 == 5) line += " see https://example.com/path/" + std::to_string(i) + "?q=a_(b)";
    lines.push_back(line);
  }
  return lines;
}

// The mix above into a pane 80 columns wide whose scrollback is full, 100
// lines a tick; the pane stamps and wraps each line as it comes.
void BM_AppendMixToFullPane(benchmark::State& state) {
  static const std::vector<std::string> lines = MixedLines();
  const auto batch = static_cast<std::size_t>(state.range(0));
  TOutputPane pane(nullptr);
  const int columns = 80 * pane.fontMetrics().horizontalAdvance(QString(80, u'x')) / 80;
  pane.resize(columns + pane.verticalScrollBar()->sizeHint().width() + 8, 400);
  pane.show();
  std::size_t next = 0;
  auto append = [&] {
    pane.AppendOutput(lines[next]);
    pane.AppendOutput("\r\n");
    next = (next + 1) % lines.size();
  };
  for (int k = 0; k < 12000; ++k) append();
  QApplication::processEvents();
  for (auto _ : state) {
    for (std::size_t k = 0; k < batch; ++k) append();
    QApplication::processEvents();
  }
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * batch), benchmark::Counter::kIsRate);
  state.counters["pane_lines"] = static_cast<double>(pane.Text().LineCount());
}
BENCHMARK(BM_AppendMixToFullPane)->Arg(100)->Unit(benchmark::kMicrosecond);

// The text side alone: appending and trimming in a pane that is not shown,
// with the relayout the event loop would run once per 1000 lines.
void BM_AppendAndTrimOnly(benchmark::State& state) {
  static const std::vector<std::string> lines = SampleLines();
  TOutputPane pane(nullptr);
  pane.resize(600, 400);
  std::size_t next = 0;
  for (auto _ : state) {
    pane.AppendOutput(lines[next]);
    pane.AppendOutput("\r\n");
    if (++next == lines.size()) {
      next = 0;
      QApplication::processEvents();
    }
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pane_chars"] = static_cast<double>(pane.Text().Length());
}
BENCHMARK(BM_AppendAndTrimOnly);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
