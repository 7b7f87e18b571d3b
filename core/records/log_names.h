// Where a conversation window's log lives: LOG_FOLDER/NETWORK/NAME.log. The
// network and window names come from the server, so each is made into one
// harmless file name first: path separators, control bytes, '%' and a
// leading dot are written as %XX (so no two names share a file by accident
// and nothing climbs out of the folder), a long name is cut and marked with
// a hash of the whole, and a window name is folded by the server's case
// mapping so that #Chan and #chan share one file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/server_features.h"

namespace zelko {

inline constexpr std::size_t kMaxLogFileName = 120;  // bytes, before ".log"
// The server window's log: no nick or channel can be spelled so.
inline constexpr std::string_view kServerLogName = "(server)";

// One path component made safe (see above), never empty.
std::string SafeFileName(std::string_view name);
// The log file of a window name (empty: the server window) on a network.
std::string LogFilePath(std::string_view folder, std::string_view network,
                        std::string_view windowName, CaseMapping mapping);

}  // namespace zelko
