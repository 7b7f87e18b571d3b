// Start to first paint: each repetition starts a fresh process (this program
// again, with --first-paint-child) that builds the application object, the
// frame and the client context as app/main.cpp does, against a loopback
// server, and reports the moment the frame receives its first paint event.
// The figure runs from just before the process is spawned to that moment;
// the counters also give it from the child's main and from just before the
// application object is made.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "bench/ui_bench_support.h"
#include "ui/irc_application.h"

extern char** environ;

namespace zelko {
namespace {

constexpr const char* kChildFlag = "--first-paint-child";

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Notes the first paint event the watched widget receives.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QObject* watched) : watched_(watched) {}
  std::optional<std::int64_t> at;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == watched_ && event->type() == QEvent::Paint && !at) {
      at = MonotonicNanoseconds();
    }
    return false;
  }

 private:
  QObject* watched_;
};

// The child: prints "<main> <before application> <first paint>" in
// monotonic nanoseconds.
int RunChild(int argc, char** argv) {
  const std::int64_t mainAt = MonotonicNanoseconds();
  IgnoreSigpipe();
  bench::LoopbackServer server([](bench::Peer& peer) {
    if (!peer.WaitFor("USER ")) return;
    peer.Send(bench::Welcome({}));
    peer.WaitFor("QUIT ");
  });
  const std::int64_t applicationAt = MonotonicNanoseconds();
  TIrcApplication application(argc, argv);
  bench::Program program(server.Port());
  FirstPaint watcher(program.frame.get());
  program.frame->installEventFilter(&watcher);
  if (!program.frame->SetUp()) return 1;
  if (!watcher.at) bench::Program::RunUntil([&watcher] { return watcher.at.has_value(); });
  if (!watcher.at) return 1;
  std::printf("%lld %lld %lld\n", static_cast<long long>(mainAt),
              static_cast<long long>(applicationAt), static_cast<long long>(*watcher.at));
  std::fflush(stdout);
  return 0;
}

struct ChildTimes {
  std::int64_t spawned = 0, main = 0, application = 0, painted = 0;
};

// Spawns the child with its standard output on a pipe; nothing on failure.
std::optional<ChildTimes> TimeOneStart() {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  char self[] = "/proc/self/exe";
  char flag[64];
  std::snprintf(flag, sizeof flag, "%s", kChildFlag);
  char* args[] = {self, flag, nullptr};
  ChildTimes times;
  times.spawned = MonotonicNanoseconds();
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, self, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string report;
  char block[256];
  ssize_t n;
  while (spawned == 0 && (n = ::read(out[0], block, sizeof block)) > 0) {
    report.append(block, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  ::waitpid(child, &status, 0);
  long long mainAt = 0, applicationAt = 0, paintedAt = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(report.c_str(), "%lld %lld %lld", &mainAt, &applicationAt, &paintedAt) != 3) {
    return std::nullopt;
  }
  times.main = mainAt;
  times.application = applicationAt;
  times.painted = paintedAt;
  return times;
}

void BM_StartToFirstPaint(benchmark::State& state) {
  double fromMain = 0, fromApplication = 0;
  for (auto _ : state) {
    const std::optional<ChildTimes> times = TimeOneStart();
    if (!times) {
      state.SkipWithError("the child did not report a first paint");
      break;
    }
    state.SetIterationTime(static_cast<double>(times->painted - times->spawned) / 1e9);
    fromMain += static_cast<double>(times->painted - times->main) / 1e6;
    fromApplication += static_cast<double>(times->painted - times->application) / 1e6;
  }
  const double runs =
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["ms_from_main"] = fromMain / runs;
  state.counters["ms_from_application"] = fromApplication / runs;
}

BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) {
  zelko::bench::UseOffscreenPlatform();
  if (argc > 1 && std::strcmp(argv[1], zelko::kChildFlag) == 0) {
    return zelko::RunChild(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
