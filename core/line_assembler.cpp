#include "core/line_assembler.h"

#include "protocol/message_tags.h"

namespace zelko {

namespace {

constexpr std::size_t kMaxLine = kChunkText * kChunkCount;  // 2,540
// A tagged line may carry its tags in front of a whole line.
constexpr std::size_t kMaxTaggedLine = kMaxTagSection + kMaxLine;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// 254 bytes to a chunk; a chunk the line continues beyond carries the
// continuation mark. The line is at most kMaxLine bytes, so chunk 10 never
// needs one.
void ToReceiveBuffer(std::string_view received, ReceiveBuffer& out) {
  const TaggedLine tagged = SplitTags(received);
  out.tags.assign(tagged.tags);
  const std::string_view line = tagged.line.substr(0, kMaxLine);
  for (int c = 0; c < kChunkCount; ++c) {
    std::string& chunk = out.chunks[static_cast<std::size_t>(c)];
    chunk.clear();
    const std::size_t start = static_cast<std::size_t>(c) * kChunkText;
    if (start >= line.size()) continue;
    chunk.assign(line, start, kChunkText);
    if (start + kChunkText < line.size()) chunk += kContinuationMark;
  }
}

}  // namespace

void LineAssembler::Feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = i;
    while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
    if (!discarding_) {
      const bool tagged = partial_.empty() ? bytes[i] == '@' : partial_[0] == '@';
      const std::size_t room = (tagged ? kMaxTaggedLine : kMaxLine) - partial_.size();
      const std::size_t length = end - i;
      partial_.append(bytes.data() + i, length < room ? length : room);
      discarding_ = length > room;  // the rest of this line goes nowhere
    }
    if (end == bytes.size()) break;
    Complete(true);
    i = end + 1;
  }
}

void LineAssembler::Finish() { Complete(false); }

void LineAssembler::Complete(bool ended) {
  discarding_ = false;
  if (partial_.empty()) return;
  pendingBytes_ += partial_.size();
  lines_.push_back(Line{std::move(partial_), ended});
  partial_.clear();
}

bool LineAssembler::NextLine(ReceiveBuffer& out) {
  if (lines_.empty()) return false;
  ToReceiveBuffer(lines_.front().text, out);
  pendingBytes_ -= lines_.front().text.size();
  lines_.pop_front();
  return true;
}

bool LineAssembler::NextLine(ReceiveBuffer& out, std::string& whole, bool& ended) {
  if (lines_.empty()) return false;
  whole = lines_.front().text;
  ended = lines_.front().ended;
  return NextLine(out);
}

void LineAssembler::Reset() {
  partial_.clear();
  discarding_ = false;
  lines_.clear();
  pendingBytes_ = 0;
}

}  // namespace zelko
