// The client's command interpreter: one command line in, the text to show out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelko {

struct ClientContext;
class AliasList;

// Markers carried between the windows, ExecuteCommand and the typed-line
// handling.
inline constexpr char HereMarker = '\x03';            // first char of a typed line: show here
inline constexpr char AliasListMarker = '\x0f';       // first char of a result: list aliases
inline constexpr char QueryMarker = '\x06';           // first char of a result: open a query
inline constexpr std::string_view QuitMarker = "\t";  // the whole result: user quit

// Matches when the (upper-cased) word has at least `shortest` characters and
// is a beginning of `name`.
bool MatchCommand(std::string_view name, std::string_view word, int shortest);
// "^~" becomes the bell (7).
std::string ExpandEscapes(std::string_view text);
// Shown after a line that was too long for one protocol line and not a
// message (which would have gone as several).
inline constexpr std::string_view kLineCutText =
    "[CLIENT] Line too long for the server: only its first 400 bytes were sent";

// A command line as typed (without its '/'), "/" in front, its secrets
// masked: also those an alias puts in a password's or key's place
// ("/kj key" with kj=JOIN #kj shows "/kj ***").
std::string MaskTypedCommand(const AliasList& aliases, std::string_view command);

// Removes a leading '/', expands escapes and one alias, runs a client command
// or passes the line to the server. Sends one line, or a message too long for
// one line as several. Returns the texts to show, in order: the display text
// (possibly carrying a marker), or one echo for each line of a message; after
// a line cut to fit, kLineCutText. Nothing of the line is cut before that.
std::vector<std::string> ExecuteCommandTexts(ClientContext& context, std::string_view line);
// The first of those texts, for callers that show at most one.
std::string ExecuteCommand(ClientContext& context, std::string_view line);

}  // namespace zelko
