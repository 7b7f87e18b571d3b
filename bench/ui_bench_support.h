// What the desktop benchmarks share: the loopback server, the program's own objects set up as
// app/main.cpp sets them up (with its settings file in a private directory), and the process's
// resident memory.
#pragma once

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "bench/loopback_server.h"
#include "commands/client_context.h"
#include "core/session.h"
#include "core/settings/settings_file.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/tcp_socket.h"
#include "tests/support/temp_dir.h"
#include "ui/frame/irc_frame.h"
#include "ui/irc_application.h"

namespace zelko::bench {

// The greeting of a server that welcomes "bob" and confirms his joins.
inline std::string Welcome(const std::vector<std::string>& channels) {
  std::string lines = ":bench.server 001 bob :Welcome to the bench network bob\r\n";
  for (const std::string& channel : channels) lines += ":bob!bob@host JOIN :" + channel + "\r\n";
  return lines;
}

// The program's objects as app/main.cpp makes them (the application object
// is the caller's), over a settings file that points at `port`; logging
// and the history only when asked for, so that figures compare with those
// before them.
class Program {
 public:
  // `theme`: the theme setting's word ("classic", "dark").
  explicit Program(std::uint16_t port, bool logging = false, std::string_view theme = "classic",
                   bool history = false) {
    const SessionSettings settings{"127.0.0.1", std::to_string(port), "bob", "bob", "Bench"};
    std::ofstream(directory_ / kSettingsFileName, std::ios::binary)
        << EncodeSettingsRecord(settings);
    std::ofstream(directory_ / "ZELKO.CFG")
        << "logging = " << (logging ? "yes" : "no") << "\ntheme = " << theme << "\n"
        << "history = " << (history ? "yes" : "no") << "\n";
    frame = std::make_unique<TIrcFrame>();
    context = std::make_unique<ClientContext>(*frame, connector, clock);
    context->dataDirectory = directory_.string();
    frame->Attach(*context);
  }
  ~Program() {
    if (context) {
      frame->ShutDown();
      frame->hide();
      SayFarewell(*context, std::chrono::milliseconds(100));
    }
    frame.reset();
    context.reset();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Where the program keeps its files (its logs in logs/ there).
  const std::filesystem::path& Directory() const { return directory_; }

  // Runs the application's event loop until `done` holds (looked at every
  // millisecond) or `limit` passes; false on the limit.
  static bool RunUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool met = false;
    // A loop of its own: the application's quit() would close the frame.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      met = done();
      if (met || std::chrono::steady_clock::now() > deadline) loop.quit();
    });
    poll.start(1);
    loop.exec();
    return met;
  }

  SystemClock clock;
  TcpConnector connector;
  std::unique_ptr<TIrcFrame> frame;
  std::unique_ptr<ClientContext> context;

 private:
  TempDir folder_{"zelko-bench"};
  std::filesystem::path directory_ = folder_.path;
};

// VmRSS of /proc/self/status, in bytes; 0 when it cannot be read.
inline double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

// The benchmarks run the desktop offscreen unless told otherwise.
inline void UseOffscreenPlatform() { ::setenv("QT_QPA_PLATFORM", "offscreen", 0); }

// The main of a desktop benchmark: offscreen, one application object for
// every benchmark of the program.
inline int RunDesktopBenchmarks(int argc, char** argv) {
  IgnoreSigpipe();
  UseOffscreenPlatform();
  benchmark::Initialize(&argc, argv);
  TIrcApplication application(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zelko::bench
