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

}  // namespace zelko
