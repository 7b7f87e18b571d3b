// The session recorder: the live session written as a zelko-replay script,
// so that `zelko-replay < FILE` goes through the same events (what the
// windows show, open and close, what is sent) as the user's session did.
//
//   @settings host=H port=P nick=N login=L realname=R   the settings it began with
//   < TEXT          a line the server sent     <raw TEXT  its last, unfinished line
//   > WINDOW TEXT   a line the user typed      ! WINDOW ID [ANSWER]  a command
//   close WINDOW    the user closed a window   eof    the server closed
//   refuse          a connection attempt failed
//   tick [N]        time passed: N ticks of 10 ms
//
// Passwords are masked (protocol/secret_mask.h) and the file begins with a
// comment that says so. It is written in the background like the logs.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/command_id.h"
#include "core/view.h"
#include "core/window_table.h"
#include "platform/clock.h"

namespace zelko {

class LogWriter;
struct SessionSettings;

inline constexpr std::string_view kCannotWriteRecordingText = "[CLIENT] Cannot write recording ";
inline constexpr std::string_view kSettingsDirective = "@settings";

// "@settings host=H port=P nick=N login=L realname=R", the values escaped
// as window names (a space is \x20), and back; nothing when malformed.
std::string SettingsLine(const SessionSettings& settings);
std::optional<SessionSettings> ReadSettingsLine(std::string_view line);

class SessionRecorder {
 public:
  static constexpr std::chrono::milliseconds kTick{10};

  SessionRecorder(const Clock& clock, const WindowTable& windows);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Starts a new recording in `path` (replaced). `fromStart`: before the
  // first connection, so that the script replays from its beginning.
  // Returns why the file cannot be written; empty when recording.
  std::string Start(const std::string& path, const SessionSettings& settings, bool fromStart);
  // Everything written; the file is closed.
  void Stop();
  bool Recording() const { return writer_ != nullptr; }
  const std::string& Path() const { return path_; }

  // A line the server sent; `whole` when its line end came.
  void Received(std::string_view line, bool whole);
  void Typed(const ConversationView& window, std::string_view text);
  // A command chosen in the window labelled `window` (WindowLabel, taken
  // before the command ran: it may close the window), and the answer its
  // prompt got.
  void Command(std::string_view window, CommandId id, const std::optional<std::string>& answer);
  // "*" for the server window (or none), else the window's entry name escaped.
  std::string WindowLabel(const ConversationView* window) const;
  void Closed(const ConversationView& window);
  void Refused();
  void Ended();
  // Why the file could not be written since the last call (once), or empty.
  std::string TakeFailure();
  // A timer tick begins. The ticks the replay runs are as many as the
  // session had, and at least as many as the time that passed holds (10 ms
  // each): what happened in a tick of its own there does in the replay too.
  void TickStarted() { ++liveTicks_; }

 private:
  void Write(std::string line);
  void Elapse(bool ownTick);
  void ReplayTicked() { replayClock_ += kTick; }
  std::string NameOf(const ConversationView& window) const;

  const Clock& clock_;
  const WindowTable& windows_;
  std::unique_ptr<LogWriter> writer_;
  int file_ = 0;
  std::string path_;
  // Where the replay's clock will stand after what is written so far.
  Clock::TimePoint replayClock_{};
  long long liveTicks_ = 0;
  long long eventTick_ = 0;  // the live tick of the last event written
  bool failed_ = false;
};

}  // namespace zelko
