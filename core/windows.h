// Opening conversation windows and the rules by which they agree to close.
// The window table holds them; these operations keep it in step with the
// windows that exist.
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"

namespace zelko {

inline constexpr std::string_view kServerWindowTitle = "Server window";
inline constexpr std::string_view kReportAuthorText = "Please report the author!!!";
inline constexpr std::string_view kReportAuthorCaption = "Fatal Error";

// Opens the next conversation window and enters it in the table. The first
// window is the server window, and opening it makes the first connection
// attempt. Later windows take their title, entry name and kind from
// PendingWindowText: '#' a channel window, bytes 1 to 3 no window, anything
// else a query window, whose name list starts with the text's last word.
// Returns nullptr when no window was opened (that kind, the window layer
// refused, or kMaxConversationWindows are already open).
ConversationView* OpenConversationWindow(CoreContext& context);

// The window of a channel the user joined, titled and entered under its whole
// name; by the name's first character a channel window or (for '&' and other
// marks) a query window listing the name. nullptr as OpenConversationWindow.
ConversationView* OpenChannelWindow(CoreContext& context, std::string_view name);

struct QueryOpening {
  ConversationView* window = nullptr;  // the new window; nullptr when none was opened
  bool alreadyOpen = false;            // a window of that name is open: a box said so
};

// A query window with `nick`: titled "Query session to " and the nick,
// entered under the nick, which heads its name list. When a window of that
// name is open already a box owned by `owner` (nullptr: the frame) says so
// and no window opens. The box may run a modal loop: callers keep nothing
// across the call.
QueryOpening OpenQueryWindow(CoreContext& context, std::string_view nick, ConversationView* owner);

// Asked before a window closes, whoever closes it. Agreeing removes its entry.
// A channel window that the server has not let go (CloseConfirmed unset)
// asks to part instead and refuses; the server window agrees only while the
// program ends.
bool MayCloseWindow(CoreContext& context, ConversationView& window);

// The name of the entry holding the window; while a window is being opened
// (no entry holds it yet), the name of the newest entry, which is its own.
std::string GetName(const WindowTable& table, const ConversationView& window);

// One output line: the text, whole, then its line break. Nothing when there
// is no window.
void ShowLine(ConversationView* window, std::string_view text);

// 1 plus the number of places where a non-space follows one or more spaces.
int CountWords(std::string_view text);

}  // namespace zelko
