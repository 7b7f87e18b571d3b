#include "commands/menu_commands.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/client_context.h"
#include "commands/connection_commands.h"
#include "commands/execute_command.h"
#include "commands/typed_line.h"
#include "core/channel_list.h"
#include "core/dcc/chat.h"
#include "core/frame_actions.h"
#include "core/session.h"
#include "core/windows.h"
#include "protocol/listed_nick.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::size_t kMaxSelectedName = 50;

// How a prompt's field is filled: from the window's name list, or with the
// window's partner.
enum class Initial { None, Empty, SelectedWord, SelectedNick, Partner };

// A command of a conversation window: an optional prompt and the line built
// from a pattern, where %n stands for the window's name and %a for the answer.
struct WindowCommand {
  CommandId id;
  std::string_view prompt;  // empty: no prompt
  Initial initial;
  std::string_view pattern;
};

constexpr WindowCommand kServerCommands[] = {
    {CommandId::JoinChannel, "JOINDLG", Initial::SelectedWord, "/join %a"},
    {CommandId::DccSend, "DCCSENDDLG", Initial::Empty, "/dcc send %a"},
    {CommandId::DccChat, "DCCCHATDLG", Initial::Empty, "/dcc chat %a"},
};

constexpr WindowCommand kChannelCommands[] = {
    {CommandId::ChangeTopic, "TOPICDLG", Initial::Empty, "/TOPIC %n %a"},
    {CommandId::Op, "OPDLG", Initial::SelectedNick, "/mode %n +ooo %a"},
    {CommandId::Deop, "DEOPDLG", Initial::SelectedNick, "/mode %n -ooo %a"},
    {CommandId::MakeInviteOnly, "", Initial::None, "/mode %n +i"},
    {CommandId::MakePrivate, "", Initial::None, "/mode %n +p"},
    {CommandId::Ban, "BANDLG", Initial::SelectedNick, "/mode %n +b %a"},
    {CommandId::Unban, "UNBANDLG", Initial::SelectedNick, "/mode %n -b %a"},
    {CommandId::Kick, "KICKDLG", Initial::SelectedNick, "/kick %n %a"},
    {CommandId::Invite, "INVITEDLG", Initial::Empty, "/invite %a %n"},
    {CommandId::LeaveChannel, "", Initial::None, "/PART %n"},
    {CommandId::LockTopic, "", Initial::None, "/mode %n +t"},
    {CommandId::UnlockTopic, "", Initial::None, "/mode %n -t"},
    {CommandId::RemovePrivate, "", Initial::None, "/mode %n -p"},
    {CommandId::RemoveInviteOnly, "", Initial::None, "/mode %n -i"},
    {CommandId::DccSend, "DCCSENDDLG", Initial::SelectedNick, "/dcc send %a"},
    {CommandId::DccChat, "DCCCHATDLG", Initial::SelectedNick, "/dcc chat %a"},
};

constexpr WindowCommand kQueryCommands[] = {
    {CommandId::ExamineUser, "", Initial::None, "/WHOIS %n"},
    {CommandId::IgnoreUser, "", Initial::None, "/IGNORE %n"},
    {CommandId::UnignoreUser, "", Initial::None, "/UNIGNORE %n"},
    {CommandId::DccSend, "DCCSENDDLG", Initial::Partner, "/dcc send %a"},
    {CommandId::DccChat, "DCCCHATDLG", Initial::Partner, "/dcc chat %a"},
};

// The pattern with its marks replaced; what is put in is not scanned again.
std::string BuildLine(std::string_view pattern, std::string_view name, std::string_view answer) {
  std::string line;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 'n' || pattern[i + 1] == 'a')) {
      line += pattern[i + 1] == 'n' ? name : answer;
      ++i;
    } else {
      line += pattern[i];
    }
  }
  return Cut(line);
}

// The selected entry up to its first space; empty when none is selected.
std::string SelectedWord(const ConversationView& window) {
  if (window.SelectedIndex() < 0) return {};
  const std::string name = Cut(window.SelectedName(), kMaxSelectedName);
  return name.substr(0, name.find(' '));
}

// The selected entry as a bare nickname: a query opened for "bob " or
// "+bob" would never be the window of bob's messages, nor would a mode or
// kick reach him.
std::string SelectedNick(const ConversationView& window) {
  if (window.NameCount() <= 0 || window.SelectedIndex() < 0) return {};
  return std::string(ListedNick(Cut(window.SelectedName(), kMaxSelectedName)));
}

// The nick a query or DCC Chat window is with.
std::string Partner(const ClientContext& context, const ConversationView& window) {
  const std::string name = GetName(context.windows, window);
  return StartsWith(name, std::string_view(&kDccChatMark, 1)) ? name.substr(1) : name;
}

std::string InitialText(const ClientContext& context, const ConversationView& window,
                        Initial initial) {
  switch (initial) {
    case Initial::SelectedWord: return SelectedWord(window);
    case Initial::SelectedNick: return SelectedNick(window);
    case Initial::Partner: return Partner(context, window);
    case Initial::None:
    case Initial::Empty: break;
  }
  return {};
}

bool StillOpen(const ClientContext& context, const ConversationView* window) {
  return context.windows.FindEntryByWindow(window).has_value();
}

// PromptAnswer is emptied, the prompt runs, and the answer is kept; an empty
// answer (Cancel, or OK on an empty field) asks for nothing to be done. A
// prompt with an owner window drops its answer when that window closed while
// it was open.
std::optional<std::string> AskPrompt(ClientContext& context, std::string_view resource,
                                     std::string_view initialText, ConversationView* owner) {
  context.PromptAnswer.clear();
  std::optional<std::string> answer = std::move(context.GivenAnswer);
  context.GivenAnswer.reset();
  if (!answer) answer = context.desktop.Prompt(resource, initialText, owner);
  context.PromptReply = answer;
  if (owner && !StillOpen(context, owner)) return std::nullopt;
  if (answer) context.PromptAnswer = Cut(*answer);
  if (context.PromptAnswer.empty()) return std::nullopt;
  return context.PromptAnswer;
}

const WindowCommand* FindWindowCommand(std::span<const WindowCommand> table, CommandId id) {
  for (const WindowCommand& command : table) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

// A window the table no longer holds is on its way out: it does nothing.
void RunWindowCommand(ClientContext& context, ConversationView& window,
                      const WindowCommand& command) {
  if (!StillOpen(context, &window)) return;
  std::string answer;
  if (!command.prompt.empty()) {
    const std::optional<std::string> given =
        AskPrompt(context, command.prompt, InitialText(context, window, command.initial), &window);
    if (!given) return;
    answer = *given;
  }
  HandleTypedLine(context, window,
                  BuildLine(command.pattern, GetName(context.windows, window), answer));
}

// "CTCP " + the answer, typed into the server window.
void CtcpThroughServerWindow(ClientContext& context, std::string_view answer) {
  if (ConversationView* server = context.windows.ServerWindow()) {
    HandleTypedLine(context, *server, Concat({"CTCP ", answer}));
  }
}

// Query window, CTCP query: the partner and PING are offered.
void QueryCtcp(ClientContext& context, ConversationView& window) {
  if (!StillOpen(context, &window)) return;
  const std::string offer = Concat({GetName(context.windows, window), " PING"});
  if (const auto answer = AskPrompt(context, "CTCPDLG", offer, &window)) {
    CtcpThroughServerWindow(context, *answer);
  }
}

std::span<const WindowCommand> OwnCommands(WindowKind kind) {
  switch (kind) {
    case WindowKind::Channel: return kChannelCommands;
    case WindowKind::Query: return kQueryCommands;
    case WindowKind::Server: break;
  }
  return {};
}

// Frame, query to user: a query window for the nick, unless one of that name is open.
void QueryToUser(ClientContext& context) {
  const std::optional<std::string> nick = AskPrompt(context, "QUERYDLG", "", nullptr);
  if (nick) StartQuery(context, *nick, nullptr);
}

// Frame, examine, ignore and unignore: the command runs; what it would show
// is dropped.
void ExecuteWithAnswer(ClientContext& context, std::string_view prompt, std::string_view command) {
  if (const auto answer = AskPrompt(context, prompt, "", nullptr)) {
    ExecuteCommand(context, Concat({command, " ", *answer}));
  }
}

// Frame, DCC send and chat: the nick asked for, then as if typed in the server window.
void DccThroughServerWindow(ClientContext& context, std::string_view prompt,
                            std::string_view command) {
  const std::optional<std::string> nick = AskPrompt(context, prompt, "", nullptr);
  ConversationView* server = context.windows.ServerWindow();
  if (nick && server) HandleTypedLine(context, *server, Concat({command, " ", *nick}));
}

// Close all: every channel and query window, the last entry first, as if the
// user closed it (a channel window asks to part); the server window is never
// asked. A close may move the entries: each number is checked afresh.
void CloseAllWindows(ClientContext& context) {
  for (int k = context.windows.ConversationCount(); k >= 2; --k) {
    if (k > context.windows.ConversationCount()) continue;
    if (ConversationView* window = context.windows.Entry(k).window) window->Close();
  }
}

// Commands of the frame that the client's logic carries out.
struct FrameCommand {
  CommandId id;
  void (*run)(ClientContext& context);
};

constexpr FrameCommand kFrameCommands[] = {
    {CommandId::Connect, [](ClientContext& c) { ConnectCommand(c); }},
    {CommandId::Disconnect, DisconnectCommand},
    {CommandId::QueryToUser, QueryToUser},
    {CommandId::DccSend,
     [](ClientContext& c) { DccThroughServerWindow(c, "DCCSENDDLG", "/dcc send"); }},
    {CommandId::DccChat,
     [](ClientContext& c) { DccThroughServerWindow(c, "DCCCHATDLG", "/dcc chat"); }},
    {CommandId::CtcpQuery,
     [](ClientContext& c) {
       if (const auto answer = AskPrompt(c, "CTCPDLG", "", nullptr))
         CtcpThroughServerWindow(c, *answer);
     }},
    {CommandId::ExamineUser, [](ClientContext& c) { ExecuteWithAnswer(c, "EXAMINEDLG", "WHOIS"); }},
    {CommandId::IgnoreUser, [](ClientContext& c) { ExecuteWithAnswer(c, "IGNOREDLG", "IGNORE"); }},
    {CommandId::UnignoreUser,
     [](ClientContext& c) { ExecuteWithAnswer(c, "UNIGNOREDLG", "UNIGNORE"); }},
    {CommandId::CloseAll, CloseAllWindows},
};

// Commands only the window layer's frame can carry out, with the active
// window (nullptr: none), which owns the dialog a command opens.
struct FrameOnlyCommand {
  CommandId id;
  void (*run)(FrameActions& frame, ConversationView* active);
};

constexpr FrameOnlyCommand kFrameOnlyCommands[] = {
    {CommandId::ServerOptions,
     [](FrameActions& f, ConversationView* a) { f.ShowServerOptions(a); }},
    {CommandId::About, [](FrameActions& f, ConversationView*) { f.ShowAbout(); }},
    {CommandId::PersonalData, [](FrameActions& f, ConversationView* a) { f.ShowPersonalData(a); }},
    {CommandId::MoreWindows, [](FrameActions& f, ConversationView*) { f.ShowWindowList(); }},
    {CommandId::ArrangeIcons,
     [](FrameActions& f, ConversationView*) { f.Arrange(Arrangement::Icons); }},
    {CommandId::Tile, [](FrameActions& f, ConversationView*) { f.Arrange(Arrangement::Tile); }},
    {CommandId::Cascade,
     [](FrameActions& f, ConversationView*) { f.Arrange(Arrangement::Cascade); }},
    {CommandId::Exit, [](FrameActions& f, ConversationView*) { f.Exit(); }},
    {CommandId::Options, [](FrameActions& f, ConversationView* a) { f.ShowOptions(a); }},
    {CommandId::RecordSession, [](FrameActions& f, ConversationView*) { f.ToggleRecording(); }},
    {CommandId::Networks, [](FrameActions& f, ConversationView*) { f.ShowNetworks(); }},
    {CommandId::WindowTree, [](FrameActions& f, ConversationView*) { f.ToggleWindowTree(); }},
    {CommandId::UserGuide, [](FrameActions& f, ConversationView*) { f.ShowUserGuide(); }},
    {CommandId::SearchHistory, [](FrameActions& f, ConversationView*) { f.ShowHistorySearch(); }},
};

// A frame-only command without a frame (tests, tools) is not carried out.
bool RunFrameOnly(ClientContext& context, CommandId id, ConversationView* active) {
  FrameActions* frame = context.frameActions;
  for (const FrameOnlyCommand& command : kFrameOnlyCommands) {
    if (command.id != id) continue;
    if (!frame) return false;
    command.run(*frame, active);
    return true;
  }
  if (const std::optional<int> position = ListedWindowPosition(id); position && frame) {
    frame->ActivateListedWindow(*position);
    return true;
  }
  return false;
}

}  // namespace

bool HandleWindowCommand(ClientContext& context, ConversationView& window, CommandId id) {
  if (window.Kind() == WindowKind::Query && id == CommandId::CtcpQuery) {
    QueryCtcp(context, window);
    return true;
  }
  const WindowCommand* command = FindWindowCommand(OwnCommands(window.Kind()), id);
  if (!command) command = FindWindowCommand(kServerCommands, id);
  if (command) {
    RunWindowCommand(context, window, *command);
    return true;
  }
  if (id == CommandId::ListChannels) {
    RequestChannelList(context, 0);  // the channel list window shows the listing
    return true;
  }
  return false;
}

bool HandleFrameCommand(ClientContext& context, CommandId id, ConversationView* active) {
  for (const FrameCommand& command : kFrameCommands) {
    if (command.id != id) continue;
    command.run(context);
    return true;
  }
  return RunFrameOnly(context, id, active);
}

bool DeliverCommand(ClientContext& context, ConversationView* active, CommandId id) {
  // Taken first: the command may close the window.
  const std::string label = context.recorder.WindowLabel(active);
  context.PromptReply.reset();
  bool handled = false;
  {
    // What the command sends is the user's, from the active window.
    OriginScope origin(context.connection,
                       active ? GetName(context.windows, *active) : std::string());
    handled = (active && HandleWindowCommand(context, *active, id)) ||
              HandleFrameCommand(context, id, active);
  }
  // Starting or stopping the recording is no part of what it records.
  if (id != CommandId::RecordSession) context.recorder.Command(label, id, context.PromptReply);
  return handled;
}

bool DeliverCommandWithAnswer(ClientContext& context, ConversationView& window, CommandId id,
                              std::string_view answer) {
  context.GivenAnswer = Cut(answer);
  const bool handled = DeliverCommand(context, &window, id);
  context.GivenAnswer.reset();  // a command that asked nothing leaves it
  return handled;
}

// An open query with the nick comes forward, without the box that says it is
// open already; otherwise "/Query nick" as typed in the window.
void QueryOrBringForward(ClientContext& context, ConversationView& window, std::string_view nick) {
  const std::optional<int> k = context.windows.FindEntryByName(nick, 2);
  ConversationView* query = k ? context.windows.Entry(*k).window : nullptr;
  if (query && query->Kind() == WindowKind::Query && context.frameActions) {
    context.frameActions->BringForward(*query);
    return;
  }
  EnterTypedLine(context, window, Concat({"/Query ", nick}));
}

void HandleNameListDoubleClick(ClientContext& context, ConversationView& window) {
  if (window.NameCount() <= 0 || window.SelectedIndex() < 0) return;
  switch (window.Kind()) {
    case WindowKind::Server: {
      const std::string channel = SelectedWord(window);
      if (!channel.empty()) EnterTypedLine(context, window, Concat({"/join ", channel}));
      return;
    }
    case WindowKind::Channel: {
      const std::string nick = SelectedNick(window);
      if (!nick.empty()) QueryOrBringForward(context, window, nick);
      return;
    }
    case WindowKind::Query:
      EnterTypedLine(context, window, Concat({"/WHOIS ", GetName(context.windows, window)}));
      return;
  }
}

}  // namespace zelko
