// How DCC shows sizes, rates, times and addresses, and its list lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dcc/entry.h"
#include "platform/clock.h"

namespace zelko {

// "1 byte", "512 bytes", "1.5 KiB", "4.0 GiB".
std::string FormatSize(std::uint64_t bytes);
// "0:07", "12:30", "1:02:03".
std::string FormatDuration(std::uint64_t seconds);
// "1.2.3.4:5000", "[::1]:5000".
std::string FormatEndpoint(std::string_view address, std::uint16_t port);

// Bytes a second since bytes began to move (0 before).
std::uint64_t TransferRate(const DccEntry& entry, Clock::TimePoint now);
// Seconds left at that rate; nothing when it cannot be told.
std::string TimeLeft(const DccEntry& entry, Clock::TimePoint now);
int PercentDone(const DccEntry& entry);

// "DCC Chat", "DCC Send", "DCC Get".
std::string DccKindName(DccKind kind);
// The file's name as DCC shows it: of a Get, the name it is saved under
// (the offered one comes from the peer and may climb folders or reorder
// itself as shown); of a Send, the name offered.
std::string DccShownName(const DccEntry& entry);
// "DCC Chat with bob", "DCC Send of a.txt to bob", "DCC Get of a.txt from bob".
std::string DccTitle(const DccEntry& entry);
// The title and where it stands, for /dcc list.
std::string DccListLine(const DccEntry& entry, Clock::TimePoint now);

}  // namespace zelko
