#include "core/records/history_batch.h"

#include "protocol/utf8.h"

namespace zelko {

HistoryBatch::Span HistoryBatch::Put(std::string_view text) {
  const std::size_t begin = bytes_.size();
  AppendAsUtf8(bytes_, text);
  return Span{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(bytes_.size() - begin)};
}

void HistoryBatch::Add(const HistoryLineView& line) {
  Packed packed;
  packed.window = Put(line.window);
  packed.nick = Put(line.nick);
  packed.text = Put(line.text);
  packed.msgid = Put(line.msgid);
  packed.timeMs = line.timeMs;
  packed.serverTime = line.serverTime;
  packed.kind = line.kind;
  lines_.push_back(packed);
}

HistoryLineView HistoryBatch::At(std::size_t index) const {
  const Packed& packed = lines_[index];
  return HistoryLineView{Get(packed.window), Get(packed.nick),  Get(packed.text), Get(packed.msgid),
                         packed.timeMs,      packed.serverTime, packed.kind};
}

void HistoryBatch::Reserve(std::size_t lines, std::size_t bytes) {
  lines_.reserve(lines);
  bytes_.reserve(bytes);
}

void HistoryBatch::Clear() {
  network.clear();
  bytes_.clear();
  lines_.clear();
}

}  // namespace zelko
