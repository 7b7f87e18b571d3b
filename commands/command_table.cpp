#include "commands/command_table.h"

#include <algorithm>
#include <array>
#include <vector>

#include "commands/client_context.h"
#include "commands/dcc_command.h"
#include "commands/execute_command.h"
#include "commands/message_split.h"
#include "commands/network_list.h"
#include "core/channel_list.h"
#include "core/file_problem.h"
#include "core/messages/notify.h"
#include "core/settings/config_file.h"
#include "protocol/line_sender.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {
namespace {

constexpr std::string_view kCtcpDelimiter = "\x01";
// A piece of a message holds at least one character of any size.
constexpr std::size_t kMinPiece = 4;

std::string_view OwnNick(const CommandCall& call) { return call.context.settings.ownNick; }

std::string AliasFile(const CommandCall& call) { return call.context.DataFile(kAliasFileName); }

// "PRIVMSG " + target + " :" + delimiter + body + delimiter, the body cut so
// that a long request still ends with its delimiter on the wire (and the
// call says it was cut).
std::string CtcpLine(CommandCall& call, std::string_view target, std::string_view body) {
  const std::string prefix = Concat({"PRIVMSG ", target, " :"}, kWhole);
  const std::size_t framing = prefix.size() + 2 * kCtcpDelimiter.size();
  if (framing >= kMaxUserText) return prefix;
  const std::string_view kept = CutWholeCharacters(body, kMaxUserText - framing);
  call.cut = kept.size() < body.size();
  return Concat({prefix, kCtcpDelimiter, kept, kCtcpDelimiter}, kWhole);
}

// A message: head + text + tail as one line, or as several when it does not
// fit in one, each piece shown as echoHead + piece. Without room for a piece
// beside the head (a target of hundreds of bytes) it is one line, cut.
void SendMessage(CommandCall& call, std::string_view head, std::string_view text,
                 std::string_view tail, std::string_view echoHead) {
  const std::size_t framing = head.size() + tail.size();
  if (framing + kMinPiece > kMaxUserText) {
    call.out = Concat({head, text, tail}, kWhole);
    call.result = Concat({echoHead, text}, kWhole);
    return;
  }
  call.out.clear();
  for (const std::string_view piece : SplitMessageText(text, kMaxUserText - framing)) {
    call.parts.push_back({Concat({head, piece, tail}, kWhole), Concat({echoHead, piece}, kWhole)});
  }
}

// /alias j JOIN  ->  nothing sent; defines j (either part missing: list them)
void Alias(CommandCall& call) {
  call.out.clear();
  if (call.target.empty() || call.text.empty()) {
    call.result =
        Concat({std::string_view(&AliasListMarker, 1), "[CLIENT] Listing all the aliases"});
    return;
  }
  call.context.aliases.DefineAlias(call.target, call.text);
  call.result = Concat({"[CLIENT] Alias \"", call.target, "=", call.text, "\" defined"});
}

// /save  ->  nothing sent; the run's changes go to "ALIASES.IRC". A failed
// save is said so: the user would otherwise trust a file never written.
void Save(CommandCall& call) {
  call.out.clear();
  const FileError error = call.context.aliases.SaveAliases(AliasFile(call)).error;
  call.result = error == FileError::None ? "[CLIENT] Aliases saved"
                : error == FileError::Unwritable
                    ? "[CLIENT] Aliases could not be saved"
                    : FileProblemLine("Aliases not saved", kAliasFileName, error);
}

// /load  ->  nothing sent; the records of "ALIASES.IRC" are defined
void Load(CommandCall& call) {
  call.out.clear();
  const FileError error = call.context.aliases.LoadAliases(AliasFile(call));
  call.result = error == FileError::None || error == FileError::Missing
                    ? "[CLIENT] Aliases loaded"
                    : FileProblemLine("Aliases not loaded", kAliasFileName, error);
}

// /unalias j  ->  nothing sent; removes j (no name: every alias)
void Unalias(CommandCall& call) {
  call.out.clear();
  if (TrimSpacesView(call.args).empty()) {
    call.context.aliases.RemoveAllAliases();
    call.result = "[CLIENT] All the aliases removed";
    return;
  }
  call.context.aliases.RemoveAlias(call.args);
  call.result = Concat({"[CLIENT] Alias \"", call.args, "\" removed"});
}

// /away gone  ->  AWAY :gone
void Away(CommandCall& call) { call.out = Concat({"AWAY :", call.args}, kWhole); }

// /nick bob  ->  NICK bob  (ownNick changes when the server confirms)
void Nickname(CommandCall& call) { call.out = Concat({"NICK ", call.args}, kWhole); }

// /list #a*  ->  LIST #a*
// The channel list window opens for the listing.
void List(CommandCall& call) {
  call.out = Concat({"LIST ", call.args}, kWhole);
  if (call.context.session.connected) StartChannelListing(call.context);
}

// The password in a message to NickServ or ChanServ (an IDENTIFY and the
// like) goes to the server only: the echo, and so the window and its log,
// shows it masked.
void MaskMessageEcho(CommandCall& call, std::string_view echoHead) {
  if (call.target.empty()) return;
  const std::string masked = MaskTypedSecrets(call.text, call.target);
  if (masked == call.text) return;
  if (call.parts.empty()) {
    call.result = Concat({echoHead, masked}, kWhole);
    return;
  }
  call.parts.front().echo = Concat({echoHead, masked}, kWhole);
  for (std::size_t k = 1; k < call.parts.size(); ++k)
    call.parts[k].echo = Concat({echoHead, kMask});
}

// A nick for the notify list: one word the server can take in MONITOR and ISON.
bool IsNotifyNick(std::string_view nick) {
  return !nick.empty() && nick.size() <= kMaxSetting &&
         nick.find_first_of(" ,!@*?:#&\x01") == std::string_view::npos;
}

// /notify add bob  ->  MONITOR + bob (or bob in the next ISON); the list kept in ZELKO.CFG
// /notify del bob  ->  MONITOR - bob;   /notify  ->  nothing sent; the list shown
void Notify(CommandCall& call) {
  call.out.clear();
  ClientContext& context = call.context;
  std::vector<std::string>& nicks = context.options.notifyNicks;
  const std::string word = UpperCase(call.target);
  const std::string_view nick = TrimSpacesView(call.text);
  const auto listed = std::find_if(nicks.begin(), nicks.end(), [&](const std::string& n) {
    return FoldName(n, context.features.caseMapping) ==
           FoldName(nick, context.features.caseMapping);
  });
  if (word.empty()) {
    const std::string list = NotifyListText(context);
    call.result = list.empty() ? "[CLIENT] The notify list is empty"
                               : Concat({"[CLIENT] Notify list: ", list}, kWhole);
  } else if ((word != "ADD" && word != "DEL") || !IsNotifyNick(nick)) {
    call.result = "[CLIENT] Usage: /notify, /notify add NICK, /notify del NICK";
  } else if (word == "ADD") {
    if (listed == nicks.end()) {
      nicks.emplace_back(nick);
      NotifyAdded(context, nick);
    }
    call.result = Concat({"[CLIENT] ", nick, " is on the notify list"}, kWhole);
  } else {
    if (listed != nicks.end()) {
      nicks.erase(listed);
      NotifyRemoved(context, nick);
    }
    call.result = Concat({"[CLIENT] ", nick, " is off the notify list"}, kWhole);
  }
  if (word == "ADD" || word == "DEL") KeepNetworkSetting(context, "notify_nicks");
}

// /notice bob hi  ->  NOTICE bob :hi
void Notice(CommandCall& call) {
  const std::string echoHead = Concat({"-> -", OwnNick(call), "- "});
  SendMessage(call, Concat({"NOTICE ", call.target, " :"}, kWhole), call.text, "", echoHead);
  MaskMessageEcho(call, echoHead);
}

// /query bob  ->  nothing sent; the typed-line handling opens the window
void Query(CommandCall& call) {
  call.out.clear();
  call.result = Concat({std::string_view(&QueryMarker, 1), call.args});
}

// /quit see you  ->  QUIT :see you
// The reason goes as one trailing parameter: servers refuse a QUIT with more
// than one word as a syntax error and keep the connection, while the client
// takes itself for gone. A reason given with its colon is sent as typed.
void Quit(CommandCall& call) {
  // Every other network leaves with the same words.
  if (NetworkList* networks = call.context.networks) {
    const bool bareReason = call.args.empty() || call.args.front() == ':';
    const std::string line = Concat({bareReason ? "QUIT " : "QUIT :", call.args}, kWhole);
    for (const auto& network : networks->All()) {
      ClientContext& other = *network->context;
      if (&other == &call.context || network->removed || !other.session.connected) continue;
      other.SendLine(line, SendKind::User);
      other.session.connected = false;
    }
  }
  call.context.session.connected = false;
  const bool bare = call.args.empty() || call.args.front() == ':';
  call.out = Concat({bare ? "QUIT " : "QUIT :", call.args}, kWhole);
  call.result = std::string(QuitMarker);
}

// /follow  ->  JOIN #invited, the channel of the last invitation; without
// one the line goes to the server as typed.
void Follow(CommandCall& call) {
  const std::string& channel = call.context.interpreter.LastInviteChannel;
  if (!channel.empty()) call.out = Concat({"JOIN ", channel}, kWhole);
}

// /help join  ->  PRIVMSG ZIRAZERAV :join  (the network's help service)
void Help(CommandCall& call) {
  call.out = Concat({"PRIVMSG ZIRAZERAV :", call.args.empty() ? "?" : call.args}, kWhole);
}

// The words of the ignore text, one name each.
std::vector<std::string_view> IgnoredNames(std::string_view ignore) {
  std::vector<std::string_view> names;
  for (std::size_t at = 0; at < ignore.size();) {
    const std::size_t end = std::min(ignore.find(' ', at), ignore.size());
    if (end > at) names.push_back(ignore.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

std::string JoinNames(const std::vector<std::string_view>& names) {
  std::string text;
  for (const std::string_view name : names) {
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text;
}

// /ignore bob  ->  nothing sent; "bob" joins the ignore text, apart from the
// names already there. A name that does not fit whole is not taken: a cut
// name would ignore everyone whose name holds the cut part.
// /ignore alone lists the names; a line says which names were taken.
void Ignore(CommandCall& call) {
  call.out.clear();
  std::string& ignore = call.context.interpreter.IgnoreText;
  const std::vector<std::string_view> asked = IgnoredNames(call.args);
  if (asked.empty()) {
    call.result = ignore.empty() ? std::string("[CLIENT] Nobody is ignored")
                                 : Concat({"[CLIENT] Ignored: ", ignore}, kWhole);
    return;
  }
  std::string added;
  for (const std::string_view name : asked) {
    const std::vector<std::string_view> names = IgnoredNames(ignore);
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    const std::size_t size = ignore.size() + (ignore.empty() ? 0 : 1) + name.size();
    if (size > kMaxStateText) {
      call.result = Concat({"[CLIENT] No room in the ignore list for ", name});
      return;
    }
    if (!ignore.empty()) ignore += ' ';
    ignore += name;
    added += Concat({added.empty() ? "" : " ", name}, kWhole);
  }
  call.result = added.empty()
                    ? Concat({"[CLIENT] Already ignored: ", TrimSpacesView(call.args)}, kWhole)
                    : Concat({"[CLIENT] Now ignoring ", added}, kWhole);
}

// /unignore bob  ->  nothing sent; "bob" leaves the ignore text
void Unignore(CommandCall& call) {
  call.out.clear();
  const std::string_view nick = TrimSpacesView(call.args);
  std::string& ignore = call.context.interpreter.IgnoreText;
  std::vector<std::string_view> names = IgnoredNames(ignore);
  const auto found = std::find(names.begin(), names.end(), nick);
  if (found == names.end()) return;
  names.erase(found);
  ignore = JoinNames(names);
}

// /invite bob #a  ->  INVITE bob #a
void Invite(CommandCall& call) { call.out = Concat({"INVITE ", call.args}, kWhole); }

// /msg #a hi  ->  PRIVMSG #a :hi
void Message(CommandCall& call) {
  const bool toChannel = !call.target.empty() && call.target.front() == '#';
  const std::string echoHead = toChannel ? Concat({"<", OwnNick(call), "> "})
                                         : Concat({"<*", OwnNick(call), "*>"});
  SendMessage(call, Concat({"PRIVMSG ", call.target, " :"}, kWhole), call.text, "", echoHead);
  MaskMessageEcho(call, echoHead);
}

// /ctcp bob version  ->  PRIVMSG bob :\1VERSION\1
void Ctcp(CommandCall& call) {
  if (call.target.empty()) {
    call.out.clear();
    call.result = "[CTCP-ERROR] No nickname given";
    return;
  }
  call.out = CtcpLine(call, call.target, UpperCase(call.text, kWhole));
  call.result = Concat({"[CTCP to ", call.target, "] ", call.text});
}

// /topic #a new  ->  TOPIC #a :new
void Topic(CommandCall& call) {
  call.out = Concat({"TOPIC ", call.target, " :", call.text}, kWhole);
}

// /me #a waves  ->  PRIVMSG #a :\1ACTION waves\1
void Me(CommandCall& call) {
  const std::string_view text = TrimSpacesView(call.text, kWhole);
  SendMessage(call, Concat({"PRIVMSG ", call.target, " :", kCtcpDelimiter, "ACTION "}, kWhole),
              text, kCtcpDelimiter, Concat({"* ", OwnNick(call), " "}));
}

// /network beta  ->  nothing sent here; network beta connects (or its
// server window comes forward)
void NetworkCommand(CommandCall& call) {
  call.out.clear();
  call.result = OpenNetwork(call.context, call.args);
}

// /server irc.example.net:+6697  ->  nothing sent here; a new network for
// this run connects there
void ServerCommand(CommandCall& call) {
  call.out.clear();
  call.result = OpenServerNetwork(call.context, call.args);
}

// /join #a  ->  JOIN #a
void Join(CommandCall& call) { call.out = Concat({"JOIN ", call.args}, kWhole); }

// In the order the entries are tested; no typed word selects two of them.
constexpr std::array kCommands{
    CommandEntry{"ALIAS", 5, Alias},
    CommandEntry{"SAVE", 4, Save},
    CommandEntry{"LOAD", 4, Load},
    CommandEntry{"UNALIAS", 7, Unalias},
    CommandEntry{"AWAY", 2, Away},
    CommandEntry{"NICKNAME", 2, Nickname},
    CommandEntry{"LIST", 2, List},
    CommandEntry{"NOTICE", 4, Notice},
    CommandEntry{"NOTIFY", kExactName, Notify},
    CommandEntry{"QUERY", 3, Query},
    CommandEntry{"BYE", 1, Quit},
    CommandEntry{"SIGNOFF", 6, Quit},
    CommandEntry{"QUIT", 3, Quit},
    CommandEntry{"FOLLOW", 1, Follow},
    CommandEntry{"HELP", 1, Help},
    CommandEntry{"IGNORE", 2, Ignore},
    CommandEntry{"UNIGNORE", 4, Unignore},
    CommandEntry{"INVITE", 2, Invite},
    CommandEntry{"M", kExactName, Message},
    CommandEntry{"MSG", kExactName, Message},
    CommandEntry{"MESSAGE", 5, Message},
    CommandEntry{"CTCP", kExactName, Ctcp},
    CommandEntry{"TOPIC", 1, Topic},
    CommandEntry{"ME", 2, Me},
    CommandEntry{"JOIN", 1, Join},
    CommandEntry{"DCC", 3, DccCommand},
    CommandEntry{"NETWORK", kExactName, NetworkCommand},
    CommandEntry{"SERVER", kExactName, ServerCommand},
};

}  // namespace

std::span<const CommandEntry> CommandTable() { return kCommands; }

const CommandEntry* FindTypedCommand(std::string_view word) {
  for (const CommandEntry& entry : kCommands) {
    const bool matches = entry.shortest == kExactName
                             ? word == entry.name
                             : MatchCommand(entry.name, word, entry.shortest);
    if (matches) return &entry;
  }
  return nullptr;
}

}  // namespace zelko
