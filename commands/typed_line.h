// What a line typed into a conversation window does, by the window's kind.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelko {

// What the input line takes, in characters: as long as a person types or
// pastes; a message longer than one protocol line goes as several.
inline constexpr std::size_t kMaxTypedCharacters = 10000;

struct ClientContext;
class ConversationView;

// The window's kind decides the rewrite (channel and query windows turn
// plain text into a message, "/me" into an action); then the common part runs
// ExecuteCommand, acts on the markers of its result and shows the result.
void HandleTypedLine(ClientContext& context, ConversationView& window, std::string_view line);
// A line the user entered (Enter in the input line, a double click that
// stands for one): the session recording notes it, then HandleTypedLine.
void EnterTypedLine(ClientContext& context, ConversationView& window, std::string_view line);

// "/query nick" and the Query-to command: a query window for the nick unless
// one of that name is open (a box owned by `owner`, nullptr the frame, says
// so); the server window says when no window could be opened.
void StartQuery(ClientContext& context, std::string_view nick, ConversationView* owner);

}  // namespace zelko
