// Writes the history in the background: the window thread only hands lines
// over (a short lock), and a thread of its own stores them once a second,
// or sooner when many wait, each time in one transaction — so a kill loses
// at most the last second of lines.
//
// What goes wrong comes back as notes for the window thread to show: a
// damaged store moved aside (and a new one made), storing paused (a full
// disk, a store that cannot be written or has become a folder) and resumed,
// a store deleted while in use made again, another client writing the
// same store (each keeps its lines; SQLite takes turns between them). While paused the lines wait
// (up to kMaxWaitingLines) and are tried again every kRetryPeriod.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/records/history_batch.h"

namespace zelko {

struct HistoryNote {
  // Shared: another client (a process of its own) writes the store too.
  enum Kind { MovedAside, Paused, Resumed, MadeAgain, Dropped, Shared };
  Kind kind = Paused;
  std::string path;    // the store, or where a damaged one went
  std::string reason;  // SQLite's or the system's words
  bool operator==(const HistoryNote&) const = default;
};

// The note in words: a "[CLIENT]" line, or for a store moved aside the
// text of its box.
std::string HistoryNoteText(const HistoryNote& note);

class HistoryWriter {
 public:
  static constexpr std::chrono::milliseconds kFlushPeriod{1000};
  static constexpr std::chrono::milliseconds kRetryPeriod{5000};
  static constexpr std::size_t kWakeLines = 20000;
  static constexpr std::size_t kMaxWaitingLines = 200000;
  static constexpr std::chrono::milliseconds kStopBudget{3000};
  static constexpr std::size_t kSpareBatches = 8;

  explicit HistoryWriter(std::string path);
  // Stores what waits (within kStopBudget) and ends the thread.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  // Takes the lines (one hand-over: one short lock), leaving `lines` empty
  // (with the room of a batch stored before, when there is one). The
  // hand-over's number: once Done() reaches it, they are stored.
  std::uint64_t Add(HistoryBatch& lines);
  std::uint64_t Done() const;
  // Done after the lines handed over before.
  void ClearWindow(std::string network, std::string window);
  void ClearAll();
  void RemoveBefore(std::int64_t timeMs);
  // Stores everything handed over; false when `budget` was not enough.
  bool Flush(std::chrono::milliseconds budget);
  std::vector<HistoryNote> TakeNotes();
  const std::string& Path() const { return path_; }

  struct Shared;  // between the caller and the thread

 private:
  std::string path_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace zelko
