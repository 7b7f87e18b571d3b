#include "core/records/conversation_log.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/records/history_line.h"
#include "core/records/log_names.h"
#include "core/windows.h"
#include "platform/log_writer.h"
#include "protocol/plain_text.h"
#include "protocol/utf8.h"

namespace zelko {

namespace {

constexpr std::size_t kStampLength = sizeof "YYYY-MM-DD HH:MM:SS " - 1;

void Digits(std::string& out, int value, int width) {
  std::array<char, 8> text{};
  for (int i = width - 1; i >= 0; --i, value /= 10)
    text[static_cast<std::size_t>(i)] = '0' + value % 10;
  out.append(text.data(), static_cast<std::size_t>(width));
}

}  // namespace

ConversationLog::ConversationLog(const Clock& clock, const WindowTable& windows)
    : clock_(clock), windows_(windows) {}

ConversationLog::~ConversationLog() { EndAll(); }

LogWriter& ConversationLog::Writer() {
  if (!writer_) writer_ = std::make_unique<LogWriter>();
  return *writer_;
}

void ConversationLog::Configure(bool enabled, std::string folder, bool keepFormatting) {
  if (!enabled && enabled_) EndAll();
  enabled_ = enabled;
  keepFormatting_ = keepFormatting;
  folder_ = std::move(folder);
}

void ConversationLog::Connecting(std::string_view host) {
  networkNamed_ = false;
  if (host == host_) return;
  // What the last network's windows said stays with it, under its host when
  // it never said its name; lines from before any attempt wait for the first.
  if (!host_.empty()) Settle();
  host_ = std::string(host);
  network_.clear();
}

void ConversationLog::FeaturesChanged(const ServerFeatures& features) {
  caseMapping_ = features.caseMapping;
  // Only the first name counts: a server renaming itself on every line
  // must not scatter a session over as many folders.
  if (features.network.empty() || networkNamed_) return;
  networkNamed_ = true;
  const std::string folder = folderRule_ ? folderRule_(features.network) : features.network;
  if (folder == network_) return;
  network_ = folder;
  ReleaseHeld();
}

void ConversationLog::Settle() {
  if (!network_.empty()) return;
  const std::string learned = host_.empty() ? std::string("unknown") : host_;
  network_ = folderRule_ ? folderRule_(learned) : learned;
  ReleaseHeld();
}

// "YYYY-MM-DD HH:MM:SS ", made again only when the second changes.
std::string_view ConversationLog::Stamp() {
  const Clock::TimePoint now = clock_.Now();
  if (stampValid_ && now < stampUntil_) return stamp_;
  const LocalDateTime t = clock_.LocalNow();
  stamp_.clear();
  Digits(stamp_, t.year, 4);
  stamp_ += '-';
  Digits(stamp_, t.month, 2);
  stamp_ += '-';
  Digits(stamp_, t.day, 2);
  stamp_ += ' ';
  Digits(stamp_, t.hour, 2);
  stamp_ += ':';
  Digits(stamp_, t.minute, 2);
  stamp_ += ':';
  Digits(stamp_, t.second, 2);
  stamp_ += ' ';
  stampUntil_ = now + std::chrono::milliseconds(1000 - t.millisecond);
  stampValid_ = true;
  return stamp_;
}

void ConversationLog::LineShown(ConversationView& window, std::string_view text) {
  if (!enabled_) return;
  const auto [found, first] = logs_.try_emplace(&window);
  if (first)
    found->second.name = window.Kind() == WindowKind::Server ? std::string() : NameOf(window);
  if (lineTime_ && *lineTime_) {
    line_ = LocalStamp((*lineTime_)->time_since_epoch().count()) + ' ';
  } else {
    line_.assign(Stamp());
  }
  if (keepFormatting_ || !HoldsFormatting(text)) {
    AppendAsUtf8(line_, text);
  } else {
    AppendAsUtf8(line_, WithoutFormatting(text));
  }
  line_ += '\n';
  if (network_.empty()) {
    held_.push_back(HeldLine{&window, line_});
    if (held_.size() >= kMaxHeldLines) Settle();
    return;
  }
  Write(found->second, line_);
}

std::string ConversationLog::NameOf(const ConversationView& window) const {
  if (const std::optional<int> k = windows_.FindEntryByWindow(&window)) {
    return windows_.Entry(*k).name;
  }
  // Still being opened: the newest entry is its own.
  const int count = windows_.ConversationCount();
  return count > 0 ? windows_.Entry(count).name : std::string();
}

// The session starts at the time of its first line: a line held until the
// network was known is older than the moment its file opens.
void ConversationLog::Open(WindowLog& log, std::string_view stamp) {
  if (log.file != 0 && log.network == network_) return;
  if (log.file != 0) End(log);  // the window now talks on another network
  log.network = network_;
  log.path = LogFilePath(folder_, network_, log.name, caseMapping_);
  // The folders below the person's log folder are named by the server.
  log.file = Writer().Open(folder_, LogFilePath({}, network_, log.name, caseMapping_));
  AppendTo(log.file, std::string(stamp) + std::string(kSessionStartText) + "\n");
}

void ConversationLog::Write(WindowLog& log, std::string_view stamped) {
  Open(log, stamped.substr(0, kStampLength));
  AppendTo(log.file, stamped);
}

void ConversationLog::AppendTo(int file, std::string_view text) {
  if (lastBatch_ >= batches_.size() || batches_[lastBatch_].file != file) {
    lastBatch_ = 0;
    while (lastBatch_ < batches_.size() && batches_[lastBatch_].file != file) ++lastBatch_;
    if (lastBatch_ == batches_.size()) batches_.push_back(Batch{file, {}});
  }
  batches_[lastBatch_].bytes.append(text);
  batchedBytes_ += text.size();
  if (batchedBytes_ >= 64 * 1024) HandOver();
}

void ConversationLog::HandOver() {
  if (batchedBytes_ == 0 || !writer_) return;
  for (Batch& batch : batches_) {
    if (batch.bytes.empty()) continue;
    writer_->Append(batch.file, batch.bytes);
    batch.bytes.clear();
  }
  batchedBytes_ = 0;
}

void ConversationLog::End(WindowLog& log) {
  if (log.file == 0 || !writer_) return;
  AppendTo(log.file, std::string(Stamp()) + std::string(kSessionEndText) + "\n");
  HandOver();
  std::erase_if(batches_, [&](const Batch& batch) { return batch.file == log.file; });
  writer_->Close(log.file);
  log.file = 0;
}

void ConversationLog::ReleaseHeld() {
  std::vector<HeldLine> held;
  held.swap(held_);
  for (const HeldLine& line : held) {
    const auto found = logs_.find(line.window);
    if (found != logs_.end()) Write(found->second, line.text);
  }
}

void ConversationLog::WindowGone(const ConversationView& window) {
  // Its held lines go to a file now, under the name it had.
  for (const HeldLine& line : held_) {
    if (line.window == &window) {
      Settle();
      break;
    }
  }
  const auto found = logs_.find(&window);
  if (found == logs_.end()) return;
  End(found->second);
  logs_.erase(found);
}

void ConversationLog::ReportFailures() {
  if (!writer_) return;
  HandOver();
  for (const LogFailure& failure : writer_->TakeFailures()) {
    // Showing the line logs it too: the windows are found first.
    std::vector<ConversationView*> concerned;
    for (const auto& [view, log] : logs_) {
      if (log.file != failure.file) continue;
      if (const std::optional<int> k = windows_.FindEntryByWindow(view)) {
        concerned.push_back(windows_.Entry(*k).window);
      }
    }
    for (ConversationView* window : concerned) {
      ShowLine(window, std::string(kCannotWriteLogText) + failure.path + ": " + failure.reason);
    }
  }
}

bool ConversationLog::Flush(std::chrono::milliseconds budget) {
  HandOver();
  return !writer_ || writer_->Flush(budget);
}

void ConversationLog::EndAll() {
  if (!held_.empty()) Settle();
  for (auto& [view, log] : logs_) End(log);
  logs_.clear();
  HandOver();
  if (writer_) writer_->Flush(kEndBudget);
}

std::string ConversationLog::FileOf(const ConversationView& window) const {
  const auto found = logs_.find(&window);
  return found == logs_.end() || found->second.file == 0 ? std::string() : found->second.path;
}

}  // namespace zelko
