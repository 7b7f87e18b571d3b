// The named commands of a received line. Which channel or nickname a line is
// about comes from the standard parse (it.p.irc), whatever form the server
// used; the display texts keep their fixed formats.
#include <algorithm>
#include <string>
#include <string_view>

#include "protocol/command_handlers.h"
#include "protocol/ctcp.h"
#include "protocol/presence_lines.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// A change of a channel's members that the line itself tells: the receive
// loop applies it to the channel's name list, and no NAMES is asked for.
void TellMembers(Interpretation& it, MemberChange::Kind kind, std::string_view nick) {
  it.result.member.kind = kind;
  it.result.member.nick = std::string(CutView(nick, kMaxText));
}

void ToConversation(Interpretation& it, std::string_view target) {
  it.result.code = RouteConversation;
  it.SetTarget(target);
}

// The text after the command, its leading colon removed.
std::string_view WholeTrailingText(const IrcLine& irc) {
  std::string_view text = irc.afterCommand;
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  if (!text.empty() && text.front() == ':') text.remove_prefix(1);
  return text;
}

// The mode change and its arguments, one space between them; a channel key
// is shown masked, as everywhere the client writes for people to read.
std::string ModeText(const IrcLine& irc) {
  std::string text;
  for (int i = 1; i < irc.paramCount; ++i) {
    if (i > 1) text += ' ';
    text += irc.Param(i);
  }
  return Cut(MaskChannelModeChange(irc.Param(0), text));
}

// NOTICE from the server itself (or with no prefix).
// :irc.example.net NOTICE * :*** Looking up your hostname
void ServerNotice(Interpretation& it) {
  std::string_view text = it.p.param2;
  if (!text.empty() && text.front() == ':') text.remove_prefix(1);
  it.shown = StartsWith(text, "***") ? TrimSpaces(AllWordsFrom(text, 2), kWhole)
                                     : TrimSpaces(text, kWhole);
  if (!it.shown.empty() && it.shown.front() == CtcpDelimiter) {
    CtcpServerNotice(it, it.shown);
    return;
  }
  if (StartsWith(it.shown, "Your host is")) {
    const std::string_view name = SplitFieldViews(it.shown, "Your host is ,")[1];
    if (!name.empty()) it.state().ServerName = Cut(name, kMaxStateText);
    it.StopSilently();
  }
}

// :nick!user@host NOTICE me :text
void NoticeToUser(Interpretation& it) {
  if (it.SenderIgnored()) {
    it.Stop("");
    return;
  }
  it.shown = Concat({"-", it.p.sender, "- ", it.p.param2}, kWhole);
  if (IsCtcpFramed(it.p.param2)) CtcpReplyToUser(it);
  if (EqualsIgnoreCase(it.p.sender, "ZIRAZERAV")) {
    it.shown = Concat({"[HELP] ", it.p.param2}, kWhole);
  }
}

// :nick!user@host PRIVMSG me :text
void PrivateMessage(Interpretation& it) {
  if (it.SenderIgnored()) {
    if (it.env.ignoreNotice) it.ReplyToSender(Concat({it.env.ownNick, " ignores you!"}));
    it.Stop("");
    return;
  }
  if (IsCtcpFramed(it.p.param2)) {
    CtcpToUser(it);
    return;
  }
  it.shown = Concat({"*", it.p.sender, "* ", it.p.param2}, kWhole);
  ToConversation(it, it.p.sender);
}

}  // namespace

// :nick!user@host CHANNEL 0
void HandleChannel(Interpretation& it) {
  it.shown = Concat(
      {"*** ", it.p.sender, it.p.param1 == "0" ? " leaves this channel" : " joins this channel"});
}

// :nick!user@host JOIN :#chan
// :nick!user@host JOIN #chan account :Real Name   (extended-join; "*": no account)
void HandleJoin(Interpretation& it) {
  const IrcLine& irc = it.p.irc;
  const std::string_view channel = irc.Param(0);
  const bool extended = irc.paramCount >= 3;
  const std::string_view account = extended && irc.Param(1) != "*" ? irc.Param(1) : "";
  it.shown =
      Concat({"*** ", it.p.sender, " (", it.p.senderUserHost, ") ", account.empty() ? "" : "[",
              account, account.empty() ? "" : "] ", "joins Channel ", channel});
  if (!it.p.own) {
    ToConversation(it, channel);
    TellMembers(it, MemberChange::Joined, it.p.sender);
    PersonFacts& facts = it.result.member.FillFacts();
    if (!it.p.senderUserHost.empty()) facts.userHost = Cut(it.p.senderUserHost);
    if (extended) {
      facts.account = Cut(account);
      facts.realName = Cut(irc.Param(2));
    }
  } else if (!channel.empty()) {  // an own JOIN opens a window: never a nameless one
    it.result.code = RouteOwnJoin;
    it.SetTarget(channel);
  }
}

// :nick!user@host INVITE me :#chan
// :nick!user@host INVITE carol #chan   (invite-notify: shown in the channel)
void HandleInvite(Interpretation& it) {
  const std::string_view invited = it.p.irc.Param(0);
  const std::string_view channel = it.p.irc.Param(1);
  if (!it.IsOwn(invited)) {
    it.shown = Concat({"*** ", it.p.sender, " (", it.p.senderUserHost, ") invites ", invited,
                       " to channel ", channel});
    it.result.code = RouteWindowIfOpen;
    it.SetTarget(channel);
    return;
  }
  it.state().LastInviteChannel = Cut(channel, kMaxStateText);
  it.shown = Concat(
      {"*** ", it.p.sender, " (", it.p.senderUserHost, ") invites you to channel ", channel});
}

// ERROR :Closing Link: bob (Quit: bye)
void HandleError(Interpretation& it) { it.shown = ServerClosedText(it.p.irc.LastParam()); }

std::string ServerClosedText(std::string_view text) {
  return Concat({"The server closed the connection: ", text}, kWhole);
}

// :nick!user@host KICK #chan victim :reason
void HandleKick(Interpretation& it) {
  const IrcLine& irc = it.p.irc;
  const std::string_view channel = irc.Param(0);
  const std::string_view victim = irc.Param(1);
  it.shown = Concat({"*** ", it.p.sender, " (", it.p.senderUserHost, ") kicks ", victim,
                     " off channel ", channel, " (", irc.Param(2), ")"},
                    kWhole);
  if (it.IsOwn(victim)) {
    it.result.code = RouteOwnLeave;
    it.SetTarget(channel);
    return;
  }
  ToConversation(it, channel);
  TellMembers(it, MemberChange::Left, victim);
}

// :oper!user@host KILL me :reason
// A KILL naming anyone else is not the end of the user's session: it shows
// as received.
void HandleKill(Interpretation& it) {
  if (!it.IsOwn(it.p.irc.Param(0))) return;
  it.shown = Concat({"You were killed by ", it.p.sender, " (", it.p.param1, ")"});
  it.result.code = RouteKilled;
  it.SetTarget(it.shown);
}

// :nick!user@host MODE #chan +o :alice
void HandleMode(Interpretation& it) {
  const std::string_view target = it.p.irc.Param(0);
  it.shown = Concat({"Mode change: ", it.p.sender, " sets ", ModeText(it.p.irc), " on ", target});
  if (it.IsOwn(target)) return;  // the user's own modes: server window, no names
  ToConversation(it, target);
  it.result.member.kind = MemberChange::Modes;
  for (int i = 1; i < it.p.irc.paramCount; ++i) {
    it.result.member.modes.emplace_back(CutView(it.p.irc.Param(i), kMaxText));
  }
}

// :nick!user@host MSG :text
void HandleMsg(Interpretation& it) {
  it.shown = Concat({"<", it.p.sender, "> ", it.p.param2}, kWhole);
}

// :nick!user@host NICK :newnick
void HandleNick(Interpretation& it) {
  const std::string_view newNick = it.p.irc.Param(0);
  it.shown =
      Concat({"*** ", it.p.sender, " (", it.p.senderUserHost, ") is now known as ", newNick});
  if (it.p.own && !newNick.empty()) it.env.ownNick = Cut(newNick, kMaxSetting);
  it.result.aboutUser = it.p.own;
  it.result.code = RouteNickChange;
  it.SetTarget(it.p.sender);
  if (!newNick.empty()) TellMembers(it, MemberChange::Renamed, newNick);
}

// :srv NOTICE me :text, :nick!user@host NOTICE me :text, or to a channel
void HandleNotice(Interpretation& it) {
  const std::string_view addressee = it.p.irc.Param(0);
  if (it.p.sender.empty() || EqualsIgnoreCase(it.p.sender, it.state().ServerName)) {
    ServerNotice(it);
  } else if (it.IsOwn(addressee)) {
    NoticeToUser(it);
  } else if (it.env.ignoreInChannels && it.SenderIgnored()) {
    it.Stop("");
  } else {
    it.shown = Concat({"-", it.p.sender, ":", addressee, "- ", it.p.param2}, kWhole);
    // Shown in the server window as ever, and in the channel's own window.
    if (StartsWith(addressee, "#")) {
      it.result.code = RouteChannelNotice;
      it.SetTarget(addressee);
    }
  }
}

// :nick!user@host PART #chan :reason   (also PART :#chan, PART #chan)
void HandlePart(Interpretation& it) {
  const std::string_view channel = it.p.irc.Param(0);
  it.shown = Concat({"*** ", it.p.sender, " (", it.p.senderUserHost, ") parts channel ", channel});
  if (it.p.own) {
    it.result.code = RouteOwnLeave;
    it.SetTarget(channel);
    return;
  }
  ToConversation(it, channel);
  TellMembers(it, MemberChange::Left, it.p.sender);
}

// PING :token  -> PONG :token, the token exactly as the server sent it
void HandlePing(Interpretation& it) {
  const std::string_view token = it.p.irc.afterCommand;
  it.env.sender.SendLine(token.empty() ? std::string("PONG") : Concat({"PONG ", token}),
                         SendKind::Pong);
  it.StopSilently();
}

// :nick!user@host PRIVMSG #chan :text   or   PRIVMSG me :text
void HandlePrivmsg(Interpretation& it) {
  const std::string_view addressee = it.p.irc.Param(0);
  if (it.IsOwn(addressee)) {
    PrivateMessage(it);
    return;
  }
  if (it.env.ignoreInChannels && it.SenderIgnored()) {
    it.Stop("");
    return;
  }
  if (StartsWith(addressee, "#")) {
    ToConversation(it, addressee);
    NoteSenderAccount(it);
  }
  it.shown = Concat({"<", it.p.sender, "> ", it.p.param2}, kWhole);
  CtcpToOthers(it);
}

// :nick!user@host QUIT :reason
void HandleQuit(Interpretation& it) {
  const std::string_view reason = SplitFieldViews(it.p.line, "  :", kWhole)[3];
  it.shown = Concat({"Signoff by ", it.p.sender, " (", reason, ")"}, kWhole);
  it.result.code = RouteQuit;
  it.SetTarget(it.p.sender);
}

// :nick!user@host TOPIC #chan :new topic
// The topic is trimmed of spaces like every other second parameter. The
// text is the channel's line about the change.
void HandleTopic(Interpretation& it) {
  const std::string_view channel = it.p.irc.Param(0);
  const std::string_view topic = TrimSpacesView(it.p.irc.Param(1), kWhole);
  it.shown = Concat({it.p.sender, " sets the topic: ", topic}, kWhole);
  it.result.code = RouteTopic;
  it.SetTarget(channel);
  it.result.secondText = std::string(topic);
}

// :oper!user@host WALLOPS :text of the message
void HandleWallops(Interpretation& it) {
  it.shown = Concat({"WALLOPS from ", it.p.sender, ": ", WholeTrailingText(it.p.irc)}, kWhole);
}

// :oper!user@host WALL :text of the message
void HandleWall(Interpretation& it) {
  it.shown = Concat({"Broadcast from ", it.p.sender, ": ", WholeTrailingText(it.p.irc)}, kWhole);
}

}  // namespace zelko
