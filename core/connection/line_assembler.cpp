#include "core/connection/line_assembler.h"

#include <algorithm>

#include "protocol/message_tags.h"
#include "protocol/utf8.h"

namespace zelko {

namespace {

constexpr std::size_t kMaxLine = kChunkText * kChunkCount;  // 2,540
// A tagged line may carry its tags in front of a whole line.
constexpr std::size_t kMaxTaggedLine = kMaxTagSection + kMaxLine;

// 254 bytes to a chunk; a chunk the line continues beyond carries the
// continuation mark. The line is at most kMaxLine bytes, so chunk 10 never
// needs one. A cut inside a UTF-8 character moves back to its start, so that
// the line kept is still read as UTF-8.
void ToReceiveBuffer(std::string_view received, ReceiveBuffer& out) {
  const TaggedLine tagged = SplitTags(received);
  out.tags.assign(tagged.tags);
  const std::string_view line = CutWholeCharacters(tagged.line, kMaxLine);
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
  // Line ends are found by the library's byte search, each kind looked for
  // again only once passed (a block of only CRs stays linear).
  std::size_t nextLf = bytes.find('\n'), nextCr = bytes.find('\r');
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (nextLf < i) nextLf = bytes.find('\n', i);
    if (nextCr < i) nextCr = bytes.find('\r', i);
    const std::size_t end = std::min({nextLf, nextCr, bytes.size()});
    if (!discarding_) {
      const bool tagged = partial_.empty() ? bytes[i] == '@' : partial_[0] == '@';
      const std::size_t room = (tagged ? kMaxTaggedLine : kMaxLine) - partial_.size();
      const std::size_t length = end - i;
      // One byte past the room shows whether the cut splits a character.
      partial_.append(bytes.data() + i, length <= room ? length : room + 1);
      discarding_ = length > room;  // the rest of this line goes nowhere
      if (discarding_) partial_.resize(CutWholeCharacters(partial_, partial_.size() - 1).size());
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
  lines_.push_back(Line{base_ + done_.size(), partial_.size(), ended});
  done_.append(partial_);
  partial_.clear();
}

std::string_view LineAssembler::Front() const {
  const Line& front = lines_.front();
  return std::string_view(done_).substr(front.begin - base_, front.size);
}

// Taken lines leave the buffer when all are taken, or once they are most of
// it (each byte moves at most once more).
void LineAssembler::DropFront() {
  pendingBytes_ -= lines_.front().size;
  lines_.pop_front();
  if (lines_.empty()) {
    base_ += done_.size();
    done_.clear();
    return;
  }
  const std::size_t taken = lines_.front().begin - base_;
  if (taken > done_.size() / 2 && taken >= 4096) {
    done_.erase(0, taken);
    base_ += taken;
  }
}

bool LineAssembler::NextLine(ReceiveBuffer& out) {
  if (lines_.empty()) return false;
  ToReceiveBuffer(Front(), out);
  DropFront();
  return true;
}

bool LineAssembler::NextLine(ReceiveBuffer& out, std::string& whole, bool& ended) {
  if (lines_.empty()) return false;
  whole.assign(Front());
  ended = lines_.front().ended;
  return NextLine(out);
}

void LineAssembler::Reset() {
  partial_.clear();
  discarding_ = false;
  done_.clear();
  base_ = 0;
  lines_.clear();
  pendingBytes_ = 0;
}

}  // namespace zelko
