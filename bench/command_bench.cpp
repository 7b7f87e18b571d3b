// ExecuteCommand over a mix of typed lines: messages, joins, actions, an
// alias and commands the client passes on unknown. Lines go to a sender that
// drops them, so the figure is the interpreter's own.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "commands/execute_command.h"
#include "tests/unit/commands/command_fixture.h"

namespace zelko {
namespace {

class NullSender final : public LineSender {
 public:
  bool SendLine(std::string_view, SendKind) override { return true; }
};

constexpr std::array<std::string_view, 10> kMix{
    "/msg #chan hello there, how is everyone today?",
    "/msg bob are you around?",
    "/j #zelko",
    "/me #chan waves at everybody",
    "/wave",
    "/notice bob ping me later",
    "/whois somebody",
    "/mode #chan +o alice",
    "PRIVMSG #chan :a line typed raw in the server window",
    "/ctcp bob version",
};

void BM_ExecuteCommandMix(benchmark::State& state) {
  CommandFixture f;
  NullSender sender;
  f.context.sender = &sender;
  f.context.aliases.DefineAlias("j", "JOIN");
  f.context.aliases.DefineAlias("wave", "ME #chan waves");
  f.context.aliases.DefineAlias("ws", "WHOIS");
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExecuteCommand(f.context, kMix[next]));
    next = next + 1 == kMix.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteCommandMix);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
