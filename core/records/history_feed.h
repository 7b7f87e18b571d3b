// Feeds the history with every line a conversation window shows, as the
// logs are fed: the line's network is the logs' (core/records/conversation_log.h),
// held in memory until it is known; its time is the server's when the line
// carried one, and its msgid goes with it. Lines go to the writer
// (core/records/history_writer.h) once a tick. The same place reads a
// window's backlog and clears the history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/records/history_batch.h"
#include "core/records/history_line.h"
#include "core/records/history_query.h"
#include "core/view.h"
#include "core/window_table.h"
#include "protocol/message_tags.h"

namespace zelko {

class ConversationLog;
class HistoryWriter;
class HistoryStore;
struct HistoryNote;

// A backlog line begins so (drawn in grey; the window layer knows it as
// earlier text, which calls nobody), and under the backlog a line says
// "— earlier —".
inline constexpr std::string_view kEarlierLinePrefix =
    "\x0f\x03"
    "14";
inline constexpr std::string_view kEarlierMark =
    "\x0f\x03"
    "14\xe2\x80\x94 earlier \xe2\x80\x94";

class HistoryFeed {
 public:
  static constexpr std::size_t kMaxHeldLines = 2000;
  static constexpr std::size_t kHandOverLines = 1000;
  static constexpr std::chrono::milliseconds kEndBudget{3000};

  // `lineTime` and `lineMsgid` are those of the line being routed.
  HistoryFeed(const WindowTable& windows, const ConversationLog& log,
              const std::optional<ServerTime>& lineTime, const std::string& lineMsgid);
  ~HistoryFeed();
  HistoryFeed(const HistoryFeed&) = delete;
  HistoryFeed& operator=(const HistoryFeed&) = delete;

  // Off: nothing more is stored (what waits is still written). `path` is the
  // store's, used from the next line on.
  void Configure(bool enabled, std::string path);
  bool Enabled() const { return enabled_; }
  // Lines go through `owner`'s writer while both keep one path: the
  // networks of a run share one connection writing the store instead of
  // contending for its lock. `owner` outlives this feed.
  void ShareWriterOf(HistoryFeed& owner) { owner_ = &owner; }

  void LineShown(const ConversationView& window, std::string_view text);
  void WindowGone(const ConversationView& window);
  // Hands this tick's lines to the writer; what went wrong since.
  std::vector<HistoryNote> Tick();
  // Everything handed over and stored (bounded).
  bool Flush(std::chrono::milliseconds budget);

  // The last `count` lines of a window on the logs' network, oldest first,
  // with ids below `beforeId` (0: the newest); lines still on their way to
  // the store are stored first.
  std::vector<HistoryLine> Backlog(std::string_view window, int count, std::int64_t beforeId);
  // The first `limit` matches of the query, newest first; and `count`
  // lines around the line `id`, in its window, oldest first. What waits to
  // be stored is stored first.
  std::vector<HistoryLine> Search(const HistoryQuery& query, int limit);
  std::vector<HistoryLine> Around(std::int64_t id, int count);
  // The first stored line a window shows (its backlog's first), for the
  // pages above it; 0: none.
  void NoteEarliestShown(const ConversationView& window, std::int64_t id);
  std::int64_t EarliestShown(const ConversationView& window) const;
  // Lines stored by this run have ids from this one on (read when the store
  // is first configured; 0: unknown).
  std::int64_t FirstIdOfThisRun() const { return firstIdOfRun_; }
  bool ServerBacklogShown() const { return serverBacklogShown_; }
  void NoteServerBacklogShown() { serverBacklogShown_ = true; }
  void ClearWindow(std::string_view window);
  void ClearAll();
  void RemoveBefore(std::int64_t timeMs);
  const std::string& Path() const { return path_; }

 private:
  // What is known of a window from its first line: its name, and the
  // hand-over that carries its last line (kPending: not handed over yet).
  struct WindowState {
    std::string name;  // UTF-8
    std::uint64_t lastJob = 0;
  };
  static constexpr std::uint64_t kPending = UINT64_MAX;
  WindowState& StateOf(const ConversationView& window);
  void Handed(std::uint64_t job);
  HistoryStore* Reader();
  void Release();
  void HandOver();
  void HandOverAll();
  HistoryWriter& Writer();
  // The writer lines went to; nullptr when none was made yet.
  HistoryWriter* CurrentWriter() const;

  const WindowTable& table_;
  const ConversationLog& log_;
  const std::optional<ServerTime>& lineTime_;
  const std::string& lineMsgid_;
  bool enabled_ = false;
  std::string path_;
  std::unique_ptr<HistoryWriter> writer_;
  HistoryFeed* owner_ = nullptr;
  std::unique_ptr<HistoryStore> reader_;
  std::unordered_map<const ConversationView*, WindowState> windows_;
  const ConversationView* lastWindow_ = nullptr;  // never followed
  WindowState* lastState_ = nullptr;
  // Of windows gone, by name: the hand-over that carried their last line.
  std::unordered_map<std::string, std::uint64_t> goneJobs_;
  std::string network_, networkUtf8_;
  std::unordered_map<const ConversationView*, std::int64_t> earliestShown_;
  std::int64_t firstIdOfRun_ = 0;
  bool serverBacklogShown_ = false;
  HistoryBatch ready_;  // on the network known
  HistoryBatch held_;   // while the network is unknown
  // The time of lines without one of the server's: once a tick (a line's
  // time is its second).
  std::int64_t nowMs_ = 0;
};

}  // namespace zelko
