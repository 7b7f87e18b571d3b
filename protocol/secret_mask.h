// Passwords never leave the program in what it writes for people to read
// (a recording, a "Not sent" line): the secret parts of a line are replaced
// by "***". Protocol lines: PASS, OPER, AUTHENTICATE payloads and a NickServ
// IDENTIFY (also REGISTER, GHOST, RECOVER, REGAIN, which take passwords).
// Typed lines: the same commands as typed, /msg nickserv ..., and plain text
// typed into a NickServ query window.
#pragma once

#include <string>
#include <string_view>

namespace zelko {

inline constexpr std::string_view kMask = "***";
// What MaskProtocolSecrets and MaskTypedSecrets hide, in words.
inline constexpr std::string_view kMaskedWhat =
    "passwords of PASS, OPER and AUTHENTICATE, and of IDENTIFY, REGISTER, GHOST, RECOVER "
    "and REGAIN to NickServ";

// A protocol line (without its terminator) with its secrets masked.
std::string MaskProtocolSecrets(std::string_view line);
// A line as typed into the window named `window` (a nick or channel; empty
// for the server window), with its secrets masked.
std::string MaskTypedSecrets(std::string_view line, std::string_view window);

}  // namespace zelko
