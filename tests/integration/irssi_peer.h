// Debian's irssi as the other person: run in a tmux session of its own, with
// a configuration written into a fresh temporary directory (connects to the
// given server, logs every query and DCC Chat, downloads into its own
// folder, never accepts a file by itself), typed at through tmux, stopped
// by its PID.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zelko {

class IrssiPeer {
 public:
  static constexpr const char* kIrssi = "/usr/bin/irssi";
  static constexpr const char* kTmux = "/usr/bin/tmux";

  IrssiPeer(std::string nick, std::uint16_t serverPort);
  ~IrssiPeer();
  IrssiPeer(const IrssiPeer&) = delete;
  IrssiPeer& operator=(const IrssiPeer&) = delete;

  // True once irssi is registered on the server; otherwise Problem() says why.
  bool Running() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  const std::string& Nick() const { return nick_; }
  // Types the line into irssi and presses Enter.
  void Type(std::string_view line);
  // What irssi's window shows now, and its log of a query or DCC Chat
  // ("=nick" for a DCC Chat).
  std::string Screen() const;
  // How often the text is on irssi's screen and in its scroll-back: a wait
  // for a new line waits for this to grow.
  std::size_t Count(std::string_view text) const;
  std::string Log(std::string_view target) const;
  // Where irssi saves received files, and a place for files it sends.
  std::string Downloads() const { return directory_ + "/downloads"; }
  std::string Outbox() const { return directory_ + "/outbox"; }
  // Waits (polling) until `done` holds; false after `wait`.
  static bool WaitFor(const std::function<bool()>& done,
                      std::chrono::milliseconds wait = std::chrono::seconds(10));

 private:
  bool WriteConfig(std::uint16_t serverPort);
  int Tmux(const std::vector<std::string>& args, std::string* output = nullptr) const;

  std::string nick_;
  TempDir folder_{"zelko-irssi"};
  std::string directory_ = folder_.path;
  std::string socket_;
  pid_t irssiPid_ = -1;
  pid_t tmuxPid_ = -1;
  std::string problem_;
};

}  // namespace zelko
