/*
 * Keeps the list of who types in which window, shows it there, and tells the server of the user's
 * own typing. Notices, messages and ticks change the list, and ShowWindowTyping then builds the
 * window's text anew from it, so a change without that call would leave an old text standing. A
 * nick has at most one entry in a window, as a new notice removes the earlier one first. The
 * user's own side keeps just the last target and time, by which OwnTyping holds back repeats.
 */
#include "core/messages/typing.h"

#include <algorithm>

#include "core/dcc/chat.h"
#include "core/windows.h"
#include "protocol/line_tags.h"
#include "protocol/parsed_line.h"
#include "protocol/text.h"

namespace zelko {

namespace {

bool IsChannel(std::string_view target) {
  return !target.empty() && (target.front() == '#' || target.front() == '&');
}

// The window a typing notice or message belongs to: the channel's, or the
// sender's query.
std::string WindowOf(std::string_view nick, std::string_view target) {
  // A notice to "#a" belongs to "#a"; one sent to the user names the user as target, so the
  // sender's nick gives the window.
  return std::string(IsChannel(target) ? target : nick);
}

// "bob is typing…", "bob and carol are typing…", "bob, carol and dave are typing…".
std::string TypingText(const std::vector<std::string_view>& nicks) {
  if (nicks.empty()) return {};
  std::string text(nicks.front());
  for (std::size_t k = 1; k < nicks.size(); ++k) {
    // The last nick gets " and ", those between get commas. With three nicks, k = 1 gives ", " and
    // k = 2 gives " and ".
    text += k + 1 == nicks.size() ? " and " : ", ";
    text += nicks[k];
  }
  text += nicks.size() == 1 ? " is typing\u2026" : " are typing\u2026";
  return text;
}

void ShowWindowTyping(CoreContext& context, std::string_view name) {
  const std::optional<int> k = context.windows.FindConversation(name);
  if (!k || *k == 1) return;
  std::vector<std::string_view> nicks;
  for (const TypingPerson& person : context.messages.typing) {
    if (EqualsIgnoreCase(person.window, name)) nicks.push_back(person.nick);
  }
  // With nobody left the text is empty, so the same call serves to end a notice.
  context.windows.Entry(*k).window->ShowTyping(TypingText(nicks));
}

// Takes `nick` out of the window's typists; true when it was one.
bool Stopped(CoreContext& context, std::string_view window, std::string_view nick) {
  std::vector<TypingPerson>& typing = context.messages.typing;
  const auto at = std::find_if(typing.begin(), typing.end(), [&](const TypingPerson& person) {
    return EqualsIgnoreCase(person.window, window) && EqualsIgnoreCase(person.nick, nick);
  });
  if (at == typing.end()) return false;
  typing.erase(at);
  return true;
}

// At most this many typists are kept: a flood of notices grows nothing.
constexpr std::size_t kMaxTypists = 64;

}  // namespace

bool TakeTypingLine(CoreContext& context, const IrcLine& line) {
  if (!EqualsIgnoreCase(line.command, "TAGMSG")) return false;
  const TypingState state = context.lineTags.typing;
  // The server may echo the user's own TAGMSG, which must not show the user as typing. A TAGMSG
  // without a typing state is consumed too, as it has no text to show.
  if (state == TypingState::None || line.nick.empty() || line.paramCount < 1 ||
      IsOwnNick(line.nick, context.settings.ownNick)) {
    return true;
  }
  const std::string window = WindowOf(line.nick, line.Param(0));
  // Without an open conversation nothing is kept, so a stranger's typing opens no window.
  if (!context.windows.FindConversation(window)) return true;
  // Done before the limit is tested, so a typist already in a full list is renewed: 64 entries
  // become 63, then 64 again. It also carries out "done", which adds nothing back.
  Stopped(context, window, line.nick);
  // Paused is still typing, for as long as active would be.
  if (state != TypingState::Done && context.messages.typing.size() < kMaxTypists) {
    context.messages.typing.push_back(
        {window, std::string(line.nick), context.clock.Now() + kTypingShownFor});
  }
  // Needed even when nothing was added, since the removal above may have changed the text.
  ShowWindowTyping(context, window);
  return true;
}

void TypingEnded(CoreContext& context, std::string_view nick, std::string_view target) {
  if (context.messages.typing.empty()) return;
  const std::string window = WindowOf(nick, target);
  // Redraws only when the sender was typing; most messages change nothing here.
  if (Stopped(context, window, nick)) ShowWindowTyping(context, window);
}

void TypingTick(CoreContext& context) {
  std::vector<TypingPerson>& typing = context.messages.typing;
  if (typing.empty()) return;
  const Clock::TimePoint now = context.clock.Now();
  std::vector<std::string> ended;
  for (auto at = typing.begin(); at != typing.end();) {
    // A notice taken at second 10 has `until` at 16 and ends at the first tick at or after 16.
    if (at->until > now) {
      ++at;
      continue;
    }
    ended.push_back(at->window);
    at = typing.erase(at);
  }
  // Shown after the loop, when every expired entry is gone; during it the text could still name
  // someone about to be removed. A window named twice is just redrawn.
  for (const std::string& window : ended) ShowWindowTyping(context, window);
}

void ForgetTyping(CoreContext& context) {
  std::vector<TypingPerson> typing = std::move(context.messages.typing);
  // A moved-from vector has no promised content, so it is cleared: ShowWindowTyping must find
  // nobody when it redraws the windows below.
  context.messages.typing.clear();
  for (const TypingPerson& person : typing) ShowWindowTyping(context, person.window);
}

void OwnTyping(CoreContext& context, ConversationView& window, std::string_view text) {
  if (!context.options.sendTyping || !context.session.connected ||
      !context.registration.Enabled("message-tags") || context.features.typingDenied ||
      window.Kind() == WindowKind::Server) {
    return;
  }
  const std::string target = GetName(context.windows, window);
  // A DCC chat runs directly between the two clients, so its window has no target the server could
  // pass a notice to.
  if (target.empty() || target.front() == kDccChatMark) return;
  MessagesState& state = context.messages;
  // Text that begins with '/' is a command being typed and not a message, so it counts like an
  // empty line.
  const bool typing = !text.empty() && text.front() != '/';
  const Clock::TimePoint now = context.clock.Now();
  if (!typing) {
    // "done" goes only where "active" went last. Clearing the target stops a second "done" and
    // lets the next typing be told at once.
    if (state.ownTypingTarget != target) return;
    state.ownTypingTarget.clear();
    context.SendLine("@+typing=done TAGMSG " + target, SendKind::Automatic);
    return;
  }
  // After an "active" at second 0, changes at 1 and 2 send nothing and one at 3 sends again.
  // Another target is told without waiting. The interval must stay shorter than the time a notice
  // is shown, or it would flicker at the other end.
  if (state.ownTypingTarget == target && now < state.ownTypingSent + kOwnTypingEvery) return;
  state.ownTypingTarget = target;
  state.ownTypingSent = now;
  context.SendLine("@+typing=active TAGMSG " + target, SendKind::Automatic);
}

}  // namespace zelko
