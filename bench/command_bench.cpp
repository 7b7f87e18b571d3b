// ExecuteCommand over a mix of typed lines: messages, joins, actions, an
// alias and commands the client passes on unknown. Lines go to a sender that
// drops them, so the figure is the interpreter's own. And /load of a large
// alias file, whose records each replace an alias of the same name.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "commands/alias_list.h"
#include "commands/execute_command.h"
#include "tests/support/temp_dir.h"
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

// state.range(0) alias records, every name twice (the second record
// replaces the first).
std::vector<AliasEntry> AliasRecords(std::size_t records) {
  std::vector<AliasEntry> entries;
  for (std::size_t n = 0; n < records; ++n) {
    entries.push_back({"alias" + std::to_string(n % (records / 2)), "JOIN #c" + std::to_string(n)});
  }
  return entries;
}

void CountRecords(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["records/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}

// /load of a file as large as the client reads (20,480 records are 10 MB).
void BM_LoadAliases(benchmark::State& state) {
  TempDir dir;
  const std::string file = dir.File("ALIASES.IRC");
  WriteBytes(file, EncodeAliasFile(AliasRecords(static_cast<std::size_t>(state.range(0)))));
  for (auto _ : state) {
    AliasList list;
    list.LoadAliases(file);
    benchmark::DoNotOptimize(list.Empty());
  }
  CountRecords(state);
}
BENCHMARK(BM_LoadAliases)->Arg(20480)->Unit(benchmark::kMillisecond);

// The same definitions without the file, beyond the file's cap.
void BM_DefineAliases(benchmark::State& state) {
  const std::vector<AliasEntry> records = AliasRecords(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    AliasList list;
    for (const AliasEntry& record : records) list.DefineAlias(record.name, record.body);
    benchmark::DoNotOptimize(list.Empty());
  }
  CountRecords(state);
}
BENCHMARK(BM_DefineAliases)->Arg(20480)->Arg(204800)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
