/*
 * Turns a non-blocking transport into lines and back. SendLine queues text and flushes at once;
 * what the transport does not take waits for the next SendLine or Pump. Pump flushes, then reads
 * and splits at LF, keeping an unfinished line between calls. Once broken_ is set it stays set,
 * and both directions stop.
 */
#include "core/dcc/chat_stream.h"

namespace zelko {

bool DccChatStream::SendLine(std::string_view text) {
  if (outgoing_.size() + text.size() > kMaxDccChatBacklog) return false;
  for (char c : text) {
    if (c != '\0' && c != '\r' && c != '\n') outgoing_ += c;
  }
  outgoing_ += '\n';
  Flush();
  return true;
}

void DccChatStream::Flush() {
  while (!broken_ && !outgoing_.empty()) {
    const WriteResult r = transport_->Write(outgoing_);
    if (r.failed) broken_ = true;
    outgoing_.erase(0, r.taken);
    if (r.taken == 0) return;
  }
}

bool DccChatStream::Pump(std::vector<std::string>& lines, std::size_t maxLines) {
  Flush();
  char buffer[16384];
  // The limit is tested between reads only, so the lines of one full buffer can exceed maxLines;
  // none of them are lost.
  while (!broken_ && lines.size() < maxLines) {
    const ReadResult r = transport_->Read(buffer, sizeof buffer);
    if (r.status == ReadStatus::WouldBlock) break;
    if (r.status != ReadStatus::Data) {
      broken_ = true;
      if (!partial_.empty()) lines.push_back(std::move(partial_));
      partial_.clear();
      break;
    }
    for (std::size_t i = 0; i < r.bytes; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        if (!discarding_) lines.push_back(std::move(partial_));
        partial_.clear();
        discarding_ = false;
      } else if (!discarding_) {
        partial_ += c;
        // A line of 10000 bytes gives one line of 8192; the rest is skipped until its LF, which
        // adds no second line.
        if (partial_.size() > kMaxDccChatLine) {
          partial_.resize(kMaxDccChatLine);
          lines.push_back(std::move(partial_));
          partial_.clear();
          discarding_ = true;
        }
      }
    }
  }
  return !broken_;
}

}  // namespace zelko
