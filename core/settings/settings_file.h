// The settings file "ZELKO.INI": one 255-byte record of five slots of 51
// bytes, each a length byte (0 to 50) and the text, in the order serverHost,
// ownNick, portText, loginName, realName. No header, no checksum.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/core_context.h"
#include "platform/files.h"

namespace zelko {

inline constexpr std::string_view kSettingsFileName = "ZELKO.INI";
inline constexpr std::size_t kSettingsSlotSize = 51;
inline constexpr std::size_t kSettingsRecordSize = 5 * kSettingsSlotSize;  // 255

// Exactly kSettingsRecordSize bytes; each value cut to 50, unused bytes zero.
std::string EncodeSettingsRecord(const SessionSettings& settings);
// The first kSettingsRecordSize bytes of `content`; nothing when it is shorter
// (a torn or foreign file holds no record). A length byte above 50 counts as 50.
std::optional<SessionSettings> DecodeSettingsRecord(std::string_view content);

// Reads the file of `context` into its settings. False when the file is
// missing, no regular file, unreadable or too short: the first-start path
// (a file there that could not be read is named in a pending server line).
bool ReadSettingsFile(CoreContext& context);
// Replaces the file atomically with the settings to save (ownNick as it is
// now unless only nick recovery chose it; RequestedNick is not kept). Says
// why when it could not be written.
FileWrite WriteSettingsFile(const CoreContext& context);

}  // namespace zelko
