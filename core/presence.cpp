#include "core/presence.h"

#include <optional>
#include <string>

#include "core/channel_members.h"
#include "core/core_context.h"
#include "core/windows.h"
#include "protocol/presence_lines.h"
#include "protocol/text.h"

namespace zelko {

namespace {

bool IsChannel(std::string_view name) { return StartsWith(name, "#"); }

}  // namespace

void FollowPerson(CoreContext& context, const ServerLineResult& result) {
  const std::string_view nick = TrimSpacesView(result.target);
  for (int k = 2; k <= context.windows.ConversationCount(); ++k) {
    WindowEntry& entry = context.windows.Entry(k);
    if (entry.window && IsChannel(entry.name))
      LearnMemberFacts(entry, nick, result.member.KnownFacts());
  }
  const std::string& text = result.Display(1);
  if (text.empty()) return;
  if (result.member.toServer) {
    ShowLine(context.windows.ServerWindow(), text);
    return;
  }
  const std::optional<int> k = context.windows.FindConversation(nick);
  if (k && !IsChannel(context.windows.Entry(*k).name)) {
    ShowLine(context.windows.Entry(*k).window, text);
  }
}

void ShowInWindowIfOpen(CoreContext& context, const ServerLineResult& result) {
  const std::optional<int> k = context.windows.FindConversation(result.target);
  ShowLine(k ? context.windows.Entry(*k).window : context.windows.ServerWindow(),
           result.Display(1));
}

void AskAboutMembersLater(CoreContext& context, std::string_view channel) {
  if (!context.features.whox) return;
  for (const std::string& waiting : context.whoxWaiting) {
    if (EqualsIgnoreCase(waiting, channel)) return;
  }
  context.whoxWaiting.emplace_back(channel);
}

void AskAboutMembers(CoreContext& context) {
  std::string& outstanding = context.interpreter.AutoWho;
  if (!outstanding.empty() && context.clock.Now() - context.whoxAskedAt >= kWhoxPatience) {
    outstanding.clear();
  }
  while (!context.whoxWaiting.empty() && context.interpreter.AutoWho.empty()) {
    const std::string channel = context.whoxWaiting.front();
    const std::optional<int> k = context.windows.FindConversation(channel);
    if (k && context.interpreter.names.Listing(channel)) return;  // its names still coming
    WindowEntry* entry = k ? &context.windows.Entry(*k) : nullptr;
    if (entry && entry->members.Empty()) return;  // its names not yet come
    if (entry && entry->members.Size() <= kWhoxMaxMembers) {
      if (!context.SendLine("WHO " + channel + " " + std::string(kWhoxFields),
                            SendKind::Automatic)) {
        return;  // the queue is full: next tick
      }
      context.interpreter.AutoWho = channel;
      context.whoxAskedAt = context.clock.Now();
    }
    context.whoxWaiting.pop_front();
  }
}

}  // namespace zelko
