// Lines on their way to the history, packed: one network's lines in one
// buffer of bytes, so that handing a thousand lines to the writer's thread
// costs no allocation a line on the window thread and no free a line on
// the other. Batches stored go back to be filled again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/history_line.h"

namespace zelko {

struct HistoryLineView {
  std::string_view window, nick, text, msgid;
  std::int64_t timeMs = 0;
  bool serverTime = false;
  HistoryKind kind = HistoryKind::Other;
};

class HistoryBatch {
 public:
  // Every text is kept in UTF-8 (other bytes read as Windows-1252).
  void Add(const HistoryLineView& line);
  std::size_t Size() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  HistoryLineView At(std::size_t index) const;
  void Reserve(std::size_t lines, std::size_t bytes);
  // Empty again, keeping its room: a batch stored is filled again without
  // an allocation.
  void Clear();

  std::string network;  // of every line; UTF-8

 private:
  struct Span {
    std::uint32_t begin = 0, size = 0;
  };
  struct Packed {
    Span window, nick, text, msgid;
    std::int64_t timeMs = 0;
    bool serverTime = false;
    HistoryKind kind = HistoryKind::Other;
  };
  Span Put(std::string_view text);
  std::string_view Get(Span span) const {
    return std::string_view(bytes_).substr(span.begin, span.size);
  }

  std::string bytes_;
  std::vector<Packed> lines_;
};

}  // namespace zelko
