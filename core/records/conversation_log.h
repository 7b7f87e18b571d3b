// The logs of the conversation windows: every line a window shows is
// appended, with the local date and time, to LOG_FOLDER/NETWORK/NAME.log
// (core/records/log_names.h), in UTF-8, between a session start and a session end
// line. The writing itself happens in the background (platform/log_writer.h);
// here a line costs a short copy. A log that cannot be written is told once
// in its window ("[CLIENT] Cannot write log FILE: reason") and the
// conversation goes on.
//
// The network's name usually arrives after the first lines of a session
// (005 NETWORK=): until it is known, or registration has ended without it,
// lines wait in memory so that they land in the network's folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/view.h"
#include "core/window_table.h"
#include "platform/clock.h"
#include "protocol/message_tags.h"
#include "protocol/server_features.h"

namespace zelko {

class LogWriter;

inline constexpr std::string_view kSessionStartText = "--- Session start";
inline constexpr std::string_view kSessionEndText = "--- Session end";
inline constexpr std::string_view kCannotWriteLogText = "[CLIENT] Cannot write log ";

class ConversationLog final : public OutputTap {
 public:
  // Lines held while the network's name is unknown, at most.
  static constexpr std::size_t kMaxHeldLines = 2000;
  static constexpr std::chrono::milliseconds kEndBudget{3000};

  ConversationLog(const Clock& clock, const WindowTable& windows);
  ~ConversationLog() override;
  ConversationLog(const ConversationLog&) = delete;
  ConversationLog& operator=(const ConversationLog&) = delete;

  // Turning logging off ends every window's session; `folder` applies to
  // files opened from now on. A log holds a line's plain text unless it
  // keeps its formatting codes.
  void Configure(bool enabled, std::string folder, bool keepFormatting = false);
  // The server time of the line being routed (nullptr: none ever): a line
  // is stamped with the time it was said, a bouncer's playback too.
  void FollowLineTime(const std::optional<ServerTime>* lineTime) { lineTime_ = lineTime; }
  bool Enabled() const { return enabled_; }
  // The network the windows' lines belong to; empty while still unknown.
  // Kept whether logging is on or off (the history uses it too).
  const std::string& Network() const { return network_; }

  // A connection attempt to `host`: a host other than the last one's names
  // a network still to be learned. The attempt's first NETWORK= holds for
  // the whole connection.
  void Connecting(std::string_view host);
  // The server's 005 features after a change; a NETWORK= name settles where
  // the logs go.
  void FeaturesChanged(const ServerFeatures& features);
  // Registration is over (end of the message of the day) or the connection
  // ended: the host stands for the network if the server named none.
  void Settle();
  // Where a network's folder name comes from the name learned (NETWORK= or
  // the host): none keeps it; a network of the list names its own folder
  // and keeps it apart from the others'.
  void SetFolderRule(std::function<std::string(std::string_view learned)> rule) {
    folderRule_ = std::move(rule);
  }
  // The folder the logs go to now (empty while unsettled).
  const std::string& NetworkFolder() const { return network_; }

  void LineShown(ConversationView& window, std::string_view text) override;
  // The window has left the table: its session ends.
  void WindowGone(const ConversationView& window);
  // Hands the lines of this tick to the writer, and shows what it could not
  // write in the windows concerned; called on every tick.
  void ReportFailures();
  // Writes everything handed over; false when `budget` was not enough.
  bool Flush(std::chrono::milliseconds budget);
  // Session end lines for every window, and everything written (bounded).
  void EndAll();

  // The file a window's lines go to (empty while held or off), for tests.
  std::string FileOf(const ConversationView& window) const;

 private:
  // What is known of a window from its first line on: nothing here is
  // looked up in the window afterwards, which may have gone.
  struct WindowLog {
    std::string name;  // empty: the server window
    int file = 0;      // 0: not opened
    std::string path;
    std::string network;  // the network the file belongs to
  };
  struct HeldLine {
    const ConversationView* window;  // a key of logs_, never followed
    std::string text;                // stamped and ended
  };

  std::string_view Stamp();
  void Write(WindowLog& log, std::string_view stamped);
  // Lines go to the writer in batches, one for each file (one lock and one
  // write for many lines, however the lines of windows alternate): the
  // batches are handed over when they are large, and on every tick
  // (ReportFailures).
  void AppendTo(int file, std::string_view text);
  void HandOver();
  void Open(WindowLog& log, std::string_view stamp);
  void End(WindowLog& log);
  void ReleaseHeld();
  std::string NameOf(const ConversationView& window) const;
  LogWriter& Writer();

  const Clock& clock_;
  const WindowTable& windows_;
  std::unique_ptr<LogWriter> writer_;  // made at the first line
  bool enabled_ = false;
  bool keepFormatting_ = false;
  const std::optional<ServerTime>* lineTime_ = nullptr;
  std::string folder_;
  std::string host_;
  std::string network_;        // settled name; empty while unsettled
  bool networkNamed_ = false;  // this connection's server has named it
  std::function<std::string(std::string_view)> folderRule_;
  CaseMapping caseMapping_ = CaseMapping::Rfc1459;
  std::unordered_map<const ConversationView*, WindowLog> logs_;
  std::vector<HeldLine> held_;
  struct Batch {
    int file = 0;
    std::string bytes;
  };
  std::vector<Batch> batches_;  // one for each open file that was written to
  std::size_t lastBatch_ = 0;   // the one the last line went to
  std::size_t batchedBytes_ = 0;
  std::string line_;  // the line being made, kept for its room
  // The stamp text, good until the clock passes stampUntil_.
  std::string stamp_;
  Clock::TimePoint stampUntil_{};
  bool stampValid_ = false;
};

}  // namespace zelko
