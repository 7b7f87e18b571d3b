// Passwords never leave the program in what it writes for people to read
// (a window's echo and so its log, a recording, a "Not sent" line): the
// secret parts of a line are replaced by "***". One decision for every such
// place: PASS, OPER and AUTHENTICATE payloads; the password-taking commands
// of NickServ and ChanServ (IDENTIFY, REGISTER, GHOST, RECOVER, REGAIN,
// RELEASE, SET PASSWORD ...), sent to them by message (to a list of targets
// too) or through the NS/CS commands; and channel keys (JOIN #c key,
// MODE #c +k key, and the server's report of it, 324 too). Typed lines: the same commands as typed,
// their short forms, and plain text typed into a NickServ or ChanServ query window.
#pragma once

#include <string>
#include <string_view>

namespace zelko {

inline constexpr std::string_view kMask = "***";
// What MaskProtocolSecrets and MaskTypedSecrets hide, in words.
inline constexpr std::string_view kMaskedWhat =
    "passwords of PASS, OPER and AUTHENTICATE, of the password commands of NickServ and "
    "ChanServ (IDENTIFY, REGISTER, GHOST, RECOVER, REGAIN, RELEASE, SET PASSWORD ...), "
    "and channel keys";

// A protocol line (without its terminator) with its secrets masked.
std::string MaskProtocolSecrets(std::string_view line);
// A channel's mode change as a window shows it ("+lk 10 key": the modes, then
// their parameters), with its key masked.
std::string MaskChannelModeChange(std::string_view channel, std::string_view change);
// A line as typed into the window named `window` (a nick or channel; empty
// for the server window), with its secrets masked.
std::string MaskTypedSecrets(std::string_view line, std::string_view window);

}  // namespace zelko
