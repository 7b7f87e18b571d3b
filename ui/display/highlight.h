// Which shown lines call for the user: someone else's message, action or
// notice that holds the user's nick or one of the highlight words as a word.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zelko {

// `line` without formatting codes.
bool IsHighlight(std::string_view line, std::string_view ownNick,
                 std::span<const std::string> highlightWords);

// What someone said (the text after their nick) names the user or holds a
// highlight word.
bool NamesTheUser(std::string_view said, std::string_view ownNick,
                  std::span<const std::string> highlightWords);

// Someone other than the user speaks in the line (a message, action or
// notice): in a query window, a private message.
bool IsOthersWords(std::string_view line, std::string_view ownNick);

}  // namespace zelko
