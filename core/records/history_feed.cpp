#include "core/records/history_feed.h"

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
    : windows_(windows), log_(log), lineTime_(lineTime), lineMsgid_(lineMsgid) {}

HistoryFeed::~HistoryFeed() {
  Release();
  Flush(kEndBudget);
}

HistoryWriter& HistoryFeed::Writer() {
  if (!writer_ || writer_->Path() != path_) writer_ = std::make_unique<HistoryWriter>(path_);
  return *writer_;
}

void HistoryFeed::Configure(bool enabled, std::string path) {
  enabled_ = enabled;
  if (path != path_) {
    Tick();
    reader_.reset();
  }
  path_ = std::move(path);
}

const std::string& HistoryFeed::NameOf(const ConversationView& window) {
  const auto [found, first] = names_.try_emplace(&window);
  if (first && window.Kind() != WindowKind::Server) {
    if (const std::optional<int> k = windows_.FindEntryByWindow(&window)) {
      found->second = windows_.Entry(*k).name;
    } else if (windows_.ConversationCount() > 0) {
      found->second = windows_.Entry(windows_.ConversationCount()).name;  // being opened
    }
  }
  return found->second;
}

void HistoryFeed::LineShown(const ConversationView& window, std::string_view text) {
  if (!enabled_ || path_.empty()) return;
  HistoryLine line;
  line.window = Utf8(NameOf(window));
  line.serverTime = lineTime_.has_value();
  line.timeMs = lineTime_ ? lineTime_->time_since_epoch().count() : NowMs();
  ShownForm form = ReadShownForm(text);
  line.kind = form.kind;
  line.nick = Utf8(form.nick);
  line.text = Utf8(text);
  line.msgid = lineMsgid_;
  if (log_.Network().empty()) {
    held_.push_back(Held{&window, std::move(line)});
    if (held_.size() >= kMaxHeldLines) Release();
    return;
  }
  if (!held_.empty()) Release();
  line.network = Utf8(log_.Network());
  ready_.push_back(std::move(line));
  if (ready_.size() >= kHandOverLines) Writer().Add(ready_);
}

// Held lines go under the network as soon as it is known, else (too many,
// or the window goes) under the name "unknown", as the logs do.
void HistoryFeed::Release() {
  const std::string network = log_.Network().empty() ? "unknown" : Utf8(log_.Network());
  for (Held& held : held_) {
    held.line.network = network;
    ready_.push_back(std::move(held.line));
  }
  held_.clear();
}

void HistoryFeed::WindowGone(const ConversationView& window) {
  for (const Held& held : held_) {
    if (held.window == &window) {
      Release();
      break;
    }
  }
  names_.erase(&window);
}

std::vector<HistoryNote> HistoryFeed::Tick() {
  if (!held_.empty() && !log_.Network().empty()) Release();
  if (!ready_.empty()) Writer().Add(ready_);
  return writer_ ? writer_->TakeNotes() : std::vector<HistoryNote>{};
}

bool HistoryFeed::Flush(std::chrono::milliseconds budget) {
  if (!ready_.empty() && !path_.empty()) Writer().Add(ready_);
  return !writer_ || writer_->Flush(budget);
}

std::vector<HistoryLine> HistoryFeed::Backlog(std::string_view window, int count,
                                              std::int64_t beforeId) {
  if (path_.empty() || count <= 0 || log_.Network().empty()) return {};
  Flush(std::chrono::milliseconds(500));
  if (!reader_) {
    reader_ = std::make_unique<HistoryStore>();
    if (reader_->Open(path_, HistoryStore::Mode::Read).error) {
      reader_.reset();
      return {};
    }
  }
  SqlError error;
  std::vector<HistoryLine> lines =
      reader_->Backlog(Utf8(log_.Network()), Utf8(window), count, beforeId, error);
  // A store replaced or damaged since: opened afresh next time.
  if (error) reader_.reset();
  return lines;
}

void HistoryFeed::ClearWindow(std::string_view window) {
  if (path_.empty() || log_.Network().empty()) return;
  Tick();
  Writer().ClearWindow(Utf8(log_.Network()), Utf8(window));
}

void HistoryFeed::ClearAll() {
  if (path_.empty()) return;
  Tick();
  Writer().ClearAll();
}

void HistoryFeed::RemoveBefore(std::int64_t timeMs) {
  if (path_.empty()) return;
  Writer().RemoveBefore(timeMs);
}

}  // namespace zelko
