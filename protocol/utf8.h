// Checking that bytes are well-formed UTF-8.
#pragma once

#include <string_view>

namespace zelko {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no
// truncated, overlong or surrogate sequences, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace zelko
