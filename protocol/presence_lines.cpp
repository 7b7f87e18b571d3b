#include "protocol/presence_lines.h"

#include <optional>
#include <string>

#include "protocol/message_tags.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// The sender's line tells its user and host too.
void FromSender(Interpretation& it) {
  if (!it.p.senderUserHost.empty())
    it.result.member.FillFacts().userHost = Cut(it.p.senderUserHost);
}

// The facts are the person's; the text, if any, is for the person's query.
void AboutPerson(Interpretation& it, std::string_view nick, std::string text) {
  it.result.code = RoutePresence;
  it.SetTarget(nick);
  it.result.member.kind = MemberChange::Facts;
  it.result.member.nick = std::string(CutView(nick, kMaxText));
  if (text.empty()) {
    it.StopSilently();
  } else {
    it.Stop(text);
  }
}

// "0" or "*" is no account.
std::string AccountOf(std::string_view word) {
  return word == "*" || word == "0" ? std::string() : Cut(word);
}

}  // namespace

void NoteSenderAccount(Interpretation& it) {
  const std::string& tags = it.input.tags;
  if (tags.find("account=") == std::string::npos) return;
  const std::optional<std::string> account = FindTag(tags, "account");
  if (!account || account->empty()) return;
  it.result.member.kind = MemberChange::Facts;
  it.result.member.nick = std::string(CutView(it.p.sender, kMaxText));
  it.result.member.FillFacts().account = Cut(*account);
}

bool FlagsSayAway(std::string_view flags) { return !flags.empty() && flags.front() == 'G'; }

// :bob!b@h AWAY :gone to lunch     (away)
// :bob!b@h AWAY                    (back)
void HandleAwayChange(Interpretation& it) {
  const std::string_view reason = it.p.irc.paramCount >= 1 ? it.p.irc.Param(0) : "";
  FromSender(it);
  PersonFacts& facts = it.result.member.FillFacts();
  facts.away = !reason.empty();
  facts.awayReason = Cut(reason);
  AboutPerson(it, it.p.sender,
              reason.empty() ? Concat({"*** ", it.p.sender, " is back"})
                             : Concat({"*** ", it.p.sender, " is away: ", reason}, kWhole));
}

// :bob!b@h ACCOUNT bobacct     /     :bob!b@h ACCOUNT *   (logged out)
void HandleAccount(Interpretation& it) {
  const std::string account = AccountOf(it.p.irc.Param(0));
  FromSender(it);
  it.result.member.FillFacts().account = account;
  AboutPerson(it, it.p.sender,
              account.empty() ? Concat({"*** ", it.p.sender, " logged out of the account"})
                              : Concat({"*** ", it.p.sender, " is logged in as ", account}));
}

// :bob!b@h CHGHOST newuser new.host
void HandleHostChange(Interpretation& it) {
  const std::string userHost = Concat({it.p.irc.Param(0), "@", it.p.irc.Param(1)});
  it.result.member.FillFacts().userHost = userHost;
  AboutPerson(it, it.p.sender,
              Concat({"*** ", it.p.sender, " (", it.p.senderUserHost, ") is now ", it.p.sender,
                      " (", userHost, ")"}));
}

// :bob!b@h SETNAME :Bob Smith
void HandleNameChange(Interpretation& it) {
  const std::string_view name = it.p.irc.Param(0);
  FromSender(it);
  it.result.member.FillFacts().realName = Cut(name);
  AboutPerson(it, it.p.sender, Concat({"*** ", it.p.sender, " changed the real name to ", name}));
}

// :srv 330 me bob bobacct :is logged in as
void HandleWhoisAccount(Interpretation& it) {
  const std::string_view nick = it.p.irc.Param(1);
  const std::string account = AccountOf(it.p.irc.Param(2));
  it.result.member.FillFacts().account = account;
  it.result.member.toServer = true;
  AboutPerson(it, nick, Concat({"[WHOIS] ", nick, " is logged in as ", account}));
}

// :srv 354 me 616 #chan user host nick H@ account :Real Name   (the client's own WHO)
// Another WHOX reply (a WHO the person typed) shows as the server sent it.
void HandleWhoxReply(Interpretation& it) {
  const IrcLine& irc = it.p.irc;
  if (irc.Param(1) != kWhoxToken || irc.paramCount < 9) return;
  PersonFacts& facts = it.result.member.FillFacts();
  facts.userHost = Concat({irc.Param(3), "@", irc.Param(4)});
  facts.away = FlagsSayAway(irc.Param(6));
  facts.account = AccountOf(irc.Param(7));
  facts.realName = Cut(irc.Param(8));
  AboutPerson(it, irc.Param(5), {});
}

}  // namespace zelko
