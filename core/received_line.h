// Reading a received line without interpreting it: its command word.
#pragma once

#include <string_view>

namespace zelko {

// The command word of a received line (after its tags and prefix), found
// without parsing the whole line: most lines concern nothing but the
// interpreter.
std::string_view CommandWord(std::string_view line);

}  // namespace zelko
