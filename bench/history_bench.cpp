// The history's costs. A 100,000-line channel burst drained through the real
// receive loop with the history off and on, in the same run (the figure to
// compare is lines_per_second). Over a store of 1,000,000 lines of 80
// characters in 50 windows, made once at the start: the first 100 results
// of a search (a common word, a rare one, a phrase with a filter), the 200
// lines of a window's backlog, and the store's bytes a line, index included
// (bytes_per_line).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/burst_drain.h"
#include "core/records/history_store.h"
#include "platform/signals.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

constexpr int kBurstLines = 100'000;
constexpr int kStoreLines = 1'000'000;
// Each window gets 20,000 of the store's lines.
constexpr int kWindows = 50;

// The argument is 0 for history off and 1 for on. The burst is built once for all runs, and each
// round has a folder of its own, so no round adds to the database of another.
void BM_ChannelBurst(benchmark::State& state) {
  static const std::string burst = bench::ChannelMessageBurst(kBurstLines);
  const bool history = state.range(0) != 0;
  IgnoreSigpipe();
  for (auto _ : state) {
    TempDir dir("zelko-bench-history");
    // DrainOnce calls this before the client connects, so the history is set up before the first
    // line arrives.
    state.SetIterationTime(bench::DrainOnce(burst, bench::PlainPeer, false, [&](ClientContext& c) {
      c.options.history = history;
      c.history.Configure(history, dir.File("history.db"));
    }));
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(kBurstLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
// Off and on take turns, so a machine that slows down or speeds up during the run shows as a
// difference between equal arguments.
BENCHMARK(BM_ChannelBurst)
    ->ArgName("history")
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Words as people write them: a few common, most rare.
std::string Word(std::mt19937& random) {
  static const std::vector<std::string> common = {"the", "a",    "is", "to",  "and", "of",  "it",
                                                  "you", "that", "in", "for", "on",  "with"};
  std::uniform_int_distribution<int> pick(0, 99);
  // Four words in ten are common. The second draw, 0 to 99 modulo 13, favours the first nine
  // slightly: 8 chances in 100 each against 7 for the rest, so "the" is about 3.2% of all words.
  if (pick(random) < 40) return common[static_cast<std::size_t>(pick(random)) % common.size()];
  std::uniform_int_distribution<int> rare(0, 19999);
  const int n = rare(random);
  std::string word = "w";
  // The number in base 26, lowest digit first: 0 gives "w", 26 gives "wab", 27 gives "wbb". Each
  // begins with w, so none is the "needle" that is searched for.
  for (int k = n; k > 0; k /= 26) word += static_cast<char>('a' + k % 26);
  return word;
}

// The order of the members matters: the path needs the folder, and the store is destroyed before
// the folder that holds its file.
struct BigStore {
  TempDir dir{"zelko-bench-store"};
  std::string path = dir.File("history.db");
  HistoryStore store;
  double bytesPerLine = 0;

  BigStore() {
    store.Open(path, HistoryStore::Mode::Write);
    // A fixed seed, so that runs with the same library search the same text.
    std::mt19937 random(7);
    std::vector<HistoryLine> batch;
    for (int i = 0; i < kStoreLines; ++i) {
      HistoryLine line;
      line.network = "BenchNet";
      line.window = "#channel" + std::to_string(i % kWindows);
      line.timeMs = 1'700'000'000'000 + i * 1000LL;
      line.serverTime = true;
      line.kind = HistoryKind::Message;
      // As 200 is a multiple of 50, a nick keeps to one window: nick42 has 5,000 lines, all in
      // #channel42.
      line.nick = "nick" + std::to_string(i % 200);
      line.text = "<" + line.nick + "> ";
      while (line.text.size() < 80) line.text += Word(random) + " ";
      // The loop may overshoot by part of a word; the cut makes each line exactly 80 characters.
      line.text.resize(80);
      // Ten lines get the rare word, at 0, 100,000 and so on, all in #channel0. The replacement is
      // 12 characters for 12, so the length stays 80.
      if (i % 100'000 == 0) line.text.replace(line.text.size() - 12, 12, " needle here");
      line.msgid = "msg" + std::to_string(i);
      batch.push_back(std::move(line));
      if (batch.size() == 5000) {
        store.Add(batch);
        batch.clear();
      }
    }
    // Adds what is left of a batch; with 1,000,000 lines in batches of 5,000 that is nothing, but
    // another kStoreLines may leave some.
    store.Add(batch);
    store.Close();
    std::int64_t bytes = 0;
    // Measured after Close. SQLite's write-ahead log counts too if it is still there; a missing
    // file adds nothing.
    for (const char* suffix : {"", "-wal"}) {
      struct stat st {};
      if (::stat((path + suffix).c_str(), &st) == 0) bytes += st.st_size;
    }
    bytesPerLine = static_cast<double>(bytes) / kStoreLines;
    store.Open(path, HistoryStore::Mode::Read);
  }
};

// The first call builds the store, which takes long, so callers must fetch it before their timed
// loop.
BigStore& Store() {
  static BigStore store;
  return store;
}

// The query is read once, outside the timing. At most 100 results are asked for: "needle" can find
// only its ten lines, so the results counter tells whether a search reached the limit.
void Search(benchmark::State& state, const char* text) {
  BigStore& big = Store();
  const HistoryQuery query = ReadHistoryQuery(text);
  std::size_t found = 0;
  for (auto _ : state) {
    SqlError error;
    found = big.store.Search(query, 100, false, error).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["results"] = static_cast<double>(found);
  state.counters["bytes_per_line"] = big.bytesPerLine;
}

void BM_SearchCommonWord(benchmark::State& state) { Search(state, "the"); }
void BM_SearchRareWord(benchmark::State& state) { Search(state, "needle"); }
void BM_SearchPhraseInWindow(benchmark::State& state) { Search(state, "\"the a\" in:#channel7"); }
void BM_SearchNickOnly(benchmark::State& state) { Search(state, "nick:nick42"); }

void BM_Backlog200(benchmark::State& state) {
  BigStore& big = Store();
  std::size_t lines = 0;
  for (auto _ : state) {
    SqlError error;
    // Asks for 200 of the 20,000 lines this window holds.
    lines = big.store.Backlog("BenchNet", "#channel13", 200, 0, error).size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_SearchCommonWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchRareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPhraseInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNickOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backlog200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
