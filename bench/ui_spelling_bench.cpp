// Spelling in the input line, a key at a time: a 2,000-character line of
// words (some misspelt, some nicks and links) is in the line, and each
// iteration types one more letter, so that the line is checked again and
// the underlines painted, as the event loop does after a key (argument 0:
// the same without spelling, for comparison). The first
// check of a line (every word new to the checker) is measured apart.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <string>
#include <vector>

#include "bench/ui_bench_support.h"
#include "platform/spell_checker.h"
#include "ui/display/spell_words.h"
#include "ui/windows/input_line.h"

namespace zelko {
namespace {

const std::vector<std::string> kEnglish = {"en_US"};

// Words of varied kinds, about 2,000 characters in all.
QString SampleLine() {
  static const char* const words[] = {"the",      "quick",   "brown",   "fox",  "jumps",
                                      "ovr",      "lazy",    "dogz",    "bob:", "https://x.org/a",
                                      "#channel", "receive", "recieve", "and",  "language"};
  QString line;
  for (int k = 0; line.size() < 2000; ++k) {
    line += QString::fromUtf8(words[k % std::size(words)]) + ' ';
  }
  return line.left(2000);
}

std::vector<std::string> Nicks() {
  std::vector<std::string> nicks;
  for (int k = 0; k < 500; ++k) nicks.push_back("member" + std::to_string(k));
  nicks.push_back("bob");
  return nicks;
}

void BM_KeystrokeInA2000CharacterLine(benchmark::State& state) {
  SpellChecker checker(kEnglish);
  if (!checker.Usable()) return state.SkipWithError("hunspell-en-us is not installed");
  const std::vector<std::string> nicks = Nicks();
  TInputLine input(nullptr);
  input.resize(900, 25);
  input.show();
  input.setText(SampleLine());
  // Argument 0: no spelling, the line edit's own cost.
  SpellChecker* used = state.range(0) ? &checker : nullptr;
  input.SetSpelling([used] { return used; }, [&nicks] { return nicks; });
  QApplication::processEvents();
  int typed = 0;
  for (auto _ : state) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, (++typed % 7) ? "a" : " ");
    QApplication::sendEvent(&input, &key);
    QApplication::processEvents();  // the repaint with the underlines
    if (input.text().size() > 2100) {
      state.PauseTiming();
      input.setText(SampleLine());
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
  state.counters["misspelt"] = static_cast<double>(input.Misspelt().size());
}

void BM_FirstCheckOfA2000CharacterLine(benchmark::State& state) {
  const QByteArray line = SampleLine().toUtf8();
  const std::vector<std::string> nicks = Nicks();
  for (auto _ : state) {
    state.PauseTiming();
    SpellChecker checker(kEnglish);
    state.ResumeTiming();
    int misspelt = 0;
    for (const WordSpan& word : WordsToCheck(line.toStdString(), nicks)) {
      misspelt += !checker.Correct(line.toStdString().substr(word.begin, word.end - word.begin));
    }
    benchmark::DoNotOptimize(misspelt);
  }
}

BENCHMARK(BM_KeystrokeInA2000CharacterLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstCheckOfA2000CharacterLine)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
