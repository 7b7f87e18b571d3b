// The client's command interpreter: one command line in, the text to show out.
#pragma once

#include <string>
#include <string_view>

namespace zelko {

struct ClientContext;

// Markers carried between the windows, ExecuteCommand and the typed-line
// handling.
inline constexpr char HereMarker = '\x03';       // first char of a typed line: show here
inline constexpr char AliasListMarker = '\x0f';  // first char of a result: list aliases
inline constexpr char QueryMarker = '\x06';      // first char of a result: open a query
inline constexpr std::string_view QuitMarker = "\t";  // the whole result: user quit

// Matches when the (upper-cased) word has at least `shortest` characters and
// is a beginning of `name`.
bool MatchCommand(std::string_view name, std::string_view word, int shortest);
// "^~" becomes the bell (7).
std::string ExpandEscapes(std::string_view text);
// Removes a leading '/', expands escapes and one alias, runs a client command
// or passes the line to the server; sends at most one line. Returns the
// display text (at most 255 bytes), possibly carrying a marker.
std::string ExecuteCommand(ClientContext& context, std::string_view line);

}  // namespace zelko
