// What a line typed into a conversation window does, by the window's kind.
#pragma once

#include <string_view>

namespace zelko {

struct ClientContext;
class ConversationView;

// The window's kind decides the rewrite (channel and query windows turn
// plain text into a message, "/me" into an action); then the common part runs
// ExecuteCommand, acts on the markers of its result and shows the result.
void HandleTypedLine(ClientContext& context, ConversationView& window, std::string_view line);

}  // namespace zelko
