// The three-digit replies of the server. param1 is normally the user's
// nickname; param2 the middle parameters after it, param3 the trailing text
// (three-space split). Channels that decide routing come from the standard
// parse.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/numeric_replies.h"
#include "protocol/presence_lines.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// "[WHOIS] ann is a@h2 (Ann A.)" and its WHOWAS twin.
void UserReply(Interpretation& it, std::string_view tag, std::string_view verb) {
  const FieldViews who = SplitFieldViews(it.p.param2, "    ");
  it.shown = Concat({tag, who[1], verb, who[2], "@", who[3], " (", it.p.param3, ")"});
}

// The text goes to the server window as before; the name lists learn the
// facts about `nick`.
void AboutPersonInServerWindow(Interpretation& it, std::string_view nick) {
  if (nick.empty()) return;
  it.result.code = RoutePresence;
  it.SetTarget(nick);
  it.result.member.kind = MemberChange::Facts;
  it.result.member.nick = std::string(CutView(nick, kMaxText));
  it.result.member.toServer = true;
}

// The universal date and time of a count of seconds since 1970.
std::string UtcDate(std::int64_t seconds) {
  const std::chrono::sys_seconds time{std::chrono::seconds(seconds)};
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

// A time of the server's in words; a word that is no time stays as it came.
std::string DateText(const Interpretation& it, std::string_view word) {
  const std::optional<std::int64_t> seconds = WholeNumber(word);
  if (!seconds) return std::string(word);
  return it.env.localDate ? it.env.localDate(*seconds) : UtcDate(*seconds);
}

}  // namespace

// :srv 005 me CHANLIMIT=#&+:10 PREFIX=(ov)@+ :are supported by this server
// Each token shown whole, a colon inside it kept.
void HandleFeatures(Interpretation& it) {
  const IrcLine& irc = it.p.irc;
  std::string text = "[SERVER]";
  for (int i = 1; i < irc.paramCount; ++i) {
    text += ' ';
    text += irc.Param(i);
  }
  it.Stop(Cut(text, kWhole));
}

// :srv 333 me #chat bob!b@h 1700000000
void HandleTopicSetter(Interpretation& it) {
  const std::string_view channel = it.p.irc.Param(1);
  it.shown = Concat({"*** The topic of ", channel, " was set by ", it.p.irc.Param(2), " on ",
                     DateText(it, it.p.irc.Param(3))});
  it.result.code = RouteWindowIfOpen;
  it.SetTarget(channel);
}

// :srv 329 me #chat 1700000000
void HandleChannelCreated(Interpretation& it) {
  const std::string_view channel = it.p.irc.Param(1);
  it.shown = Concat({"*** Channel ", channel, " was created on ", DateText(it, it.p.irc.Param(2))});
  it.result.code = RouteWindowIfOpen;
  it.SetTarget(channel);
}

// :srv 221 me +i
void HandleUserMode(Interpretation& it) {
  it.shown = Concat({"[MODE] Your mode is ", it.p.param2});
}

// :srv 301 me ann :gone fishing
void HandleAway(Interpretation& it) {
  it.shown = Concat({it.p.param2, " is away: ", it.p.param3});
  it.result.secondText = Concat({"*** ", it.p.param2, " is away: ", it.p.param3});
  PersonFacts& facts = it.result.member.FillFacts();
  facts.away = true;
  facts.awayReason = Cut(it.p.irc.Param(2));
  AboutPersonInServerWindow(it, it.p.irc.Param(1));
}

// :srv 311 me ann a h2 * :Ann A.
void HandleWhoisUser(Interpretation& it) { UserReply(it, "[WHOIS] ", " is "); }

// :srv 314 me ann a h2 * :Ann A.
void HandleWhowasUser(Interpretation& it) {
  UserReply(it, "[WHOWAS] ", " was ");
  it.state().WhowasPending = true;
}

// :srv 369 me ann :End of WHOWAS
void HandleEndOfWhowas(Interpretation& it) {
  it.state().WhowasPending = false;
  HandleSilent(it);
}

// :srv 312 me ann srv2 :Server info
void HandleWhoisServer(Interpretation& it) {
  it.shown = Concat({it.state().WhowasPending ? "[WHOWAS] via " : "[WHOIS] via ",
                     WordAtView(it.p.param2, 2), " (", it.p.param3, ")"});
}

// :srv 315 me #chat :End of WHO list
void HandleEndOfWho(Interpretation& it) {
  std::string& autoWho = it.state().AutoWho;
  if (!autoWho.empty() && EqualsIgnoreCase(autoWho, it.p.irc.Param(1))) {
    autoWho.clear();
    it.StopSilently();
    return;
  }
  if (it.state().WhoPending) {
    it.state().WhoPending = false;
    it.StopSilently();
    return;
  }
  it.shown = "[WHO] No matches for /who";
}

// :srv 319 me ann :@#chat #other
void HandleWhoisChannels(Interpretation& it) {
  it.shown = Concat({"[WHOIS] On channels: ", it.p.param3});
}

// :srv 317 me ann 42 1700000000 :seconds idle, signon time
void HandleWhoisIdle(Interpretation& it) {
  it.shown = Concat({"[WHOIS] and has been idle for ", WordAtView(it.p.param2, 2), " seconds"});
}

// :srv 323 me :End of LIST
void HandleEndOfList(Interpretation& it) {
  it.state().ListStarted = false;
  HandleSilent(it);
  // Nothing is shown; the channel list window learns that the listing is whole.
  it.result.code = RouteListEnd;
  it.SetTarget(it.p.irc.Param(0).empty() ? std::string_view("*") : it.p.irc.Param(0));
}

// 004 server information, 318 end of WHOIS, 321 list header, 365 end of
// LINKS, 406 no such nickname in WHOWAS: nothing is shown.
void HandleSilent(Interpretation& it) {
  it.shown.clear();
  it.StopSilently();
}

// :srv 366 me #chat :End of NAMES list
void HandleEndOfNames(Interpretation& it) {
  it.state().names.EndOfNames(it.p.irc.Param(1));
  HandleSilent(it);
}

// :srv 322 me #chat 5 :topic
void HandleListEntry(Interpretation& it) {
  InterpreterState& state = it.state();
  it.result.code = state.ListStarted ? RouteListMore : RouteListFirst;
  state.ListStarted = true;
  it.shown = Cut(it.p.param2);
  it.SetTarget(it.p.param2);
  it.result.secondText = std::string(CutView(it.p.irc.Param(3), kMaxText));  // the topic
}

// :srv 324 me #chat +tnl 10   (the limit is not shown)
void HandleChannelMode(Interpretation& it) {
  const std::string_view channel = it.p.irc.Param(1);
  it.shown =
      Concat({"*** The mode on channel ", channel, " is ", WordAtView(it.p.irc.Param(2), 1)});
  it.result.code = RouteConversation;
  it.SetTarget(channel);
}

// :srv 332 me #chat :new topic
void HandleTopicReply(Interpretation& it) {
  it.result.code = RouteTopic;
  it.SetTarget(it.p.irc.Param(1));
  it.result.secondText = std::string(it.p.irc.Param(2));
  HandleSilent(it);
}

// :srv 352 me #chat user host srv2 ann H :0 Ann A.
void HandleWhoReply(Interpretation& it) {
  const std::string all = Concat({it.p.param2, " ", it.p.param3});
  const FieldViews f = SplitFieldViews(all, "      ");  // channel user host server nick flags
  const std::string pad = Spaces(3 - static_cast<int>(f[6].size()));
  it.shown = Concat({"[WHO] ", f[6], pad, "\t", f[5], "\t", f[7], "\t", f[2], "@", f[3]});
  it.state().WhoPending = true;
  const IrcLine& irc = it.p.irc;
  PersonFacts& facts = it.result.member.FillFacts();
  facts.userHost = Concat({irc.Param(2), "@", irc.Param(3)});
  facts.away = FlagsSayAway(irc.Param(6));
  const std::string_view hopsAndName = irc.Param(7);
  const std::size_t space = hopsAndName.find(' ');
  if (space != std::string_view::npos) facts.realName = Cut(hopsAndName.substr(space + 1));
  AboutPersonInServerWindow(it, irc.Param(5));
}

// :srv 353 me = #chat :@op ann bob
// The names go out as display[1] and, for a line longer than chunk 1, the
// further chunks unchanged. The first line of a listing replaces the list.
void HandleNamesReply(Interpretation& it) {
  // Chunk 1's own names, which the further chunks continue.
  const IrcLine irc = ParseIrcLine(CutView(it.input.Chunk(1)));
  const bool complete = irc.paramCount >= 3;  // nick [type] channel names
  const std::string_view channel = complete ? irc.Param(irc.paramCount - 2) : "";
  const std::string_view names = complete ? irc.LastParam() : "";
  const bool first = channel.empty() || it.state().names.StartsListing(channel);
  it.result.code = first ? RouteNames : RouteNamesMore;
  it.SetTarget(channel);
  for (int k = 2; k <= kChunkCount; ++k) it.result.Display(k) = Cut(it.input.Chunk(k));
  // Even without names: the raw line must never be taken for a list of names.
  it.Stop(names);
}

// :srv 364 me srv2 srv :1 Server info
void HandleLinks(Interpretation& it) { it.shown = Concat({it.p.param2, " ", it.p.param3}); }

// :srv 313 me ann :is an IRC operator
void HandleWhoisOperator(Interpretation& it) {
  it.shown = Concat({"[WHOIS] ", it.p.param2, " ", it.p.param3});
}

// :srv 001 bob :Welcome to the Internet Relay Network bob!b@h
// The nickname is the reply's target, not a word of the welcome text.
void HandleWelcome(Interpretation& it) {
  InterpreterState& state = it.state();
  state.ServerName = Cut(it.p.sender, kMaxStateText);
  const std::string words = WordsFrom(it.p.line, 4);
  it.shown = Concat(
      {"[SERVER]  ", std::string_view(words).substr(std::min<std::size_t>(2, words.size()))});
  const std::string_view nick = it.p.irc.Param(0);
  if (!nick.empty()) it.env.ownNick = Cut(nick, kMaxSetting);
  it.result.code = RouteNickChange;
  it.result.aboutUser = true;
  it.result.welcome = true;
  it.SetTarget(it.env.ownNick);
  state.Welcomed = true;
  state.names.Reset();  // a fresh registration: nothing is outstanding
  state.AutoWho.clear();
}

// :srv 433 * bob :Nickname is already in use
void HandleNickInUse(Interpretation& it) {
  it.shown = Concat({"[SERVER] Nickname \"", it.p.param2, "\" already in use"});
}

// :srv 402 me srv9 :No such server
void HandleNoSuchServer(Interpretation& it) {
  it.shown = Concat({"[SERVER] No such server (", it.p.param2, ")"});
}

// :srv 403 me #nope :No such channel
void HandleNoSuchChannel(Interpretation& it) {
  it.shown = Concat({"[SERVER] Invalid channel (", it.p.param2, ")"});
}

// :srv 401 me ann :No such nick/channel
void HandleNoSuchNick(Interpretation& it) {
  it.shown = Concat({"[SERVER] No such nickname (", it.p.param2, ")"});
}

// :srv 412 me :No text to send
void HandleNoTextToSend(Interpretation& it) { it.shown = "[SERVER] No text to send"; }

}  // namespace zelko
