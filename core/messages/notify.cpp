/*
 * Keeps a map of the listed nicks known to be online and tells the user when one comes or goes. A
 * session watches either with MONITOR or with a repeated ISON; StartNotify picks one by the
 * server's features, so these must be known first, and two flags hold the choice until
 * ResetNotify. Replies enter through TakeNotifyLine and end in Online and Offline for both ways.
 * Those two speak only when the map changes, so a reply that repeats known facts is silent.
 */
#include "core/messages/notify.h"

#include <algorithm>

#include "core/windows.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// A MONITOR or ISON line keeps its nicks within what one automatic line may
// hold (255 bytes with its command and terminator).
constexpr std::size_t kMaxNickRoom = 200;

// Gives the key of the online map. An entry is found again only while the case mapping is the one
// it was stored under.
std::string Folded(const CoreContext& context, std::string_view nick) {
  return FoldName(nick, context.features.caseMapping);
}

bool Listed(const CoreContext& context, std::string_view nick) {
  const std::string folded = Folded(context, nick);
  return std::any_of(context.options.notifyNicks.begin(), context.options.notifyNicks.end(),
                     [&](const std::string& n) { return Folded(context, n) == folded; });
}

void Tell(CoreContext& context, std::string_view nick, std::string_view what) {
  const std::string text = Concat({nick, what}, kWhole);
  ShowLine(context.windows.ServerWindow(), text);
  if (const std::optional<int> k = context.windows.FindConversation(nick)) {
    if (k != 1) ShowLine(context.windows.Entry(*k).window, text);
  }
}

void Online(CoreContext& context, std::string_view nick) {
  // A late reply can still name a nick the user has just taken off the list; it must not come back
  // as online.
  if (nick.empty() || !Listed(context, nick)) return;
  // emplace adds nothing when the key exists, so only the first sighting is told and the spelling
  // seen then is kept.
  if (context.messages.online.emplace(Folded(context, nick), nick).second) {
    Tell(context, nick, " is online");
  }
}

void Offline(CoreContext& context, std::string_view nick) {
  const auto known = context.messages.online.find(Folded(context, nick));
  // A 731 also answers MONITOR + for a nick that was offline all along. It is not in the map, so
  // nothing is said.
  if (known == context.messages.online.end()) return;
  // Copied before the erase, which destroys the string the message still needs.
  const std::string spelt = known->second;
  context.messages.online.erase(known);
  Tell(context, spelt, " went offline");
}

// Calls visit(nick) for each nick of a list separated by `separator`;
// "nick!user@host" gives its nick.
template <typename Visit>
void ForEachNick(std::string_view list, char separator, Visit visit) {
  std::size_t start = 0;
  // The end itself is a valid start, so an empty list or a trailing separator gives one empty
  // piece, which is skipped. For "bob!b@h,carol" (13 characters) start goes 0, 8, 14 and the loop
  // ends.
  while (start <= list.size()) {
    std::size_t end = list.find(separator, start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view nick = list.substr(start, end - start);
    // Without a '!' find gives npos, and substr then keeps the whole piece.
    nick = nick.substr(0, nick.find('!'));
    if (!nick.empty()) visit(nick);
    start = end + 1;
  }
}

// "HEAD a,b,c" lines, each within the room of one line.
void SendNickLines(CoreContext& context, std::string_view head, char separator,
                   const std::vector<std::string>& nicks, SendKind kind) {
  std::string line;
  for (const std::string& nick : nicks) {
    if (nick.empty() || nick.size() > kMaxNickRoom) continue;
    // The line's size already includes the command. With "MONITOR + " and nicks of nine
    // characters, 19 nicks make 199 characters; the twentieth would make 209, so the line goes out
    // and a new one starts. The first nick of a line skips this test, which is why longer ones are
    // dropped above.
    if (!line.empty() && line.size() + nick.size() + 1 > kMaxNickRoom) {
      context.SendLine(line, kind);
      line.clear();
    }
    // An empty line means a fresh start, so after each flush the command is written again before
    // the next nick.
    line += line.empty() ? std::string(head) : std::string(1, separator);
    line += nick;
  }
  if (!line.empty()) context.SendLine(line, kind);
}

void SendIson(CoreContext& context) {
  MessagesState& state = context.messages;
  // Set before the empty-list return, so a poll with nothing to ask also waits a full period
  // instead of running at every tick.
  state.nextIson = context.clock.Now() + kIsonPeriod;
  if (context.options.notifyNicks.empty()) return;
  // One ISON line: the reply names who of it is online, and one line of
  // nicks is what one reply can hold.
  std::vector<std::string> nicks;
  std::size_t room = 0;
  for (const std::string& nick : context.options.notifyNicks) {
    // The list's order decides who is asked: the first nick that no longer fits ends the choice,
    // even if a shorter one follows.
    if (room + nick.size() + 1 > kMaxNickRoom) break;
    room += nick.size() + 1;
    nicks.push_back(nick);
  }
  SendNickLines(context, "ISON ", ' ', nicks, SendKind::Automatic);
  // A server that leaves ISON unanswered takes no more than two of the
  // user's own replies for ours.
  state.isonWaiting = std::min(state.isonWaiting + 1, 2);
}

// :irc.test 303 me :bob carol
void ReadIson(CoreContext& context, const IrcLine& line) {
  // The reply is the full picture, so silence about a known nick means it left. With bob and dave
  // known, "bob carol" tells that dave went offline and carol, if listed, is online; bob causes no
  // message. A reply without nicks takes everybody offline.
  std::vector<std::string> online;
  ForEachNick(line.LastParam(), ' ', [&](std::string_view nick) { online.emplace_back(nick); });
  const auto named = [&](std::string_view nick) {
    const std::string folded = Folded(context, nick);
    return std::any_of(online.begin(), online.end(),
                       [&](const std::string& n) { return Folded(context, n) == folded; });
  };
  // Gathered first because Offline erases from the map this loop walks through, which would
  // invalidate its iterator.
  std::vector<std::string> gone;
  for (const auto& [folded, spelt] : context.messages.online) {
    if (!named(spelt)) gone.push_back(spelt);
  }
  for (const std::string& nick : gone) Offline(context, nick);
  for (const std::string& nick : online) Online(context, nick);
}

}  // namespace

// Nobody is told "went offline" here. nextIson can stay as it is: NotifyTick looks at it only
// while polling, and SendIson sets it when polling starts.
void ResetNotify(CoreContext& context) {
  MessagesState& state = context.messages;
  state.online.clear();
  state.monitoring = false;
  state.polling = false;
  state.isonWaiting = 0;
}

void StartNotify(CoreContext& context) {
  MessagesState& state = context.messages;
  // A repeated call sends nothing. An empty list leaves both flags false, which lets NotifyAdded
  // start the watching when the first nick comes.
  if (state.monitoring || state.polling || context.options.notifyNicks.empty()) return;
  if (context.features.monitor) {
    state.monitoring = true;
    SendNickLines(context, "MONITOR + ", ',', context.options.notifyNicks, SendKind::Automatic);
  } else {
    state.polling = true;
    SendIson(context);
  }
}

void NotifyTick(CoreContext& context) {
  const MessagesState& state = context.messages;
  if (!state.polling || !context.session.connected) return;
  if (context.clock.Now() >= state.nextIson) SendIson(context);
}

bool TakeNotifyLine(CoreContext& context, const IrcLine& line) {
  const std::string_view command = line.command;
  if (command == "730") {
    ForEachNick(line.LastParam(), ',', [&](std::string_view nick) { Online(context, nick); });
  } else if (command == "731") {
    ForEachNick(line.LastParam(), ',', [&](std::string_view nick) { Offline(context, nick); });
  } else if (command == "734") {
    // Param(0) is the user's own nick, so the limit and the refused nicks follow at 1 and 2.
    ShowLine(context.windows.ServerWindow(),
             Concat({"[CLIENT] The server watches no more nicks (at most ", line.Param(1),
                     "): not watched: ", line.Param(2)},
                    kWhole));
  } else if (command == "303" && context.messages.isonWaiting > 0) {
    // Replies are matched by count alone. With none waiting, a 303 answers an ISON the user typed
    // and is left to the caller.
    --context.messages.isonWaiting;
    ReadIson(context, line);
  } else {
    return false;
  }
  return true;
}

void NotifyAdded(CoreContext& context, std::string_view nick) {
  MessagesState& state = context.messages;
  // Before the welcome nothing is sent; StartNotify later reads the whole list, this nick
  // included.
  if (!context.session.connected || !context.interpreter.Welcomed) return;
  if (state.monitoring) {
    SendNickLines(context, "MONITOR + ", ',', {std::string(nick)}, SendKind::Automatic);
  } else if (state.polling) {
    SendIson(context);
  } else {
    // Nothing watches yet, for example because the list was empty until now. StartNotify and
    // SendIson read the options and not `nick`, so the caller must have put it in the list
    // already.
    StartNotify(context);
  }
}

void NotifyRemoved(CoreContext& context, std::string_view nick) {
  // The user dropped the nick, so it goes without a message. A poll needs no line to the server:
  // the next ISON simply leaves it out.
  context.messages.online.erase(Folded(context, nick));
  if (context.session.connected && context.messages.monitoring) {
    SendNickLines(context, "MONITOR - ", ',', {std::string(nick)}, SendKind::Automatic);
  }
}

void NotifyListChanged(CoreContext& context, const std::vector<std::string>& before) {
  const auto in = [&](const std::vector<std::string>& list, std::string_view nick) {
    const std::string folded = Folded(context, nick);
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& n) { return Folded(context, n) == folded; });
  };
  // Removals go first, which frees places in the server's MONITOR list before the new nicks ask
  // for them. A nick whose letter case alone changed counts as present in both lists.
  for (const std::string& nick : before) {
    if (!in(context.options.notifyNicks, nick)) NotifyRemoved(context, nick);
  }
  // A poll asks for the whole new list once.
  const bool polling = context.messages.polling;
  for (const std::string& nick : context.options.notifyNicks) {
    if (in(before, nick)) continue;
    NotifyAdded(context, nick);
    if (polling) return;
  }
}

std::string NotifyListText(const CoreContext& context) {
  std::string text;
  for (const std::string& nick : context.options.notifyNicks) {
    if (!text.empty()) text += ", ";
    text += nick;
    // The lookup is folded, so "Bob" in the list is marked when the server said "bob", but is
    // shown as the list spells it.
    if (context.messages.online.contains(Folded(context, nick))) text += " (online)";
  }
  return text;
}

}  // namespace zelko
