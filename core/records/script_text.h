// The text form of replay scripts and of the events the replay tool prints:
// one line each, bytes that would not show (or would end the line) escaped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelko {

// \r \n \t \\ and \xHH for every other byte below 32 or above 126, and for
// the bytes in `alsoHex`.
std::string EscapeBytes(std::string_view text, std::string_view alsoHex = "");
// A final space written \x20, so that no line ends in a space.
std::string FinalSpaceEscaped(std::string text);
// The escapes of event and script texts: EscapeBytes, then the final space.
std::string EscapeText(std::string_view text);
// A window name as one word: spaces too as \x20, and a name "*" as \x2a.
std::string EscapeWindowName(std::string_view name);
// The reverse; nothing when an escape is malformed.
std::optional<std::string> UnescapeText(std::string_view text);

}  // namespace zelko
