// The client under test: the real core and commands over a real socket, with
// the recording window layer in place of the windows. The test drives its
// timer by hand.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/client_context.h"
#include "core/connection/connection.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "tests/support/recording_desktop.h"

#include "tests/support/temp_dir.h"

namespace zelko {

class CoreClient {
 public:
  static constexpr std::chrono::milliseconds kWait{5000};

  // Settings for 127.0.0.1:port as `nick`; no pacing unless a test asks for it.
  CoreClient(std::string_view nick, std::uint16_t port, Pacing pacing = Pacing::Unlimited(),
             const Clock* clock = nullptr);
  ~CoreClient();
  CoreClient(const CoreClient&) = delete;
  CoreClient& operator=(const CoreClient&) = delete;

  // Opens the server window, which makes the first connection attempt.
  void Start();
  // One timer tick.
  void Tick();
  // Ticks (about every millisecond) until `done` holds; false after `wait`.
  bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds wait = kWait);
  // Ticks until the window (nullptr: the server window; else by entry name)
  // shows a line containing `needle`.
  bool TickUntilShown(std::string_view window, std::string_view needle,
                      std::chrono::milliseconds wait = kWait);
  // Ticks until the server has welcomed the client.
  bool TickUntilWelcomed(std::chrono::milliseconds wait = kWait);
  // The user types `line` into the window (empty: the server window).
  void Type(std::string_view window, std::string_view line);

  RecordingView* Server() const { return desktop.ServerWindow(); }
  RecordingView* Window(std::string_view name) const {
    return name.empty() ? desktop.ServerWindow() : desktop.Window(name);
  }
  bool Shows(std::string_view window, std::string_view needle) const;
  bool Connected() const { return context.session.connected; }
  // Every line given to SendLine, with its terminator, in order.
  const std::vector<std::string>& Sent() const { return sent_; }
  // Where the client keeps its files (ZELKO.INI, AUTOEXEC.IRC ...).
  const std::string& Directory() const { return directory_; }

  RecordingDesktop desktop;
  TcpConnector connector;
  SystemClock systemClock;
  ClientContext context;

 private:
  TempDir folder_{"zelko-client"};
  std::string directory_ = folder_.path;
  std::vector<std::string> sent_;
};

}  // namespace zelko
