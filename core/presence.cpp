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

// The person's open query window, if any.
WindowEntry* QueryOf(CoreContext& context, std::string_view nick) {
  const std::optional<int> k = context.windows.FindConversation(nick);
  if (!k) return nullptr;
  WindowEntry& entry = context.windows.Entry(*k);
  return entry.window && !IsChannel(entry.name) ? &entry : nullptr;
}

// The query's name list shows its partner as a channel's does (greyed while
// away, the facts in the tool tip). True when the line is news to the query:
// it tells no away state, or one (or a reason) the query did not know.
bool LearnPartnerFacts(WindowEntry& query, std::string_view nick, const PersonFacts& facts) {
  if (facts.Empty()) return true;
  query.members.AddNew(nick, query.name, {});
  const ChannelMember* member = query.members.Find(nick);
  if (!member) return true;
  const std::optional<MemberDetails> before =
      member->details ? std::optional<MemberDetails>(*member->details) : std::nullopt;
  LearnMemberFacts(query, nick, facts);
  member = query.members.Find(nick);
  if (!facts.away || !before || !member || !member->details) return true;
  return before->away != member->details->away || before->awayReason != member->details->awayReason;
}

}  // namespace

void FollowPerson(CoreContext& context, const ServerLineResult& result) {
  const std::string_view nick = TrimSpacesView(result.target);
  for (int k = 2; k <= context.windows.ConversationCount(); ++k) {
    WindowEntry& entry = context.windows.Entry(k);
    if (entry.window && IsChannel(entry.name))
      LearnMemberFacts(entry, nick, result.member.KnownFacts());
  }
  WindowEntry* query = QueryOf(context, nick);
  // Away is told again and again (RPL_AWAY answers every message sent, an
  // AWAY comes with every channel joined): the query hears it once.
  const bool news = query && LearnPartnerFacts(*query, nick, result.member.KnownFacts());
  const std::string& text = result.Display(1);
  if (result.member.toServer) {
    if (!text.empty()) ShowLine(context.windows.ServerWindow(), text);
    if (news && !result.secondText.empty()) ShowLine(query->window, result.secondText);
    return;
  }
  if (news && !text.empty()) ShowLine(query->window, text);
}

void ShowPartnerAsKnown(CoreContext& context, int k, std::string_view nick) {
  for (int c = 2; c <= context.windows.ConversationCount(); ++c) {
    WindowEntry& channel = context.windows.Entry(c);
    const ChannelMember* member =
        channel.window && IsChannel(channel.name) ? channel.members.Find(nick) : nullptr;
    if (!member || !member->details) continue;
    const MemberDetails& known = *member->details;
    PersonFacts facts;
    if (!known.userHost.empty()) facts.userHost = known.userHost;
    if (!known.account.empty()) facts.account = known.account;
    if (!known.realName.empty()) facts.realName = known.realName;
    facts.away = known.away;
    if (!known.awayReason.empty()) facts.awayReason = known.awayReason;
    LearnPartnerFacts(context.windows.Entry(k), nick, facts);
    return;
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
