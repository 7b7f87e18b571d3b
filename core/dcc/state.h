// Every DCC Chat and transfer of the run, and what DCC needs from outside.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/dcc/entry.h"
#include "platform/clock.h"
#include "platform/file_stream.h"

namespace zelko {

// The share of a tick that DCC's sockets and files may take.
inline constexpr std::chrono::milliseconds kDccTickBudget{4};
// Chats and transfers not yet ended, at most; further offers are refused.
inline constexpr std::size_t kMaxDccOpen = 100;
// Ended ones kept for the list.
inline constexpr std::size_t kMaxDccEnded = 50;

struct DccState {
  DccState() : files(std::make_unique<PosixFileStore>()) {}

  std::unique_ptr<FileStore> files;
  std::vector<std::unique_ptr<DccEntry>> entries;  // in the order they began
  int nextId = 1;
  std::uint32_t nextToken = 1;
  bool asking = false;            // a question box about an offer is open
  bool proxyNoticeShown = false;  // told that DCC does not go through the proxy
  Clock::TimePoint lastRows{};    // the transfers window's rows were refreshed
};

}  // namespace zelko
