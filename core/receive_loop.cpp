#include "core/receive_loop.h"

#include <algorithm>
#include <optional>

#include "core/channel_list.h"
#include "core/channel_members.h"
#include "core/channel_topic.h"
#include "core/connection/server_registration.h"
#include "core/dcc/chat.h"
#include "core/dcc/offers.h"
#include "core/dcc/tick.h"
#include "core/file_problem.h"
#include "core/messages/history.h"
#include "core/messages/message_lines.h"
#include "core/opened_link.h"
#include "core/presence.h"
#include "core/received_line.h"
#include "core/records/history_writer.h"
#include "core/session.h"
#include "core/window_history.h"
#include "core/windows.h"
#include "platform/files.h"
#include "protocol/command_handlers.h"
#include "protocol/interpreter.h"
#include "protocol/line_table.h"
#include "protocol/name_reader.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// Usable only while connected, enabled or grayed in this order.
constexpr std::array<CommandId, 9> kSessionCommands = {
    CommandId::JoinChannel,  CommandId::QueryToUser, CommandId::IgnoreUser,
    CommandId::UnignoreUser, CommandId::ExamineUser, CommandId::DccSend,
    CommandId::DccChat,      CommandId::CtcpQuery,   CommandId::ListChannels};

bool IsChannelName(std::string_view name) { return StartsWith(name, "#"); }

void EnableSessionCommands(CoreContext& context, bool connected) {
  // An attempt under way may be called off.
  SetCommandEnabled(context, CommandId::Disconnect, connected || Connecting(context));
  SetCommandEnabled(context, CommandId::Connect, !connected);
  for (CommandId id : kSessionCommands) SetCommandEnabled(context, id, connected);
}

void ShowInServerWindow(CoreContext& context, std::string_view text) {
  ShowLine(context.windows.ServerWindow(), text);
}

// The server window without the host in its title: no session.
void ResetServerTitle(CoreContext& context) {
  ConversationView* server = context.windows.ServerWindow();
  if (server) server->SetTitle(kServerWindowTitle);
}

// The newest entry from 2 on that is not a DCC Chat window; 0 when none.
int LastServerConversation(const CoreContext& context) {
  for (int k = context.windows.ConversationCount(); k >= 2; --k) {
    if (!StartsWith(context.windows.Entry(k).name, std::string_view(&kDccChatMark, 1))) return k;
  }
  return 0;
}

}  // namespace

// The last entry first, a channel window without asking to part. DCC Chat
// windows stay: their connections do not go through the server. Nothing is
// kept across a close, which may run a modal box and a nested tick.
void CloseConversationWindows(CoreContext& context) {
  for (;;) {
    const int k = LastServerConversation(context);
    if (k == 0) return;
    const int count = context.windows.ConversationCount();
    ConversationView* window = context.windows.Entry(k).window;
    if (!window) return;  // still being opened
    window->CloseConfirmed = true;
    window->Close();
    if (context.windows.ConversationCount() >= count) return;  // refused: next tick
  }
}

namespace {

// QUIT and NICK: every channel window listing the nick shows the text; a
// QUIT takes the member out of the list, a NICK (`newNick`) lists the member
// under the new nick; the welcome, which names the user, changes nothing.
// True when any listed the nick.
enum class ListedAction { Show, Leave, Rename };

bool ScanNameLists(CoreContext& context, std::string_view nick, std::string_view text,
                   ListedAction action, std::string_view newNick = {}) {
  const std::string_view t = TrimSpacesView(nick);
  bool matched = false;
  for (int k = 2; k <= context.windows.ConversationCount(); ++k) {
    WindowEntry& entry = context.windows.Entry(k);
    if (!entry.window || !IsChannelName(entry.name) || !ListsMember(entry, t)) continue;
    matched = true;
    if (action == ListedAction::Leave) MemberLeft(entry, t);
    if (action == ListedAction::Rename) MemberRenamed(entry, t, newNick);
    if (!text.empty()) ShowLine(entry.window, text);
  }
  return matched;
}

// :me!m@h JOIN :#chan
void OpenOwnChannel(CoreContext& context, const ServerLineResult& result) {
  // A channel has one window: a second one would never hear from the server
  // (lookups find the first) and could never close.
  ConversationView* window = nullptr;
  if (const std::optional<int> k = context.windows.FindEntryByName(result.target, 2)) {
    window = context.windows.Entry(*k).window;
  } else {
    window = OpenChannelWindow(context, result.target);
  }
  const std::string text = "[CLIENT] Channel " + result.target + " joined by you (" +
                           context.settings.ownNick + ")";
  // No room for another window: the server window tells of the join.
  ShowLine(window ? window : context.windows.ServerWindow(), text);
  // What was said since the window's last line (after a reconnection), or lately.
  if (const std::optional<int> k = context.windows.FindEntryByWindow(window)) {
    RequestHistory(context, *k);
  }
  if (window) AskAboutMembersLater(context, result.target);
}

// :me!m@h PART #chan :reason   /   :op!o@h KICK #chan me :reason
void LeaveChannel(CoreContext& context, const ServerLineResult& result) {
  const std::optional<int> k = context.windows.FindEntryByName(result.target, 1);
  if (!k) return;
  ConversationView* window = context.windows.Entry(*k).window;
  if (!window) return;
  window->CloseConfirmed = true;
  window->Close();  // the window is gone now
  ShowInServerWindow(context, result.Display(1));
}

// :bob!b@h NICK :robert   /   :srv 001 me :Welcome ...
void ChangeNick(CoreContext& context, const ServerLineResult& result) {
  context.desktop.SetFrameTitle(std::string(kFrameTitlePrefix) + context.settings.ownNick + ")");
  // The welcome is the server's: channel windows still listing the user (a
  // new connection made in place of the last one) never show it.
  if (result.welcome) {
    if (!result.Display(1).empty()) ShowInServerWindow(context, result.Display(1));
    return;
  }
  const bool renamed = result.member.kind == MemberChange::Renamed;
  const bool matched = ScanNameLists(context, result.target, result.Display(1),
                                     renamed ? ListedAction::Rename : ListedAction::Show,
                                     result.member.nick);
  // The user's own change (and the welcome, which names the user) shows in
  // the server window when no channel lists the user.
  if (!matched && !result.Display(1).empty() && result.aboutUser) {
    ShowInServerWindow(context, result.Display(1));
  }
}

// :bob!b@h TOPIC #chan :new topic   /   :srv 332 me #chan :new topic
// The title and the topic bar show the topic; a change (TOPIC, not the
// reply on joining) is also a line of the channel and its log.
void RetitleChannel(CoreContext& context, const ServerLineResult& result) {
  const std::string_view channel = TrimSpacesView(result.target);
  for (int k = 2; k <= context.windows.ConversationCount(); ++k) {
    const WindowEntry& entry = context.windows.Entry(k);
    if (entry.window && IsChannelName(entry.name) && EqualsIgnoreCase(entry.name, channel)) {
      entry.window->SetTitle(entry.name + " (" + result.secondText + ")");
      entry.window->SetTopic(result.secondText);
      if (!result.Display(1).empty()) ShowLine(entry.window, result.Display(1));
      return;
    }
  }
}

// Someone else's JOIN, PART or KICK, a channel MODE: the channel's list
// changes as the line tells.
void KeepMembers(CoreContext& context, WindowEntry& entry, const MemberChange& change) {
  if (!entry.window) return;
  switch (change.kind) {
    case MemberChange::Joined: MemberJoined(entry, change.nick, change.KnownFacts()); break;
    case MemberChange::Left: MemberLeft(entry, change.nick); break;
    case MemberChange::Modes: MemberModesChanged(entry, change.modes, context.features); break;
    case MemberChange::Facts: LearnMemberFacts(entry, change.nick, change.KnownFacts()); break;
    case MemberChange::None:
    case MemberChange::Renamed: break;
  }
}

// :bob!b@h PRIVMSG #chan :hello   /   :bob!b@h PRIVMSG me :hi
void ShowConversation(CoreContext& context, const ServerLineResult& result) {
  const std::string_view target = TrimSpacesView(result.target);
  std::optional<int> k = context.windows.FindConversation(target);
  if (!k && !IsChannelName(target)) {
    // No window has this name (FindConversation looked): no box can come.
    if (const ConversationView* opened = OpenQueryWindow(context, target, nullptr).window) {
      k = context.windows.FindEntryByWindow(opened);
    }
  }
  if (!k) {
    // A channel the user is not in, or no room for another window.
    ShowInServerWindow(context, result.Display(1));
    return;
  }
  // The entry takes the name as the server wrote it.
  context.windows.Rename(*k, target);
  WindowEntry& entry = context.windows.Entry(*k);
  if (IsChannelName(target)) KeepMembers(context, entry, result.member);
  // A line the window has shown (its history came first) is not shown again.
  if (!entry.seen.Note(context.lineTags, result.Display(1))) return;
  ShowLine(entry.window, result.Display(1));
}

void FillNames(CoreContext& context, const ServerLineResult& result, bool replace) {
  const std::optional<int> k = context.windows.FindEntryByName(result.target, 1);
  if (!k) return;
  WindowEntry& entry = context.windows.Entry(*k);
  if (!entry.window) return;
  if (replace) ClearNameList(entry);
  const bool multiPrefix = context.registration.Enabled("multi-prefix");
  NameCursor names(result.display);
  std::string received, name, userHost;  // kept across names: no allocation for each
  while (names.Next(received)) {
    if (multiPrefix) {
      name = HighestPrefixOnly(received);
    } else {
      name = received;
    }
    if (StartsWith(name, "+")) name.erase(0, 1);  // voice is not shown; operator '@' is
    if (!name.empty() && static_cast<unsigned char>(name[0]) < 32) name.erase(0, 1);
    // userhost-in-names: "@bob!b@h" lists "@bob" and learns "b@h".
    const std::size_t bang = name.find('!');
    if (bang != std::string::npos) {
      const std::size_t end = std::min(name.find(' ', bang), name.size());
      userHost.assign(name, bang + 1, end - bang - 1);
      name.erase(bang, end - bang);
      if (!TrimSpacesView(name).empty()) ListMember(entry, received, name, userHost);
      continue;
    }
    if (!TrimSpacesView(name).empty()) ListMember(entry, received, name);
  }
}

// :srv 353 me = #chan :@op ann bob
void ReplaceNames(CoreContext& context, const ServerLineResult& result) {
  FillNames(context, result, true);
}

// A further 353 of the same listing.
void AddMoreNames(CoreContext& context, const ServerLineResult& result) {
  FillNames(context, result, false);
}

// :bob!b@h QUIT :reason
void ShowQuit(CoreContext& context, const ServerLineResult& result) {
  const bool matched =
      ScanNameLists(context, result.target, result.Display(1), ListedAction::Leave);
  if (!matched && !result.Display(1).empty()) ShowInServerWindow(context, result.Display(1));
}

// Entries beginning "* " are channels the server hides.
bool IsHiddenListEntry(std::string_view text) { return StartsWith(text, "* "); }

// :srv 322 me #chan 5 :topic (after the first of a listing)
void AddListEntry(CoreContext& context, const ServerLineResult& result) {
  ChannelListed(context, result.Display(1), result.secondText);
  if (context.windows.ConversationCount() < 1 || !context.windows.ServerWindow()) return;
  if (IsHiddenListEntry(result.Display(1))) return;
  AddListedName(context.windows.Entry(1), result.Display(1), "channels");
}

// The first 322 of a listing: the last listing goes, even when this entry is hidden.
void StartListing(CoreContext& context, const ServerLineResult& result) {
  if (ChannelListView* view = context.desktop.ChannelListWindow(false)) {
    view->StartListing(ListingNetwork(context));
  }
  if (context.windows.ConversationCount() >= 1 && context.windows.ServerWindow()) {
    ClearNameList(context.windows.Entry(1));
  }
  AddListEntry(context, result);
}

// :srv 323 me :End of /LIST
void EndListing(CoreContext& context, const ServerLineResult&) { ChannelListingEnded(context); }

// :op!o@h KILL me :reason
void NoticeKill(CoreContext& context, const ServerLineResult& result) {
  if (context.session.connected) ShowInServerWindow(context, "[CLIENT] " + result.Display(1));
  context.reconnect.killed = true;  // no retry follows a KILL
  context.session.connected = false;
  ResetServerTitle(context);
}

// :bob!b@h PRIVMSG me :^ADCC SEND a.txt 2130706433 5000 12^A
void OfferDcc(CoreContext& context, const ServerLineResult& result) {
  HandleDccRequest(context, result.target, result.secondText);
}

// :dave!d@h NOTICE #busy :text
void ShowChannelNotice(CoreContext& context, const ServerLineResult& result) {
  ShowInServerWindow(context, result.Display(1));
  const std::optional<int> k = context.windows.FindConversation(result.target);
  if (k && IsChannelName(context.windows.Entry(*k).name)) {
    ShowLine(context.windows.Entry(*k).window, result.Display(1));
  }
}

struct RouteHandler {
  RouteCode code;
  void (*handle)(CoreContext&, const ServerLineResult&);
};

constexpr RouteHandler kRoutes[] = {
    {RouteOwnJoin, OpenOwnChannel},
    {RouteOwnLeave, LeaveChannel},
    {RouteNickChange, ChangeNick},
    {RouteTopic, RetitleChannel},
    {RouteConversation, ShowConversation},
    {RouteNames, ReplaceNames},
    {RouteNamesMore, AddMoreNames},
    {RouteQuit, ShowQuit},
    {RouteListMore, AddListEntry},
    {RouteListFirst, StartListing},
    {RouteListEnd, EndListing},
    {RouteKilled, NoticeKill},
    {RouteDccRequest, OfferDcc},
    {RouteChannelNotice, ShowChannelNotice},
    {RoutePresence, FollowPerson},
    {RouteWindowIfOpen, ShowInWindowIfOpen},
};

// `why` is shown; `streamEnded` when the server's end came (a recording
// notes that end; one the client makes itself comes again in a replay).
void NoticeConnectionLost(CoreContext& context, std::string_view why, bool streamEnded) {
  if (streamEnded) context.recorder.Ended();
  context.log.Settle();
  ShowInServerWindow(context, why);
  context.session.connected = false;
  ResetServerTitle(context);
  RenewPolicyAtEnd(context);
  context.connection.Close();
  ReportUnsentLines(context);
  ChannelListingEnded(context);  // what came of a listing is all that will
}

// The server said ERROR: it closes the connection, or the client does soon.
void ErrorHeard(CoreContext& context) {
  std::optional<Clock::TimePoint>& closeAt = context.reconnect.closeAfterError;
  if (!closeAt) closeAt = context.clock.Now() + kErrorCloseWait;
}

bool ErrorCloseDue(const CoreContext& context) {
  const std::optional<Clock::TimePoint>& closeAt = context.reconnect.closeAfterError;
  return closeAt && context.clock.Now() >= *closeAt && context.connection.IsOpen();
}

bool Ended(ReadStatus status) {
  return status == ReadStatus::Closed || status == ReadStatus::Failed;
}

// The observations of the line table's rows (protocol/line_table.cpp):
// what the client learns from a line beside its interpretation. False for a
// line that is not to be routed.

// :srv PONG srv :zelko-7   (the answer to the keep-alive's own PING)
bool ObserveOwnPong(CoreContext&, const IrcLine& line) {
  return !KeepAlive::IsOwnToken(line.LastParam());
}

// ERROR :Closing Link: bob (K-lined)
bool ObserveError(CoreContext& context, const IrcLine& line) {
  if (SaysBanned(line.LastParam())) context.reconnect.banned = true;
  ErrorHeard(context);
  return true;
}

// :srv 005 me CHANTYPES=# PREFIX=(ov)@+ CASEMAPPING=rfc1459 :are supported by this server
bool ObserveFeatures(CoreContext& context, const IrcLine& line) {
  ReadServerFeatures(line, context.features);
  context.log.FeaturesChanged(context.features);
  return true;
}

// :srv 376 me :End of MOTD command   /   :srv 422 me :MOTD File is missing
bool ObserveEndOfMotd(CoreContext& context, const IrcLine&) {
  context.log.Settle();
  MessagesSessionReady(context);
  return true;
}

// :srv 324 me #chan +k secret   /   :op!o@h MODE #chan +k secret
bool ObserveChannelKeys(CoreContext& context, const IrcLine& line) {
  context.channelKeys.Received(line, context.features);
  NoteTopicLock(context, line);
  return true;
}

struct Observer {
  Observation observation;
  bool (*observe)(CoreContext&, const IrcLine&);
};

constexpr std::array<Observer, 5> kObservers = {{
    {Observation::OwnPong, ObserveOwnPong},
    {Observation::Error, ObserveError},
    {Observation::Features, ObserveFeatures},
    {Observation::EndOfMotd, ObserveEndOfMotd},
    {Observation::ChannelKeys, ObserveChannelKeys},
}};

// Every line tells the keep-alive the server is alive; a line whose row
// names an observation is parsed for it (the others never are).
bool ObserveServerLine(CoreContext& context, const ReceiveBuffer& line, const LineRow* row) {
  context.reconnect.keepAlive.Heard();
  if (!row || row->observe == Observation::None) return true;
  const std::string whole = line.Line();
  const IrcLine parsed = ParseIrcLine(whole);
  if (!WithParams(row, parsed)) return true;
  for (const Observer& observer : kObservers) {
    if (observer.observation == row->observe) return observer.observe(context, parsed);
  }
  return true;
}

// Every complete line, within the tick's budget; the rest waits for the next
// tick. Each line is taken out of the connection before it is routed, so a
// nested tick never sees it again.
// Reading the clock after every line costs as much as a short line does: it
// is read again after half the lines that seem to fit in what is left of the
// budget (one at least, 64 at most), so a tick hardly overruns it.
std::size_t LinesBeforeNextLook(Clock::TimePoint::duration spent, Clock::TimePoint::duration left,
                                std::size_t handled) {
  constexpr std::size_t kMostLines = 64;
  const Clock::TimePoint::duration perLine = spent / static_cast<int>(handled);
  if (perLine.count() <= 0) return kMostLines;
  return std::clamp<std::size_t>(static_cast<std::size_t>(left / perLine / 2), 1, kMostLines);
}

void RouteWaitingLines(CoreContext& context) {
  const std::chrono::microseconds budget = context.routeBudget.value_or(kTickBudget);
  const Clock::TimePoint start = context.clock.Now();
  const Clock::TimePoint deadline = start + budget;
  ReceiveBuffer line;
  std::size_t handled = 0, look = 1;
  for (;;) {
    if (!context.session.connected || !context.connection.NextLine(line)) return;
    RouteReceivedLine(context, line);
    if (++handled < look) continue;
    const Clock::TimePoint now = context.clock.Now();
    if (now >= deadline) return;
    look = handled + LinesBeforeNextLook(now - start, deadline - now, handled);
  }
}

// After the session ended (a quit, a KILL) the server still has its last
// words, typically an ERROR line, before it closes: shown as received. A
// server that said ERROR and does not close is closed on.
void DrainEndedSession(CoreContext& context, ReadStatus status) {
  if (!context.connection.IsOpen()) return;
  const Clock::TimePoint deadline = context.clock.Now() + kTickBudget;
  ReceiveBuffer line;
  while (context.clock.Now() < deadline && context.connection.NextLine(line)) {
    if (line.Chunk(1).empty()) continue;
    const std::string whole = line.Line();
    const IrcLine parsed = ParseIrcLine(whole);
    const bool error = EqualsIgnoreCase(parsed.command, "ERROR");
    ShowInServerWindow(context, error ? ServerClosedText(parsed.LastParam()) : whole);
    if (error) ErrorHeard(context);
  }
  if ((Ended(status) || ErrorCloseDue(context)) && !context.connection.HasLine()) {
    if (Ended(status)) context.recorder.Ended();
    RenewPolicyAtEnd(context);
    context.connection.Close();
    ReportUnsentLines(context);
  }
}

}  // namespace

void SetCommandEnabled(CoreContext& context, CommandId command, bool on) {
  const auto [known, inserted] = context.commandEnabled.try_emplace(command, on);
  if (!inserted && known->second == on) return;
  known->second = on;
  context.desktop.SetCommandEnabled(command, on);
}

void ReportUnsentLines(CoreContext& context) {
  for (const UnsentLine& unsent : context.connection.TakeUnsent()) {
    ConversationView* window = context.windows.ServerWindow();
    if (!unsent.window.empty()) {
      if (const std::optional<int> k = context.windows.FindEntryByName(unsent.window, 2)) {
        window = context.windows.Entry(*k).window;
      }
    }
    // A label or typing tag the client put in front is no part of what the user sent.
    ShowLine(window, std::string(kNotSentText) + MaskProtocolSecrets(SplitTags(unsent.line).line));
  }
}

void RouteReceivedLine(CoreContext& context, const ReceiveBuffer& line) {
  if (line.Chunk(1).empty()) return;
  // The line's row, found once for the steps of the core.
  const std::string_view command = CommandWord(line.Chunk(1));
  const LineRow* row = FindLineRow(command);
  if (!ObserveServerLine(context, line, row)) return;
  // The time and tags the server gave the line go with it to the windows,
  // and with it only.
  context.lineTags = line.tags.empty() ? LineTags{} : ReadLineTags(line.tags);
  context.lineTime = context.lineTags.time;
  if (!TakeMessageLine(context, line, command) && !TakeRegistrationLine(context, line, row)) {
    const bool welcomed = context.interpreter.Welcomed;
    InterpreterEnv env = context.Interpreter();
    const ServerLineResult result = InterpretServerLine(line, env);
    if (!welcomed && context.interpreter.Welcomed) StartMessagesSession(context);
    RouteServerLine(context, result);
    if (!welcomed && context.interpreter.Welcomed) ReconnectWelcomed(context);
    if (!welcomed) {
      RunStartupScript(context);
      JoinLinkChannels(context);
    }
  }
  context.lineTime.reset();
  context.lineTags = LineTags{};
}

void RouteServerLine(CoreContext& context, const ServerLineResult& result) {
  if (result.target.empty() || result.code == RouteServer) {
    if (!result.Display(1).empty()) ShowInServerWindow(context, result.Display(1));
    return;
  }
  for (const RouteHandler& route : kRoutes) {
    if (route.code == result.code) {
      route.handle(context, result);
      return;
    }
  }
}

void RunStartupScript(CoreContext& context) {
  if (context.StartupScriptDone || !context.session.connected || !context.interpreter.Welcomed) {
    return;
  }
  std::size_t skipped = 0;
  std::vector<std::string> lines;
  if (context.startupLines) {
    context.StartupScriptDone = true;
    lines = *context.startupLines;
  } else {
    const FileRead file = ReadClientFile(context.DataFile(kStartupScriptName));
    if (file.error == FileError::Missing) return;
    // Set before the first line: a line may run a modal box, and the nested
    // tick must not start the script again.
    context.StartupScriptDone = true;
    if (file.error != FileError::None) {
      ShowInServerWindow(
          context, FileProblemLine("Start-up script not run", kStartupScriptName, file.error));
      return;
    }
    lines = SplitTextLines(file.content, kMaxText, kMaxStartupScriptLines, skipped);
  }
  for (const std::string& line : lines) {
    ConversationView* server = context.windows.ServerWindow();
    if (!server) continue;
    // Recorded as typed: a replay needs no AUTOEXEC.IRC of its own.
    if (!line.empty()) context.recorder.Typed(*server, line);
    context.TypeLine(*server, line);
  }
  if (skipped > 0) {
    ShowInServerWindow(context, "[CLIENT] " + std::string(kStartupScriptName) + ": the " +
                                    std::to_string(skipped) + " lines after the first " +
                                    std::to_string(kMaxStartupScriptLines) + " were skipped");
  }
}

// What befell the history, told once: in the server window, or in a box
// for a store moved aside.
void ReportHistoryNotes(CoreContext& context) {
  ShowServerBacklog(context);
  for (const HistoryNote& note : context.history.Tick()) {
    if (note.kind == HistoryNote::MovedAside) {
      context.desktop.MessageBox(HistoryNoteText(note), "History", nullptr);
    } else {
      ShowInServerWindow(context, HistoryNoteText(note));
    }
  }
}

// What the logs and the recording could not write, told where it belongs.
void ReportWriteFailures(CoreContext& context) {
  context.log.ReportFailures();
  ReportHistoryNotes(context);
  const std::string recording = context.recorder.TakeFailure();
  if (!recording.empty()) ShowInServerWindow(context, recording);
}

void ReceiveTick(CoreContext& context) {
  if (context.ClosingDown) return;
  context.recorder.TickStarted();
  ReportWriteFailures(context);
  DccTick(context);
  ConnectTick(context);
  Connection& connection = context.connection;
  ReadStatus status = ReadStatus::Closed;
  if (connection.IsOpen()) {
    connection.Flush();
    status = connection.Pump();
  }
  if (!context.session.connected) {
    if (!KeepsWindows(context)) CloseConversationWindows(context);
    // Before what the ended session still had to say: the windows are marked
    // in the first tick, however its last lines are split among ticks.
    ReconnectSessionEnded(context);
    EnableSessionCommands(context, false);
    DrainEndedSession(context, status);
    ReconnectTick(context);
    return;
  }
  EnableSessionCommands(context, true);
  RunStartupScript(context);
  RouteWaitingLines(context);
  AskAboutMembers(context);
  RegistrationTick(context);
  MessagesTick(context);
  if (context.session.connected && Ended(status) && !connection.HasLine()) {
    NoticeConnectionLost(context, kConnectionLostText, true);
  } else if (context.session.connected && ErrorCloseDue(context) && !connection.HasLine()) {
    NoticeConnectionLost(context, kConnectionLostText, false);
  }
  ReconnectTick(context);
}

void LoseConnection(CoreContext& context, std::string_view why) {
  NoticeConnectionLost(context, why, false);
}

}  // namespace zelko
