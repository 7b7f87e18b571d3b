// Typing notices (the +typing client tag): "bob is typing…" under the input
// line of the window while bob types, ended by his message, by his "done",
// or after kTypingShownFor without news; the user's own typing in a channel
// or query goes to the server at most every kOwnTypingEvery (send_typing).
//
//   < @+typing=active :bob!b@h TAGMSG #a          > @+typing=active TAGMSG #a
#pragma once

#include <chrono>
#include <string_view>

#include "core/core_context.h"

namespace zelko {

inline constexpr std::chrono::seconds kTypingShownFor{6};
inline constexpr std::chrono::seconds kOwnTypingEvery{3};

// A TAGMSG: its typing state shown. False for any other line.
bool TakeTypingLine(CoreContext& context, const IrcLine& line);
// A message from `nick` to `target` ends the typing it follows.
void TypingEnded(CoreContext& context, std::string_view nick, std::string_view target);
// Every tick: notices without news for kTypingShownFor end.
void TypingTick(CoreContext& context);
// Nobody types any more (a new connection).
void ForgetTyping(CoreContext& context);

// The user's input line in `window` holds `text` now (after each change).
void OwnTyping(CoreContext& context, ConversationView& window, std::string_view text);

}  // namespace zelko
