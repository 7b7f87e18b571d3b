// The byte stream of a DCC Chat: lines ended by LF (a CR before it is
// dropped) both ways, never blocking.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/transport.h"

namespace zelko {

// A line longer than this is cut there; the rest up to its end is dropped.
inline constexpr std::size_t kMaxDccChatLine = 8192;
// What may wait to be sent before the chat counts as stuck.
inline constexpr std::size_t kMaxDccChatBacklog = 1 << 20;

class DccChatStream {
 public:
  explicit DccChatStream(std::unique_ptr<Transport> transport) : transport_(std::move(transport)) {}

  // Sends what waits and reads what arrived; complete lines are appended to
  // `lines`. False once the peer has closed or the stream failed (the lines
  // that came before are still given).
  bool Pump(std::vector<std::string>& lines, std::size_t maxLines);
  // The line without NUL, CR or LF, then LF; false when the backlog is full.
  bool SendLine(std::string_view text);

 private:
  void Flush();
  std::unique_ptr<Transport> transport_;
  std::string partial_;
  bool discarding_ = false;
  std::string outgoing_;
  bool broken_ = false;
};

}  // namespace zelko
