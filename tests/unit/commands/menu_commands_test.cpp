// The menu, toolbar and name-list commands behind the recording window layer:
// the prompt each one asks, the line it hands on and what reaches the server.
#include "commands/menu_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/client_context.h"
#include "core/command_id.h"
#include "core/dcc/dcc.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/commands/command_fixture.h"

namespace zelko {
namespace {

using Texts = std::vector<std::string>;

// The recording desktop, with a hook that runs while a prompt is open (the
// receive loop keeps running then and may close the prompt's window).
class PromptHookDesktop final : public Desktop {
 public:
  explicit PromptHookDesktop(RecordingDesktop& inner) : inner_(inner) {}
  ConversationView* CreateConversationWindow(WindowKind kind, std::string_view title) override {
    return inner_.CreateConversationWindow(kind, title);
  }
  void SetFrameTitle(std::string_view title) override { inner_.SetFrameTitle(title); }
  void SetCommandEnabled(CommandId id, bool on) override { inner_.SetCommandEnabled(id, on); }
  void MessageBox(std::string_view text, std::string_view caption,
                  ConversationView* owner) override {
    inner_.MessageBox(text, caption, owner);
  }
  std::optional<std::string> Prompt(std::string_view resource, std::string_view initialText,
                                    ConversationView* owner) override {
    if (duringPrompt) std::exchange(duringPrompt, nullptr)();
    return inner_.Prompt(resource, initialText, owner);
  }
  void EndProgram(int code) override { inner_.EndProgram(code); }
  std::optional<std::string> ChooseFile(std::string_view caption) override {
    return inner_.ChooseFile(caption);
  }

  std::function<void()> duringPrompt;

 private:
  RecordingDesktop& inner_;
};

class MenuCommands : public ::testing::Test {
 protected:
  MenuCommands() {
    recording.Attach(context);
    context.sender = &recorder;
    context.settings.ownNick = "me";
    context.session.connected = true;
    server = Open(WindowKind::Server, "", "Server window");
  }

  RecordingView* Open(WindowKind kind, const std::string& name, const std::string& title) {
    ConversationView* view = recording.CreateConversationWindow(kind, title);
    context.windows.Add(name, view);
    return static_cast<RecordingView*>(view);
  }
  // #a with @bob (selected) and carl, each with the space a NAMES reply
  // leaves after a name.
  RecordingView* ChannelA() {
    RecordingView* channel = Open(WindowKind::Channel, "#a", "#a");
    channel->AddName("@bob ");
    channel->AddName("carl ");
    channel->Select(0);
    return channel;
  }
  RecordingView* QueryBob() {
    RecordingView* query = Open(WindowKind::Query, "bob", "Query session to bob");
    query->AddName("bob");
    return query;
  }
  void Answer(std::optional<std::string> answer) {
    recording.promptAnswers.push_back(std::move(answer));
  }
  // The prompt events and boxes, in order.
  Texts Asked() {
    Texts asked;
    for (const std::string& event : recording.Events()) {
      if (event.starts_with("prompt ") || event.starts_with("box ") ||
          event.starts_with("stray ")) {
        asked.push_back(event);
      }
    }
    return asked;
  }

  RecordingDesktop recording;
  PromptHookDesktop desktop{recording};
  NullConnector connector;
  FakeClock clock;
  RecordingSender recorder;
  ClientContext context{desktop, connector, clock};
  RecordingView* server = nullptr;
};

struct ChannelCase {
  CommandId id;
  std::optional<std::string> answer;  // nothing: no prompt is expected
  std::string prompt;                 // the expected prompt event
  std::string sent;
};

class ChannelCommand : public MenuCommands, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelCommand, PromptsAndSends) {
  const ChannelCase& c = GetParam();
  RecordingView* channel = ChannelA();
  recording.ClearEvents();
  if (c.answer) Answer(c.answer);
  EXPECT_TRUE(HandleWindowCommand(context, *channel, c.id));
  EXPECT_EQ(Asked(), c.prompt.empty() ? Texts{} : Texts{c.prompt});
  EXPECT_EQ(recorder.Texts(), Texts{c.sent});
  EXPECT_EQ(server->Lines(), Texts{"[me] /" + c.sent}) << "the echo in the server window";
}

// With #a's name list holding @bob (selected) and carl.
INSTANTIATE_TEST_SUITE_P(
    EveryId, ChannelCommand,
    ::testing::Values(
        ChannelCase{CommandId::Op, "bob", "prompt OPDLG bob", "mode #a +ooo bob"},
        ChannelCase{CommandId::Deop, "bob carl", "prompt DEOPDLG bob", "mode #a -ooo bob carl"},
        ChannelCase{CommandId::MakeInviteOnly, std::nullopt, "", "mode #a +i"},
        ChannelCase{CommandId::MakePrivate, std::nullopt, "", "mode #a +p"},
        ChannelCase{CommandId::Ban, "bob!*@*", "prompt BANDLG bob", "mode #a +b bob!*@*"},
        ChannelCase{CommandId::Unban, "bob", "prompt UNBANDLG bob", "mode #a -b bob"},
        ChannelCase{CommandId::Kick, "bob", "prompt KICKDLG bob", "kick #a bob"},
        ChannelCase{CommandId::LeaveChannel, std::nullopt, "", "PART #a"},
        ChannelCase{CommandId::LockTopic, std::nullopt, "", "mode #a +t"},
        ChannelCase{CommandId::UnlockTopic, std::nullopt, "", "mode #a -t"},
        ChannelCase{CommandId::RemovePrivate, std::nullopt, "", "mode #a -p"},
        ChannelCase{CommandId::RemoveInviteOnly, std::nullopt, "", "mode #a -i"}));

TEST_F(MenuCommands, TopicAndInviteGoThroughTheirCommands) {
  RecordingView* channel = ChannelA();
  recording.ClearEvents();
  Answer("new topic");
  Answer("carl");
  EXPECT_TRUE(HandleWindowCommand(context, *channel, CommandId::ChangeTopic));
  EXPECT_TRUE(HandleWindowCommand(context, *channel, CommandId::Invite));
  EXPECT_EQ(Asked(), (Texts{"prompt TOPICDLG", "prompt INVITEDLG"})) << "both start empty";
  EXPECT_EQ(recorder.Texts(), (Texts{"TOPIC #a :new topic", "INVITE carl #a"}));
}

TEST_F(MenuCommands, CancelOrAnEmptyAnswerDoesNothing) {
  RecordingView* channel = ChannelA();
  Answer("bob");
  ASSERT_TRUE(HandleWindowCommand(context, *channel, CommandId::Op));
  recorder.Clear();
  Answer(std::nullopt);  // the kick after the op is cancelled
  Answer("");            // OK on an empty field
  EXPECT_TRUE(HandleWindowCommand(context, *channel, CommandId::Kick));
  EXPECT_TRUE(HandleWindowCommand(context, *channel, CommandId::ChangeTopic));
  EXPECT_TRUE(recorder.Texts().empty());
  EXPECT_EQ(context.PromptAnswer, "");
}

TEST_F(MenuCommands, InitialTextsComeFromTheSelection) {
  RecordingView* channel = ChannelA();
  channel->Select(-1);
  recording.ClearEvents();
  EXPECT_TRUE(HandleWindowCommand(context, *channel, CommandId::Op));  // cancelled: nothing queued
  channel->Select(1);
  EXPECT_TRUE(HandleWindowCommand(context, *channel, CommandId::Op));
  // The server window's list holds a channel listing: its first word is offered.
  server->AddName("#chat 12 all about chat");
  server->Select(0);
  EXPECT_TRUE(HandleWindowCommand(context, *server, CommandId::JoinChannel));
  EXPECT_EQ(Asked(), (Texts{"prompt OPDLG", "prompt OPDLG carl", "prompt JOINDLG #chat"}));
}

TEST_F(MenuCommands, ServerWindowJoinsAndLists) {
  recording.ClearEvents();
  Answer("#x");
  EXPECT_TRUE(HandleWindowCommand(context, *server, CommandId::JoinChannel));
  EXPECT_TRUE(HandleWindowCommand(context, *server, CommandId::ListChannels));
  EXPECT_EQ(Asked(), Texts{"prompt JOINDLG"}) << "no listing yet: an empty field";
  EXPECT_EQ(recorder.Texts(), (Texts{"JOIN #x", "LIST"}));
  EXPECT_EQ(recorder.Wire().back(), "LIST\r\n");
  EXPECT_EQ(server->Lines(), Texts{"[me] /join #x"}) << "the listing shows nothing";
}

TEST_F(MenuCommands, QueryWindowActsOnItsPartner) {
  RecordingView* query = QueryBob();
  recording.ClearEvents();
  Answer("bob PING");
  EXPECT_TRUE(HandleWindowCommand(context, *query, CommandId::CtcpQuery));
  EXPECT_TRUE(HandleWindowCommand(context, *query, CommandId::ExamineUser));
  EXPECT_TRUE(HandleWindowCommand(context, *query, CommandId::IgnoreUser));
  EXPECT_EQ(Asked(), Texts{"prompt CTCPDLG bob PING"});
  EXPECT_EQ(recorder.Texts(), (Texts{"PRIVMSG bob :\x01PING\x01", "WHOIS bob"}));
  EXPECT_NE(context.interpreter.IgnoreText.find("bob"), std::string::npos);
  EXPECT_EQ(server->Lines().back(), "[CLIENT] Now ignoring bob");
}

TEST_F(MenuCommands, FrameAsksForTheNick) {
  recording.ClearEvents();
  Answer("bob");
  Answer("carl");
  Answer("carl");
  Answer("dave PING");
  EXPECT_FALSE(HandleWindowCommand(context, *server, CommandId::ExamineUser))
      << "the server window does not examine";
  EXPECT_TRUE(HandleFrameCommand(context, CommandId::ExamineUser));
  EXPECT_TRUE(HandleFrameCommand(context, CommandId::IgnoreUser));
  EXPECT_TRUE(HandleFrameCommand(context, CommandId::UnignoreUser));
  EXPECT_TRUE(HandleFrameCommand(context, CommandId::CtcpQuery));
  EXPECT_EQ(Asked(), (Texts{"prompt EXAMINEDLG", "prompt IGNOREDLG", "prompt UNIGNOREDLG",
                            "prompt CTCPDLG"}));
  EXPECT_EQ(recorder.Texts(), (Texts{"WHOIS bob", "PRIVMSG dave :\x01PING\x01"}));
  for (const std::string& line : server->Lines()) {
    EXPECT_EQ(line.find("IGNORE"), std::string::npos) << "results are dropped: " << line;
    EXPECT_EQ(line.find("WHOIS"), std::string::npos) << line;
  }
}

TEST_F(MenuCommands, FrameOpensAQueryOnce) {
  QueryBob();
  recording.ClearEvents();
  Answer("dave");
  Answer("Bob");
  EXPECT_TRUE(HandleFrameCommand(context, CommandId::QueryToUser));
  EXPECT_TRUE(HandleFrameCommand(context, CommandId::QueryToUser));
  EXPECT_EQ(Asked(), (Texts{"prompt QUERYDLG", "prompt QUERYDLG",
                            "box Error: The query session with Bob is already started"}));
  ASSERT_NE(recording.Window("dave"), nullptr);
  EXPECT_EQ(recording.Window("dave")->Title(), "Query session to dave");
  EXPECT_TRUE(recorder.Texts().empty());
  EXPECT_TRUE(server->Lines().empty()) << "no echo";
}

TEST_F(MenuCommands, FrameSaysWhenNoWindowCanBeOpened) {
  recording.refuseWindows = true;
  Answer("dave");
  EXPECT_TRUE(HandleFrameCommand(context, CommandId::QueryToUser));
  EXPECT_EQ(server->Lines(), Texts{"[CLIENT] No room for another window"});
  EXPECT_EQ(context.windows.ConversationCount(), 1) << "no entry is left behind";
}

// DCC Chat and DCC Send ask for the nick (the selected nick or the partner
// first), then offer as the typed /dcc command does; a send without a file
// asks for one with the file dialog.
TEST_F(MenuCommands, DccAsksForTheNickThenOffers) {
  context.options.dccOwnAddress = "127.0.0.1";
  RecordingView* channel = ChannelA();
  RecordingView* query = QueryBob();
  const std::string chatOffer = "PRIVMSG bob :\001DCC CHAT chat 2130706433 ";
  const struct {
    ConversationView* window;  // nullptr: the frame
    std::string prompt;
  } cases[] = {
      {server, "prompt DCCCHATDLG"},
      {channel, "prompt DCCCHATDLG bob"},
      {query, "prompt DCCCHATDLG bob"},
      {nullptr, "prompt DCCCHATDLG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    recording.ClearEvents();
    recorder.Clear();
    Answer("bob");
    EXPECT_TRUE(DeliverCommand(context, c.window, CommandId::DccChat));
    EXPECT_EQ(Asked(), Texts{c.prompt});
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_EQ(recorder.Texts()[0].rfind(chatOffer, 0), 0u) << recorder.Texts()[0];
    CloseDcc(context, DccKind::Chat, "bob");
  }
  // Cancelled, nothing happens.
  recorder.Clear();
  EXPECT_TRUE(DeliverCommand(context, query, CommandId::DccChat));
  EXPECT_TRUE(recorder.Texts().empty());

  TempDir dir;
  WriteBytes(dir.File("notes.txt"), "12345");
  recording.ClearEvents();
  Answer("bob");
  EXPECT_TRUE(DeliverCommand(context, query, CommandId::DccSend));
  EXPECT_EQ(recording.Events().at(0), "prompt DCCSENDDLG bob");
  EXPECT_EQ(recording.Events().at(1), "file DCC Send to bob: cancel");
  EXPECT_TRUE(recorder.Texts().empty());
  recording.fileAnswers.push_back(dir.File("notes.txt"));
  Answer("bob");
  EXPECT_TRUE(DeliverCommand(context, nullptr, CommandId::DccSend));
  ASSERT_EQ(recorder.Texts().size(), 1u);
  EXPECT_EQ(recorder.Texts()[0].rfind("PRIVMSG bob :\001DCC SEND notes.txt 2130706433 ", 0), 0u);
  EXPECT_NE(recorder.Texts()[0].find(" 5\x01"), std::string::npos);
}

// Which window kind handles which command; the rest goes to the frame.
TEST_F(MenuCommands, HandlersByWindowKind) {
  using enum CommandId;
  RecordingView* channel = ChannelA();
  RecordingView* query = QueryBob();
  const std::vector<CommandId> serverIds{JoinChannel, ListChannels, DccSend, DccChat};
  const std::vector<CommandId> channelIds{
      JoinChannel,  ChangeTopic, Op,          Deop,          MakeInviteOnly,
      MakePrivate,  Ban,         Unban,       Kick,          Invite,
      LeaveChannel, LockTopic,   UnlockTopic, RemovePrivate, RemoveInviteOnly,
      ListChannels, DccSend,     DccChat};
  const std::vector<CommandId> queryIds{JoinChannel,  CtcpQuery,    ExamineUser, IgnoreUser,
                                        UnignoreUser, ListChannels, DccSend,     DccChat};
  const std::vector<CommandId> frameIds{
      Connect,       Disconnect,   ServerOptions, About,       PersonalData, QueryToUser,
      DccSend,       DccChat,      CtcpQuery,     ExamineUser, IgnoreUser,   UnignoreUser,
      MoreWindows,   ArrangeIcons, Tile,          Cascade,     CloseAll,     Exit,
      RecordSession, Options,      Networks,      WindowTree,  UserGuide,    SearchHistory};
  const auto has = [](const std::vector<CommandId>& ids, CommandId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  for (const CommandInfo& command : kCommandRegistry) {
    EXPECT_EQ(HandleWindowCommand(context, *server, command.id), has(serverIds, command.id))
        << command.name;
    EXPECT_EQ(HandleWindowCommand(context, *channel, command.id), has(channelIds, command.id))
        << command.name;
    EXPECT_EQ(HandleWindowCommand(context, *query, command.id), has(queryIds, command.id))
        << command.name;
  }
  // Last: closing all and the rest change what the window tests rely on.
  for (const CommandInfo& command : kCommandRegistry) {
    EXPECT_EQ(HandleFrameCommand(context, command.id), has(frameIds, command.id)) << command.name;
  }
  EXPECT_FALSE(DeliverCommand(context, channel, ActionOnChannel)) << "it has no handler";
}

// What only the frame can do reaches it through the same delivery, with the
// active window as the owner of its dialog; without a frame nothing happens.
TEST_F(MenuCommands, FrameOnlyCommandsReachTheFrame) {
  RecordingView* channel = ChannelA();
  recording.ClearEvents();
  for (CommandId id :
       {CommandId::ServerOptions, CommandId::PersonalData, CommandId::About, CommandId::Tile,
        CommandId::Cascade, CommandId::ArrangeIcons, ListedWindowCommand(0),
        ListedWindowCommand(kListedWindows - 1), CommandId::MoreWindows, CommandId::RecordSession,
        CommandId::Networks, CommandId::WindowTree, CommandId::UserGuide, CommandId::SearchHistory,
        CommandId::Exit}) {
    EXPECT_TRUE(DeliverCommand(context, channel, id)) << CommandName(id);
  }
  EXPECT_EQ(recording.Events(),
            (Texts{"dialog SERVERDLG", "dialog PERSONALDLG", "dialog ABOUTDLG", "arrange tile",
                   "arrange cascade", "arrange icons", "activate 1", "activate 9", "window-list",
                   "dialog RECORDSESSION", "dialog NETWORKSDLG", "window tree", "user's guide",
                   "dialog HISTORYSEARCH", "exit"}));
  context.frameActions = nullptr;
  EXPECT_FALSE(DeliverCommand(context, channel, CommandId::About));
  EXPECT_FALSE(DeliverCommand(context, channel, ListedWindowCommand(0)));
}

// Close all: the query window goes at once, the channel window asks to part
// and stays, the server window is never asked.
TEST_F(MenuCommands, CloseAllLeavesTheServerWindow) {
  RecordingView* channel = ChannelA();
  RecordingView* query = QueryBob();
  EXPECT_TRUE(DeliverCommand(context, channel, CommandId::CloseAll));
  EXPECT_TRUE(query->Dead());
  EXPECT_FALSE(channel->Dead());
  EXPECT_EQ(recorder.Texts(), Texts{"part #a"});
  EXPECT_EQ(context.windows.ConversationCount(), 2);
  EXPECT_EQ(recording.ServerWindow(), server);
}

TEST_F(MenuCommands, DeliveryPrefersTheActiveWindow) {
  RecordingView* query = QueryBob();
  RecordingView* channel = ChannelA();
  recording.ClearEvents();
  EXPECT_TRUE(DeliverCommand(context, query, CommandId::ExamineUser));
  EXPECT_TRUE(DeliverCommand(context, channel, CommandId::ExamineUser));  // cancelled
  EXPECT_EQ(recorder.Texts(), Texts{"WHOIS bob"});
  EXPECT_EQ(Asked(), Texts{"prompt EXAMINEDLG"});
}

// Voiced and other marked members are offered by their bare nickname.
TEST_F(MenuCommands, TheSelectedNickLosesEveryStatusMark) {
  RecordingView* channel = Open(WindowKind::Channel, "#b", "#b");
  channel->AddName("+dave ");
  channel->AddName("%erin");  // sorts first
  channel->Select(1);
  Answer(std::nullopt);
  EXPECT_TRUE(HandleWindowCommand(context, *channel, CommandId::Kick));
  channel->Select(0);
  HandleNameListDoubleClick(context, *channel);
  EXPECT_EQ(Asked(), Texts{"prompt KICKDLG dave"});
  EXPECT_NE(recording.Window("erin"), nullptr);
}

TEST_F(MenuCommands, NameListDoubleClicks) {
  RecordingView* channel = ChannelA();
  server->AddName("#chat 12 all about chat");
  server->Select(0);
  HandleNameListDoubleClick(context, *server);
  HandleNameListDoubleClick(context, *channel);  // "@bob ": a query with bob
  ASSERT_NE(recording.Window("bob"), nullptr) << "the window of bob's messages";
  RecordingView* query = recording.Window("bob");
  EXPECT_EQ(query->Title(), "Query session to bob");
  HandleNameListDoubleClick(context, *channel);
  query->Select(0);
  HandleNameListDoubleClick(context, *query);
  EXPECT_EQ(recorder.Texts(), (Texts{"JOIN #chat", "WHOIS bob"}));
  // The second double-click on bob brings his open query forward, with no box.
  EXPECT_TRUE(recording.boxes.empty());
  const std::vector<std::string>& events = recording.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "forward bob"), 1)
      << ::testing::PrintToString(events);
}

// The name list's menu: each command runs as its button runs it, its prompt
// given the chosen name instead of asking; the answer goes with that one
// command only.
TEST_F(MenuCommands, CommandsWithAGivenAnswerAskNothing) {
  RecordingView* channel = ChannelA();
  RecordingView* query = QueryBob();
  struct Case {
    RecordingView* window;
    CommandId id;
    std::string answer;
    Texts sent;
  };
  const std::vector<Case> cases = {
      {channel, CommandId::Op, "carl", {"mode #a +ooo carl"}},
      {channel, CommandId::Deop, "carl", {"mode #a -ooo carl"}},
      {channel, CommandId::Kick, "carl", {"kick #a carl"}},
      {channel, CommandId::Ban, "carl", {"mode #a +b carl"}},
      {channel, CommandId::ExamineUser, "carl", {"WHOIS carl"}},
      {channel, CommandId::CtcpQuery, "carl VERSION", {"PRIVMSG carl :\x01VERSION\x01"}},
      {query, CommandId::ExamineUser, "bob", {"WHOIS bob"}},
      {query, CommandId::CtcpQuery, "bob VERSION", {"PRIVMSG bob :\x01VERSION\x01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CommandName(c.id)) + " " + c.answer);
    recording.ClearEvents();
    recorder.Clear();
    EXPECT_TRUE(DeliverCommandWithAnswer(context, *c.window, c.id, c.answer));
    EXPECT_EQ(recorder.Texts(), c.sent);
    EXPECT_EQ(Asked(), Texts{});
  }
  EXPECT_TRUE(DeliverCommandWithAnswer(context, *channel, CommandId::IgnoreUser, "carl"));
  EXPECT_NE(context.interpreter.IgnoreText.find("carl"), std::string::npos);
  // A command that asks nothing leaves no answer for the next prompt.
  recording.ClearEvents();
  DeliverCommandWithAnswer(context, *channel, CommandId::LockTopic, "unused");
  Answer(std::nullopt);
  HandleWindowCommand(context, *channel, CommandId::ChangeTopic);
  EXPECT_EQ(Asked().size(), 1u);
}

TEST_F(MenuCommands, DoubleClickWithoutSelectionDoesNothing) {
  RecordingView* channel = ChannelA();
  channel->Select(-1);
  server->AddName("#chat 12");
  recording.ClearEvents();
  HandleNameListDoubleClick(context, *server);
  HandleNameListDoubleClick(context, *channel);
  EXPECT_TRUE(recorder.Texts().empty());
  EXPECT_EQ(recording.LiveWindowCount(), 2);
}

// The connection was lost while a prompt was open: its window closed, and the
// answer is dropped without touching the closed window.
TEST_F(MenuCommands, PromptOfAClosedWindowDropsItsAnswer) {
  RecordingView* channel = ChannelA();
  RecordingView* query = QueryBob();
  const auto closing = [](RecordingView* view) {
    return [view] {
      view->CloseConfirmed = true;
      view->Close();
    };
  };
  Answer("bob");
  desktop.duringPrompt = closing(channel);
  EXPECT_TRUE(HandleWindowCommand(context, *channel, CommandId::Kick));
  ASSERT_TRUE(channel->Dead());
  Answer("bob VERSION");
  desktop.duringPrompt = closing(query);
  EXPECT_TRUE(HandleWindowCommand(context, *query, CommandId::CtcpQuery));
  ASSERT_TRUE(query->Dead());
  EXPECT_TRUE(recorder.Texts().empty());
  EXPECT_TRUE(server->Lines().empty());
  for (const std::string& event : recording.Events())
    EXPECT_FALSE(event.starts_with("stray ")) << event;
}

// Windows before it closing meanwhile renumber the table; the answer still
// goes to the prompt's own window.
TEST_F(MenuCommands, PromptSurvivesEarlierWindowsClosing) {
  RecordingView* first = ChannelA();
  RecordingView* second = Open(WindowKind::Channel, "#b", "#b");
  Answer("carl");
  desktop.duringPrompt = [first] {
    first->CloseConfirmed = true;
    first->Close();
  };
  EXPECT_TRUE(HandleWindowCommand(context, *second, CommandId::Kick));
  EXPECT_EQ(recorder.Texts(), Texts{"kick #b carl"});
}

}  // namespace
}  // namespace zelko
