#include "protocol/server_line.h"

#include <algorithm>

namespace zelko {

ReceiveBuffer ReceiveBuffer::FromLine(std::string_view line) {
  ReceiveBuffer buffer;
  for (int n = 1; n <= kChunkCount && !line.empty(); ++n) {
    const std::size_t take = std::min(line.size(), kChunkText);
    std::string& chunk = buffer.Chunk(n);
    chunk.assign(line.substr(0, take));
    line.remove_prefix(take);
    if (!line.empty() && n < kChunkCount) chunk += kContinuationMark;
  }
  return buffer;
}

std::string ReceiveBuffer::Line() const {
  std::string line;
  for (int n = 1; n <= kChunkCount; ++n) {
    std::string_view chunk = Chunk(n);
    const bool continued = n < kChunkCount && !Chunk(n + 1).empty();
    if (continued && chunk.size() == kChunkText + 1 && chunk.back() == kContinuationMark) {
      chunk.remove_suffix(1);
    }
    line += chunk;
    if (!continued) break;
  }
  return line;
}

}  // namespace zelko
