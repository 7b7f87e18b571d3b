// A channel's topic beside its title: whether the user may change it in the
// channel window (the channel is not +t, or the user is an operator there),
// what the mode lines tell of +t, and a change the user makes.
#pragma once

#include <string_view>

#include "core/core_context.h"
#include "protocol/irc_line.h"

namespace zelko {

// 324 and a channel MODE: +t set or unset on a channel that has a window.
void NoteTopicLock(CoreContext& context, const IrcLine& line);

// True for a channel window whose channel is not known to be +t, or where
// the user holds operator status or above.
bool MayChangeTopic(CoreContext& context, const ConversationView& window);

// The user's new topic for the channel of `window`, as the Change topic
// command sends it (an empty text clears the topic).
void ChangeTopic(CoreContext& context, ConversationView& window, std::string_view topic);

}  // namespace zelko
