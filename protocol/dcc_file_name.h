// The name a received file is saved under. The offered name comes from the
// peer: it must never choose a folder, hide the file, pass for an option,
// carry control bytes or show as another name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelko {

inline constexpr std::size_t kMaxDownloadName = 200;
inline constexpr std::string_view kFallbackDownloadName = "download";

// The last component of the offered name (after any '/' or '\'), without
// control bytes and bidirectional controls (U+202A-U+202E, U+2066-U+2069),
// without leading dots, dashes and spaces or trailing spaces,
// at most kMaxDownloadName bytes (cut before a whole UTF-8 character, the
// extension kept); kFallbackDownloadName when nothing is left.
std::string SafeDownloadName(std::string_view offered);

// "name (n).ext" for a safe name "name.ext" (and "name (n)" without an
// extension), still within kMaxDownloadName bytes.
std::string NumberedName(std::string_view safeName, int n);

}  // namespace zelko
