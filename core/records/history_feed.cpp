#include "core/records/history_feed.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/records/conversation_log.h"
#include "core/records/history_store.h"
#include "core/records/history_writer.h"
#include "protocol/utf8.h"

namespace zelko {

namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Utf8(std::string_view text) {
  std::string out;
  AppendAsUtf8(out, text);
  return out;
}

}  // namespace

HistoryFeed::HistoryFeed(const WindowTable& windows, const ConversationLog& log,
                         const std::optional<ServerTime>& lineTime, const std::string& lineMsgid)
    : table_(windows), log_(log), lineTime_(lineTime), lineMsgid_(lineMsgid) {}

HistoryFeed::~HistoryFeed() {
  if (!held_.Empty() && !path_.empty()) Release();
  Flush(kEndBudget);
}

HistoryWriter& HistoryFeed::Writer() {
  if (owner_ && owner_->path_ == path_) return owner_->Writer();
  if (!writer_ || writer_->Path() != path_) writer_ = std::make_unique<HistoryWriter>(path_);
  return *writer_;
}

HistoryWriter* HistoryFeed::CurrentWriter() const {
  if (owner_ && owner_->path_ == path_) return owner_->CurrentWriter();
  return writer_ && writer_->Path() == path_ ? writer_.get() : nullptr;
}

void HistoryFeed::Configure(bool enabled, std::string path) {
  enabled_ = enabled;
  if (path != path_) {
    if (!path_.empty()) HandOver();  // to the store they were shown for
    reader_.reset();
  }
  path_ = std::move(path);
  if (enabled_ && firstIdOfRun_ == 0 && !path_.empty()) {
    // Before this run stores anything: its lines come after this id.
    HistoryStore store;
    if (!store.Open(path_, HistoryStore::Mode::Read).error) firstIdOfRun_ = store.NextId();
    if (firstIdOfRun_ == 0) firstIdOfRun_ = 1;
  }
}

HistoryFeed::WindowState& HistoryFeed::StateOf(const ConversationView& window) {
  // A burst goes to one window: the last one is kept at hand.
  if (&window == lastWindow_) return *lastState_;
  const auto [found, first] = windows_.try_emplace(&window);
  lastWindow_ = &window;
  lastState_ = &found->second;
  if (first && window.Kind() != WindowKind::Server) {
    if (const std::optional<int> k = table_.FindEntryByWindow(&window)) {
      found->second.name = Utf8(table_.Entry(*k).name);
    } else if (table_.ConversationCount() > 0) {
      found->second.name = Utf8(table_.Entry(table_.ConversationCount()).name);  // being opened
    }
  }
  return found->second;
}

void HistoryFeed::LineShown(const ConversationView& window, std::string_view text) {
  if (!enabled_ || path_.empty()) return;
  const ShownForm form = ReadShownForm(text);
  HistoryLineView line;
  WindowState& state = StateOf(window);
  state.lastJob = kPending;
  line.window = state.name;
  line.serverTime = lineTime_.has_value();
  if (!lineTime_ && nowMs_ == 0) nowMs_ = NowMs();
  line.timeMs = lineTime_ ? lineTime_->time_since_epoch().count() : nowMs_;
  line.kind = form.kind;
  line.nick = form.nick;
  line.text = text;
  line.msgid = lineMsgid_;
  if (log_.Network().empty()) {
    held_.Add(line);
    if (held_.Size() >= kMaxHeldLines) Release();
    return;
  }
  if (!held_.Empty()) Release();
  if (network_ != log_.Network()) {
    network_ = log_.Network();
    networkUtf8_ = Utf8(network_);
  }
  if (ready_.network != networkUtf8_) {
    HandOver();
    ready_.network = networkUtf8_;
  }
  ready_.Add(line);
  if (ready_.Size() >= kHandOverLines) HandOver();
}

void HistoryFeed::HandOver() {
  if (ready_.Empty()) return;
  const std::string network = ready_.network;
  Handed(Writer().Add(ready_));
  ready_.network = network;
}

// Held lines go under the network as soon as it is known, else (too many,
// or a window goes) under the host, as the logs do, or "unknown".
void HistoryFeed::Release() {
  HandOver();
  held_.network = log_.Network().empty() ? "unknown" : Utf8(log_.Network());
  if (!held_.Empty()) Handed(Writer().Add(held_));
  held_ = {};
}

// Every line waiting went with hand-over `job` (the last of a release).
void HistoryFeed::Handed(std::uint64_t job) {
  for (auto& [view, state] : windows_) {
    if (state.lastJob == kPending) state.lastJob = job;
  }
}

void HistoryFeed::WindowGone(const ConversationView& window) {
  earliestShown_.erase(&window);
  const auto found = windows_.find(&window);
  if (found == windows_.end()) return;
  if (found->second.lastJob == kPending) Release();
  std::uint64_t& gone = goneJobs_[found->second.name];
  gone = std::max(gone, found->second.lastJob);
  windows_.erase(found);
  lastWindow_ = nullptr;
}

void HistoryFeed::NoteEarliestShown(const ConversationView& window, std::int64_t id) {
  earliestShown_[&window] = id;
}

std::int64_t HistoryFeed::EarliestShown(const ConversationView& window) const {
  const auto found = earliestShown_.find(&window);
  return found == earliestShown_.end() ? 0 : found->second;
}

// Every line shown so far goes to the writer.
void HistoryFeed::HandOverAll() {
  if (!held_.Empty() && !log_.Network().empty()) Release();
  HandOver();
}

std::vector<HistoryNote> HistoryFeed::Tick() {
  nowMs_ = 0;
  HandOverAll();
  // A shared writer's notes are told once, by the feed that owns it.
  if (!writer_) return {};
  std::vector<HistoryNote> notes = writer_->TakeNotes();
  for (const HistoryNote& note : notes) {
    // The store read so far is no longer the one at the path.
    if (note.kind == HistoryNote::MovedAside || note.kind == HistoryNote::MadeAgain)
      reader_.reset();
  }
  return notes;
}

bool HistoryFeed::Flush(std::chrono::milliseconds budget) {
  if (!path_.empty()) HandOver();
  HistoryWriter* writer = CurrentWriter();
  return !writer || writer->Flush(budget);
}

HistoryStore* HistoryFeed::Reader() {
  if (path_.empty()) return nullptr;
  if (!reader_) {
    reader_ = std::make_unique<HistoryStore>();
    if (reader_->Open(path_, HistoryStore::Mode::Read).error) reader_.reset();
  }
  return reader_.get();
}

namespace {

// A store replaced or damaged since it was opened is opened afresh next time.
template <typename Read>
std::vector<HistoryLine> Reading(std::unique_ptr<HistoryStore>& reader, HistoryStore* store,
                                 Read read) {
  if (!store) return {};
  SqlError error;
  std::vector<HistoryLine> lines = read(*store, error);
  if (error) reader.reset();
  return lines;
}

}  // namespace

std::vector<HistoryLine> HistoryFeed::Backlog(std::string_view window, int count,
                                              std::int64_t beforeId) {
  if (count <= 0 || log_.Network().empty()) return {};
  // Waited for only when lines of a window of that name may not be stored
  // yet: opening a new query in a burst must not wait for the writer.
  const auto gone = goneJobs_.find(Utf8(window));
  HistoryWriter* writer = CurrentWriter();
  if (gone != goneJobs_.end() && writer && writer->Done() < gone->second) {
    Flush(std::chrono::milliseconds(500));
  }
  return Reading(reader_, Reader(), [&](HistoryStore& store, SqlError& error) {
    return store.Backlog(Utf8(log_.Network()), Utf8(window), count, beforeId, error);
  });
}

std::vector<HistoryLine> HistoryFeed::Search(const HistoryQuery& query, int limit) {
  Flush(std::chrono::milliseconds(500));  // the lines just shown are found too
  return Reading(reader_, Reader(), [&](HistoryStore& store, SqlError& error) {
    return store.Search(query, limit, false, error);
  });
}

std::vector<HistoryLine> HistoryFeed::Around(std::int64_t id, int count) {
  Flush(std::chrono::milliseconds(500));
  return Reading(reader_, Reader(), [&](HistoryStore& store, SqlError& error) {
    return store.Around(id, count, error);
  });
}

void HistoryFeed::ClearWindow(std::string_view window) {
  if (path_.empty() || log_.Network().empty()) return;
  HandOverAll();  // the notes are left for the tick to tell
  Writer().ClearWindow(Utf8(log_.Network()), Utf8(window));
  earliestShown_.clear();  // ids are given again once lines are gone
}

void HistoryFeed::ClearAll() {
  if (path_.empty()) return;
  HandOverAll();  // the notes are left for the tick to tell
  Writer().ClearAll();
  earliestShown_.clear();
}

void HistoryFeed::RemoveBefore(std::int64_t timeMs) {
  if (path_.empty()) return;
  Writer().RemoveBefore(timeMs);
}

}  // namespace zelko
