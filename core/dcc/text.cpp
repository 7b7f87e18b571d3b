/*
 * Turns the counters, times and phase of a DCC entry into the words a user reads. The functions
 * only read the entry and take the current time as an argument, so they keep no state. DccListLine
 * sits on top: it starts from the title, adds the size, and for a running transfer adds percentage
 * and rate, both worked out from Position().
 */
#include "core/dcc/text.h"

#include <array>
#include <cstdio>

#include "protocol/dcc_file_name.h"

namespace zelko {

std::string FormatSize(std::uint64_t bytes) {
  if (bytes == 1) return "1 byte";
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  constexpr std::array<const char*, 5> kUnits = {"KiB", "MiB", "GiB", "TiB", "PiB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // Stops at the last unit, so the index stays inside kUnits and larger values just grow: 1536
  // bytes give "1.5 KiB", the largest 64-bit count "16384.0 PiB".
  while (value >= 1024 && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string FormatDuration(std::uint64_t seconds) {
  char text[32];
  // 3723 seconds split into h = 1, m = 62 % 60 = 2 and s = 3, shown as "1:02:03".
  const std::uint64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(m), static_cast<unsigned long long>(s));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(m),
                  static_cast<unsigned long long>(s));
  }
  return text;
}

std::string FormatEndpoint(std::string_view address, std::uint16_t port) {
  // Only an IPv6 address holds a colon; the brackets keep its own colons apart from the one before
  // the port.
  const bool v6 = address.find(':') != std::string_view::npos;
  return (v6 ? "[" + std::string(address) + "]" : std::string(address)) + ":" +
         std::to_string(port);
}

namespace {

// A finished entry is measured up to its end, so its rate stays put instead of sinking while it
// remains listed.
Clock::TimePoint RateEnd(const DccEntry& entry, Clock::TimePoint now) {
  return entry.Finished() ? entry.endedAt : now;
}

}  // namespace

std::uint64_t TransferRate(const DccEntry& entry, Clock::TimePoint now) {
  if (entry.runningSince == Clock::TimePoint{}) return 0;
  const auto elapsed = std::chrono::duration<double>(RateEnd(entry, now) - entry.runningSince);
  // Bytes before a resume point were not moved now and do not count: start 1000 and position 5000
  // after 2 seconds give 2000 a second. The min keeps the unsigned subtraction from wrapping.
  const std::uint64_t moved = entry.Position() - std::min(entry.start, entry.Position());
  // Too short a time would give a wild rate, or a division by zero.
  if (elapsed.count() <= 0.001) return 0;
  return static_cast<std::uint64_t>(static_cast<double>(moved) / elapsed.count());
}

std::string TimeLeft(const DccEntry& entry, Clock::TimePoint now) {
  if (entry.phase != DccPhase::Running || entry.kind == DccKind::Chat) return "";
  const std::uint64_t rate = TransferRate(entry, now);
  if (rate == 0) return "";
  const std::uint64_t left = entry.size - std::min(entry.size, entry.Position());
  // Rounds up, so a transfer with bytes left never shows 0:00: 1001 bytes at 100 a second give
  // 1100 / 100 = 11 seconds.
  return FormatDuration((left + rate - 1) / rate);
}

int PercentDone(const DccEntry& entry) {
  // An empty file has nothing to divide by; its phase alone decides.
  if (entry.size == 0) return entry.phase == DccPhase::Done ? 100 : 0;
  // Multiplies before dividing and rounds down: 999 of 1000 bytes is still 99.
  return static_cast<int>(entry.Position() * 100 / entry.size);
}

std::string DccKindName(DccKind kind) {
  switch (kind) {
    case DccKind::Chat: return "DCC Chat";
    case DccKind::Send: return "DCC Send";
    case DccKind::Get: return "DCC Get";
  }
  return "DCC";
}

std::string DccShownName(const DccEntry& entry) {
  return entry.kind == DccKind::Get ? SafeDownloadName(entry.fileName) : entry.fileName;
}

std::string DccTitle(const DccEntry& entry) {
  switch (entry.kind) {
    case DccKind::Chat: return "DCC Chat with " + entry.nick;
    case DccKind::Send: return "DCC Send of " + entry.fileName + " to " + entry.nick;
    case DccKind::Get: return "DCC Get of " + DccShownName(entry) + " from " + entry.nick;
  }
  return "";
}

std::string DccListLine(const DccEntry& entry, Clock::TimePoint now) {
  std::string line = "[CLIENT] " + DccTitle(entry);
  if (entry.kind != DccKind::Chat) line += " (" + FormatSize(entry.size) + ")";
  switch (entry.phase) {
    case DccPhase::Offered: return line + ": offered, waiting for you";
    case DccPhase::Waiting: return line + ": waiting for " + entry.nick;
    case DccPhase::Resuming: return line + ": asked to resume at " + FormatSize(entry.start);
    case DccPhase::Connecting: return line + ": connecting";
    case DccPhase::Running:
      if (entry.kind == DccKind::Chat) return line + ": connected";
      line += ": " + std::to_string(PercentDone(entry)) + "% at " +
              FormatSize(TransferRate(entry, now)) + "/s";
      // Sent ahead of the acknowledgements: what went out, not yet received.
      if (entry.Sent() != entry.Position()) line += " (" + FormatSize(entry.Sent()) + " sent)";
      return line;
    case DccPhase::Done: return line + ": done";
    case DccPhase::Failed: return line + ": " + entry.outcome;
  }
  return line;
}

}  // namespace zelko
