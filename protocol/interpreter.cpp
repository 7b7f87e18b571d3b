#include "protocol/interpreter.h"

#include <algorithm>
#include <array>

#include "protocol/interpretation.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// The named commands, then the numerics, in the order they are compared.
// A numeric with two steps in this order (369 and 323 change their flag and
// then are silent; 001 takes the server name and then the nickname) has one
// handler doing both.
constexpr std::array kDispatch = {
    DispatchEntry{"CHANNEL", HandleChannel},  DispatchEntry{"JOIN", HandleJoin},
    DispatchEntry{"INVITE", HandleInvite},    DispatchEntry{"KICK", HandleKick},
    DispatchEntry{"KILL", HandleKill},        DispatchEntry{"MODE", HandleMode},
    DispatchEntry{"MSG", HandleMsg},          DispatchEntry{"NICK", HandleNick},
    DispatchEntry{"NOTICE", HandleNotice},    DispatchEntry{"PART", HandlePart},
    DispatchEntry{"PING", HandlePing},        DispatchEntry{"PRIVMSG", HandlePrivmsg},
    DispatchEntry{"QUIT", HandleQuit},        DispatchEntry{"TOPIC", HandleTopic},
    DispatchEntry{"WALLOPS", HandleWallops},  DispatchEntry{"WALL", HandleWall},
    DispatchEntry{"221", HandleUserMode},     DispatchEntry{"301", HandleAway},
    DispatchEntry{"311", HandleWhoisUser},    DispatchEntry{"314", HandleWhowasUser},
    DispatchEntry{"369", HandleEndOfWhowas},  DispatchEntry{"312", HandleWhoisServer},
    DispatchEntry{"315", HandleEndOfWho},     DispatchEntry{"319", HandleWhoisChannels},
    DispatchEntry{"317", HandleWhoisIdle},    DispatchEntry{"323", HandleEndOfList},
    DispatchEntry{"318", HandleSilent},       DispatchEntry{"004", HandleSilent},
    DispatchEntry{"321", HandleSilent},       DispatchEntry{"365", HandleSilent},
    DispatchEntry{"366", HandleEndOfNames},   DispatchEntry{"406", HandleSilent},
    DispatchEntry{"322", HandleListEntry},    DispatchEntry{"324", HandleChannelMode},
    DispatchEntry{"332", HandleTopicReply},   DispatchEntry{"352", HandleWhoReply},
    DispatchEntry{"353", HandleNamesReply},   DispatchEntry{"364", HandleLinks},
    DispatchEntry{"313", HandleWhoisOperator}, DispatchEntry{"001", HandleWelcome},
    DispatchEntry{"433", HandleNickInUse},    DispatchEntry{"402", HandleNoSuchServer},
    DispatchEntry{"403", HandleNoSuchChannel}, DispatchEntry{"401", HandleNoSuchNick},
    DispatchEntry{"412", HandleNoTextToSend},
};

const DispatchEntry* FindHandler(std::string_view command) {
  for (const DispatchEntry& entry : kDispatch) {
    if (entry.name == command) return &entry;
  }
  return nullptr;
}

// Lines from the server itself read "[SERVER]" and their parameters, without
// the addressee when that is the user.
void DefaultDisplay(Interpretation& it) {
  ParsedLine& p = it.p;
  if (p.sender != it.state().ServerName) return;
  p.param1 = SplitFieldViews(p.param1, " ")[2];
  if (EqualsIgnoreCase(TrimSpacesView(p.param1), it.env.ownNick)) {
    it.shown = Concat({"[SERVER] ", p.param2, " ", p.param3});
  } else {
    it.shown = Concat({"[SERVER] ", p.param1, " ", p.param2, " ", p.param3});
  }
}

// A text that names exactly one nickname: anything else (a channel, a list,
// a server mask) must not receive our automatic replies.
bool Addressable(std::string_view nick) {
  return !nick.empty() && nick.find_first_of(" ,") == nick.npos &&
         std::string_view(":#&$").find(nick.front()) == std::string_view::npos;
}

}  // namespace

void Interpretation::Stop(std::string_view display1) {
  result.Display(1) = std::string(display1);
  stopped = true;
}

void Interpretation::StopSilently() {
  for (std::string& text : result.display) text.clear();
  stopped = true;
}

std::string_view Interpretation::CutTarget(std::string_view text) { return CutView(text); }

// Each space-separated name of IgnoreText is a pattern of its own.
bool Interpretation::SenderIgnored() const {
  const std::string_view ignore = env.state.IgnoreText;
  for (std::size_t at = 0; at < ignore.size();) {
    const std::size_t end = std::min(ignore.find(' ', at), ignore.size());
    const std::string_view name = ignore.substr(at, end - at);
    if (!name.empty() && (p.sender.find(name) != std::string_view::npos ||
                          p.senderUserHost.find(name) != std::string_view::npos)) {
      return true;
    }
    at = end + 1;
  }
  return false;
}

std::size_t Interpretation::ReplyRoom() const {
  const std::size_t framing = std::string_view("NOTICE  :").size() + p.sender.size();
  const std::size_t line = kMaxText - kLineTerminator.size();
  return line > framing ? line - framing : 0;
}

void Interpretation::ReplyToSender(std::string_view text) {
  if (!Addressable(p.sender)) return;
  env.sender.SendLine(Concat({"NOTICE ", p.sender, " :", text}), SendKind::Automatic);
}

ServerLineResult InterpretServerLine(const ReceiveBuffer& input, InterpreterEnv& env) {
  Interpretation it(input, env);
  DefaultDisplay(it);
  if (const DispatchEntry* entry = FindHandler(it.p.command)) entry->handle(it);
  if (!it.stopped) {
    // Shown is the working text (cut where it was built; messages, notices, topics and
    // reasons stay whole), or the whole line as received when no entry built
    // a text.
    it.result.Display(1) = it.shown.empty() ? std::string(it.line) : std::move(it.shown);
  }
  return std::move(it.result);
}

}  // namespace zelko
