/*
 * Exercises the receive loop at two depths against a recording core whose desktop writes window
 * events down as text. The routing tests hand ready-made results to RouteServerLine and compare
 * the events and the window table that follow. The tick tests feed raw server text, closes and
 * failures through a fake connector, call Tick, and read back events, sent lines, typed lines and
 * window texts. Events pile up until they are cleared, so both fixtures clear what their set-up
 * recorded, and a test with further preparation must clear again before it compares.
 */
#include "core/receive_loop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/session.h"
#include "core/windows.h"
#include "protocol/utf8.h"
#include "tests/support/recording_core.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using Events = std::vector<std::string>;

// Builds what the parser would hand to routing. The display text goes into the first display slot;
// secondText matters to the topic rows, where it carries the bare topic while the display holds
// the sentence to show.
ServerLineResult Result(RouteCode code, std::string target, std::string display,
                        std::string secondText = "") {
  ServerLineResult result;
  result.code = code;
  result.target = std::move(target);
  result.Display(1) = std::move(display);
  result.secondText = std::move(secondText);
  return result;
}

// Takes and returns the result by value so that it can wrap Result or Renamed inside a table row.
ServerLineResult AboutUser(ServerLineResult result) {
  result.aboutUser = true;
  return result;
}

// A NICK: the member becomes `newNick`.
ServerLineResult Renamed(ServerLineResult result, std::string newNick) {
  // Without this mark a nick change leaves the name lists alone, even when its target is a listed
  // member: the row for the welcome aimed at ann expects no names event.
  result.member.kind = MemberChange::Renamed;
  result.member.nick = std::move(newNick);
  return result;
}

// Connected, with '#a' listing '@bob ' and 'ann ', '#b' listing 'bob ', and
// a query window with carl.
class RoutingWorld {
 public:
  // The spaces at the end of the two names replies are deliberate: a stored name keeps the space
  // that followed it, and the expected events show it. The two clears at the end keep the set-up
  // out of what the first Route returns.
  RoutingWorld() {
    client.Start();
    Open("#a");
    Open("#b");
    Open("carl");
    Route(Result(RouteNames, "#a", "@bob ann "));
    Route(Result(RouteNames, "#b", "bob "));
    client.desktop.ClearEvents();
    client.ClearSent();
  }
  // The name travels through PendingWindowText, so it has to be set before the open call, which
  // receives nothing but the context.
  ConversationView* Open(const std::string& pending) {
    client.context.PendingWindowText = pending;
    return OpenConversationWindow(client.context);
  }
  // Entries count from 1 to ConversationCount inclusive. The first is the server window with an
  // empty name, which is why the expected tables begin with "".
  std::vector<std::string> EntryNames() const {
    std::vector<std::string> names;
    const WindowTable& table = client.context.windows;
    for (int k = 1; k <= table.ConversationCount(); ++k) names.push_back(table.Entry(k).name);
    return names;
  }
  // Copies the events before clearing them, so that each call returns just what its own line
  // caused, however many calls a test makes.
  Events Route(const ServerLineResult& result) {
    RouteServerLine(client.context, result);
    Events events = client.desktop.Events();
    client.desktop.ClearEvents();
    return events;
  }

  RecordingCore client;
};

// Every TEST_F gets a newly built world, so a test may fill the table or end the session without
// touching the next one.
class RoutingTest : public ::testing::Test, protected RoutingWorld {};

// One line to route and everything that must follow from it. Empty events mean that nothing at all
// may happen on the desktop; the text in what is printed when a row fails.
struct RouteRow {
  const char* what;
  ServerLineResult result;
  Events events;
  std::vector<std::string> entries;  // empty: the table as set up
};

// Names are matched without regard to case or outer spaces: "BOB" finds '@bob ' and "#A " finds
// '#a'. A conversation line also rewrites the entry to the spelling it carries, whereas a topic or
// an own join leaves it as it was. An unknown nick opens a query window, but an unknown channel
// falls back to the server window.
TEST(Routing, EachCodeReachesItsWindows) {
  const std::vector<std::string> setUp = RoutingWorld().EntryNames();
  // The nick here is the session's own, not one from the routed line, so the same title is
  // expected in every nick change row.
  const std::string frame = "frame-title Zelko Client for Windows (me)";
  // An event reads as kind, window, text, with * for the server window. In a names event | divides
  // the entries and a final space is written \x20. The reply "@x +y z" is stored as '@x ', 'y '
  // and 'z': the @ stays, the + goes, and the last name has no space because none followed it.
  const std::vector<RouteRow> rows = {
      {"server text", Result(RouteServer, "", "hello"), {"show * hello"}, {}},
      {"nothing to show", Result(RouteServer, "", ""), {}, {}},
      {"own join",
       Result(RouteOwnJoin, "#c", "ignored"),
       {"open channel #c", "show #c [CLIENT] Channel #c joined by you (me)"},
       {"", "#a", "#b", "carl", "#c"}},
      {"own join of a channel with a window",
       Result(RouteOwnJoin, "#A", ""),
       {"show #a [CLIENT] Channel #A joined by you (me)"},
       {}},
      {"own join without a channel", Result(RouteOwnJoin, "", "odd join"), {"show * odd join"}, {}},
      {"own part",
       Result(RouteOwnLeave, "#A", "parted"),
       {"close #a", "show * parted"},
       {"", "#b", "carl"}},
      {"own part shows even an empty text",
       Result(RouteOwnLeave, "#b", ""),
       {"close #b", "show *"},
       {"", "#a", "carl"}},
      {"part of a channel without a window", Result(RouteOwnLeave, "#z", "parted"), {}, {}},
      {"nick of a listed member",
       Renamed(Result(RouteNickChange, "BOB", "bob is robert"), "robert"),
       {frame, "names #a @robert |ann\\x20", "show #a bob is robert", "names #b robert\\x20",
        "show #b bob is robert"},
       {}},
      {"nick of someone listed nowhere", Result(RouteNickChange, "zed", "zed is z"), {frame}, {}},
      {"the welcome",
       AboutUser(Result(RouteNickChange, "me", "[SERVER]  Welcome")),
       {frame, "show * [SERVER]  Welcome"},
       {}},
      {"own nick change listed nowhere",
       AboutUser(Result(RouteNickChange, "old", "old is me")),
       {frame, "show * old is me"},
       {}},
      {"own nick change listed in a channel",
       AboutUser(Renamed(Result(RouteNickChange, "ann", "ann is me"), "me")),
       {frame, "names #a @bob |me\\x20", "show #a ann is me"},
       {}},
      {"the welcome changes no list",
       AboutUser(Result(RouteNickChange, "ann", "[SERVER]  Hi")),
       {frame, "show #a [SERVER]  Hi"},
       {}},
      {"topic change",
       Result(RouteTopic, "#A ", "bob sets the topic: new topic", "new topic"),
       {"title #a #a (new topic)", "show #a bob sets the topic: new topic"},
       {}},
      {"topic on joining",
       Result(RouteTopic, "#a", "", "new topic"),
       {"title #a #a (new topic)"},
       {}},
      {"channel notice",
       Result(RouteChannelNotice, "#a", "-dave:#a- hi"),
       {"show * -dave:#a- hi", "show #a -dave:#a- hi"},
       {}},
      {"channel notice, no window",
       Result(RouteChannelNotice, "#z", "-dave:#z- hi"),
       {"show * -dave:#z- hi"},
       {}},
      {"end of a listing", Result(RouteListEnd, "me", ""), {}, {}},
      {"topic of a channel without a window", Result(RouteTopic, "#z", "", "t"), {}, {}},
      {"topic for a query window's name", Result(RouteTopic, "carl", "", "t"), {}, {}},
      {"channel message", Result(RouteConversation, "#a", "<bob> hi"), {"show #a <bob> hi"}, {}},
      {"the entry takes the name as written",
       Result(RouteConversation, " #A ", "<bob> hi"),
       {"show #A <bob> hi"},
       {"", "#A", "#b", "carl"}},
      {"a channel without a window",
       Result(RouteConversation, "#z", "mode of #z"),
       {"show * mode of #z"},
       {}},
      {"message from someone new",
       Result(RouteConversation, "dave", "*dave* hi"),
       {"open query Query session to dave", "names dave dave", "show dave *dave* hi"},
       {"", "#a", "#b", "carl", "dave"}},
      {"message in another case",
       Result(RouteConversation, "CARL", "*CARL* hi"),
       {"show CARL *CARL* hi"},
       {"", "#a", "#b", "CARL"}},
      {"names replace the list", Result(RouteNames, "#a", "@x +y z"), {"names #a @x |y |z"}, {}},
      {"names of a channel without a window", Result(RouteNames, "#z", "x"), {}, {}},
      {"further names add to the list",
       Result(RouteNamesMore, "#a", "new"),
       {"names #a @bob |ann |new"},
       {}},
      {"quit of a listed member",
       Result(RouteQuit, "bob ", "Signoff by bob"),
       {"names #a ann\\x20", "show #a Signoff by bob", "names #b", "show #b Signoff by bob"},
       {}},
      {"quit of a member of one channel",
       Result(RouteQuit, "ANN", "Signoff by ann"),
       {"names #a @bob\\x20", "show #a Signoff by ann"},
       {}},
      {"quit of someone listed nowhere",
       Result(RouteQuit, "zed", "Signoff by zed"),
       {"show * Signoff by zed"},
       {}},
      {"first list entry", Result(RouteListFirst, "#x 3", "#x 3"), {"names * #x 3"}, {}},
      {"first list entry hidden", Result(RouteListFirst, "* 2", "* 2"), {"names *"}, {}},
      {"further list entry", Result(RouteListMore, "#y 1", "#y 1"), {"names * #y 1"}, {}},
      {"further list entry hidden", Result(RouteListMore, "* 1", "* 1"), {}, {}},
      {"kill",
       Result(RouteKilled, "You were killed", "You were killed"),
       {"show * [CLIENT] You were killed", "title * Server window"},
       {}},
      {"a code without a route", Result(static_cast<RouteCode>(3), "#a", "x"), {}, {}},
  };
  for (const RouteRow& row : rows) {
    RoutingWorld fresh;  // every row starts from the same windows
    EXPECT_EQ(fresh.Route(row.result), row.events) << row.what;
    // Read after Route has run, so it also catches an entry that was added, closed or renamed
    // without a matching event.
    EXPECT_EQ(fresh.EntryNames(), row.entries.empty() ? setUp : row.entries) << row.what;
  }
}

// A kill clears the session flag but leaves the connection open, so the two can differ. Code that
// asks whether the client is connected must choose the right one.
TEST_F(RoutingTest, KillEndsTheSessionWithoutClosingTheSocket) {
  Route(Result(RouteKilled, "killed", "killed"));
  EXPECT_FALSE(client.context.session.connected);
  EXPECT_TRUE(client.context.connection.IsOpen());
  // Once not connected a kill says nothing more.
  EXPECT_EQ(Route(Result(RouteKilled, "killed", "killed")), Events{"title * Server window"});
}

// The table is filled with windows all named "#x"; each Open adds an entry although the name is
// taken, or the loop would not end. With the table full no open event appears, and both the join
// text and the message go to the server window instead.
TEST_F(RoutingTest, NoRoomForAnotherWindowShowsInTheServerWindow) {
  while (client.context.windows.ConversationCount() < kMaxConversationWindows) Open("#x");
  // Drops the open events of the filling loop, which the next Route would otherwise return as its
  // own.
  client.desktop.ClearEvents();
  EXPECT_EQ(Route(Result(RouteOwnJoin, "#new", "")),
            Events{"show * [CLIENT] Channel #new joined by you (me)"});
  EXPECT_EQ(Route(Result(RouteConversation, "dave", "*dave* hi")), Events{"show * *dave* hi"});
  EXPECT_EQ(client.context.windows.ConversationCount(), kMaxConversationWindows);
}

// A reply that never ends stops growing the list at its bound; one line says
// so, and a new list starts afresh.
TEST_F(RoutingTest, ANameListAndAListingStopAtTheirBound) {
  client.desktop.recordEvents = false;  // the windows keep their state
  RecordingView& channel = *client.desktop.Window("#a");
  RecordingView& server = *client.desktop.ServerWindow();
  // namesLine(20) gives "n20 n21 ... n39 ", so consecutive calls stepping by 20 never repeat a
  // name.
  const auto namesLine = [](int first) {  // 20 names
    std::string names;
    for (int n = first; n < first + 20; ++n) names += "n" + std::to_string(n) + " ";
    return names;
  };
  const std::string namesCut =
      "[CLIENT] Only the first 100000 names are listed; the rest are not shown";
  // The second round proves that a fresh names reply resets both the count and the notice: the
  // notice stands once after the first round and twice after the second.
  for (int round = 0; round < 2; ++round) {
    Route(Result(RouteNames, "#a", namesLine(0)));
    // Goes 100 names past the bound, which is five whole replies with nothing left to add. They
    // must still produce a single notice between them.
    for (int n = 20; n < kMaxListedNames + 100; n += 20) {
      Route(Result(RouteNamesMore, "#a", namesLine(n)));
    }
    EXPECT_EQ(channel.NameCount(), kMaxListedNames);
    EXPECT_EQ(std::count(channel.Lines().begin(), channel.Lines().end(), namesCut), round + 1);
  }

  const std::string listCut =
      "[CLIENT] Only the first 100000 channels are listed; the rest are not shown";
  Route(Result(RouteListFirst, "#c0 1", "#c0 1"));
  // Together with the first entry this offers ten more channels than the bound allows.
  for (int n = 1; n < kMaxListedNames + 10; ++n) {
    const std::string entry = "#c" + std::to_string(n) + " 1";
    Route(Result(RouteListMore, entry, entry));
  }
  EXPECT_EQ(server.NameCount(), kMaxListedNames);
  EXPECT_EQ(std::count(server.Lines().begin(), server.Lines().end(), listCut), 1);
  // A first list entry replaces the old listing, so the count falls from the bound to 1.
  Route(Result(RouteListFirst, "#new 1", "#new 1"));
  EXPECT_EQ(server.NameCount(), 1);
}

// A member a reply lists twice shows the text once, and leaves whole.
TEST_F(RoutingTest, AMemberListedTwiceIsShownOnceAndLeavesWhole) {
  // Set-up put 'bob ' in #b and this adds '@BOB', the same member with a different prefix and
  // case. One quit must remove both, which leaves the bare "names #b" of an empty list.
  Route(Result(RouteNamesMore, "#b", "@BOB"));
  client.desktop.ClearEvents();
  EXPECT_EQ(Route(Result(RouteQuit, "bob", "gone")),
            (Events{"names #a ann\\x20", "show #a gone", "names #b", "show #b gone"}));
}

// Ticks, the connection and the start-up script.
// The described behaviour without a connection: the windows go (reconnect =
// no). Reconnecting has tests of its own (reconnect_test.cpp).
class TickTest : public ::testing::Test {
 protected:
  // Options and data directory are set before Start so that they hold from the beginning. The
  // first Tick reports the enabled state of the commands, and it is run and cleared here so that
  // tests see later changes only.
  TickTest() {
    client.context.options.reconnect = false;
    client.context.dataDirectory = dir.path;
    client.Start();
    client.Tick();
    client.desktop.ClearEvents();
    client.ClearSent();
  }
  // Reads and empties the record in one step. Some tests call it just to discard the events of
  // their preparation.
  Events TakeEvents() {
    Events events = client.desktop.Events();
    client.desktop.ClearEvents();
    return events;
  }
  // The 001 line is also what sets off the start-up script, so a test that needs one writes it
  // before calling this.
  void Welcome() { client.Receive(":irc.test 001 me :Welcome to the Internet Relay Network me"); }
  void WriteScript(const std::string& text) { WriteBytes(dir.File("AUTOEXEC.IRC"), text); }

  // Declared before the client so that the folder exists first and is removed last.
  TempDir dir;
  RecordingCore client;
};

// Disconnect and Connect, then the commands usable only while connected, in
// their order; Connect is the opposite of the rest.
Events EnablingEvents(bool connected) {
  using enum CommandId;
  Events events;
  for (CommandId id : {Disconnect, Connect, JoinChannel, QueryToUser, IgnoreUser, UnignoreUser,
                       ExamineUser, DccSend, DccChat, CtcpQuery, ListChannels}) {
    // For connected = true this gives Connect off and the other commands on; for false, the
    // reverse.
    const bool on = id == Connect ? !connected : connected;
    events.push_back(EnableEvent(id, on));
  }
  return events;
}
const Events kEnabledWhenConnected = EnablingEvents(true);
const Events kEnabledWhenNot = EnablingEvents(false);

// The first tick reports every command because nothing was reported before, and the second reports
// none. After the flag drops, two ticks run before the comparison, so the expected list also shows
// that the second of them added nothing.
TEST(Ticks, CommandsAreEnabledInOrderAndOnlyOnChange) {
  RecordingCore client;
  client.context.options.reconnect = false;
  client.Start();
  client.desktop.ClearEvents();
  client.Tick();
  EXPECT_EQ(client.desktop.Events(), kEnabledWhenConnected);
  client.desktop.ClearEvents();
  client.Tick();
  EXPECT_TRUE(client.desktop.Events().empty());
  client.context.session.connected = false;
  client.Tick();
  client.Tick();
  EXPECT_EQ(client.desktop.Events(), kEnabledWhenNot);
}

// The lines open #a, bob and #b in that order, and the tick closes them in reverse before it
// reports the commands. Only the flag is cleared here, so a PART could still have been sent; the
// empty sent list shows that none was. The one entry left is the server window.
TEST_F(TickTest, WithoutAConnectionWindowsCloseLastFirstWithoutPartRequests) {
  Welcome();
  for (const char* line : {":me!m@h JOIN :#a", ":bob!b@h PRIVMSG me :hi", ":me!m@h JOIN :#b"}) {
    client.Receive(line);
  }
  TakeEvents();
  client.ClearSent();
  client.context.session.connected = false;
  client.Tick();
  Events expected = {"close #b", "close bob", "close #a"};
  expected.insert(expected.end(), kEnabledWhenNot.begin(), kEnabledWhenNot.end());
  EXPECT_EQ(TakeEvents(), expected);
  EXPECT_TRUE(client.sent.empty());
  EXPECT_EQ(client.context.windows.ConversationCount(), 1);
}

// Nothing advances the clock here, so the time budget is never used up and all 5000 lines fit in
// one tick. The first and last answers show that order is kept.
TEST_F(TickTest, EveryWaitingLineIsHandledInOneTickWithinTheBudget) {
  std::string burst;
  for (int n = 0; n < 5000; ++n) burst += "PING :" + std::to_string(n) + "\r\n";
  client.connector.ServerSendsRaw(burst);
  client.Tick();
  // Asserted rather than expected, because front and back on an empty list would be undefined.
  ASSERT_EQ(client.sent.size(), 5000u);
  EXPECT_EQ(client.sent.front(), "PONG :0\r\n");
  EXPECT_EQ(client.sent.back(), "PONG :4999\r\n");
}

// The clock is not read after every short line: that would cost as much as
// the line.
TEST_F(TickTest, ABurstOfShortLinesReadsTheClockRarely) {
  std::string burst;
  // Answers to keep-alive PINGs: read, never shown, nothing sent.
  for (int n = 0; n < 5000; ++n)
    burst += ":irc.test PONG irc.test :zelko-" + std::to_string(n) + "\r\n";
  client.connector.ServerSendsRaw(burst);
  // Taken after the burst is queued, so that the difference covers the tick alone.
  const std::size_t before = client.clock.reads;
  client.Tick();
  // Each line's keep-alive takes the time once; the loop's looks are few.
  EXPECT_LT(client.clock.reads - before, 5000u + 500u);
}

TEST_F(TickTest, LinesBeyondTheBudgetWaitForTheNextTick) {
  // Each line handled takes 3 ms: two fit in the 8 ms budget, the third ends it.
  client.context.connection.SetSendObserver([this](std::string_view line) {
    // This observer takes the place of the recording one, so it has to store the line itself as
    // well as move the clock.
    client.sent.emplace_back(line);
    client.clock.Advance(std::chrono::milliseconds(3));
  });
  // The clock stands at 3, 6 and 9 ms after the first three lines, and 9 is past the budget. Seven
  // lines therefore take three ticks of 3, 3 and 1.
  for (int n = 0; n < 7; ++n) client.connector.ServerSends("PING :" + std::to_string(n));
  client.Tick();
  EXPECT_EQ(client.sent.size(), 3u);
  client.Tick();
  EXPECT_EQ(client.sent.size(), 6u);
  client.Tick();
  ASSERT_EQ(client.sent.size(), 7u);
  EXPECT_EQ(client.sent[6], "PONG :6\r\n");
}

// The unfinished text must survive two ticks without an answer. The rest ends in a bare \n, which
// is enough to complete a line, while the answer still goes out with \r\n.
TEST_F(TickTest, APartialLineWaitsForItsEnd) {
  client.connector.ServerSendsRaw("PING :sp");
  client.Tick();
  client.Tick();
  EXPECT_TRUE(client.sent.empty());
  client.connector.ServerSendsRaw("lit\n");
  client.Tick();
  EXPECT_EQ(client.sent, std::vector<std::string>{"PONG :split\r\n"});
}

// Of a line longer than the buffer's first chunk the first part is shown,
// without the mark that the buffer puts where it cut.
// A message as long as a received line may be (2,540 bytes) reaches its
// window whole, without the marks the receive buffer puts where it cuts.
TEST_F(TickTest, ALongMessageIsShownWhole) {
  Welcome();
  const std::string prefix = ":bob!b@h PRIVMSG me :";
  // The prefix takes 21 of the 2,540 bytes, leaving 2,519 for the text. The window puts the 6
  // characters of "*bob* " in front, so 2,525 are shown.
  const std::string text(kChunkText * kChunkCount - prefix.size(), 'w');
  client.Receive(prefix + text);
  RecordingView* query = client.desktop.Window("bob");
  ASSERT_NE(query, nullptr);
  ASSERT_EQ(query->Lines().size(), 1u);
  EXPECT_EQ(query->Lines()[0].size(), 6 + text.size());
  EXPECT_EQ(query->Lines()[0], "*bob* " + text);
}

// A message of 900 euro signs (2,700 bytes) is cut where the received line
// is, at a whole character: the part kept is still read as UTF-8, not shown
// as a byte a character.
TEST_F(TickTest, AMessageCutInsideACharacterStaysUtf8) {
  Welcome();
  std::string euros;
  for (int k = 0; k < 900; ++k) euros += "\xE2\x82\xAC";
  // The second pass puts a time tag in front. The expected length is the same for both, so the tag
  // must not use up room meant for the message.
  for (const std::string tags : {"", "@time=2027-01-03T10:00:00.000Z "}) {
    const std::string prefix = ":bob!b@h PRIVMSG me :";
    client.Receive(tags + prefix + euros);
    RecordingView* query = client.desktop.Window("bob");
    ASSERT_NE(query, nullptr);
    // The second pass adds to the same query window, so the newest line is the one to look at.
    const std::string shown = query->Lines().back();
    // (2,540 - 21) / 3 gives 839 whole euro signs, or 2,517 bytes. The two bytes left over would
    // be a broken character and must be dropped.
    const std::size_t whole = (kChunkText * kChunkCount - prefix.size()) / 3;
    // The comparison starts at the sender's mark, so anything the window puts before it does not
    // matter.
    EXPECT_TRUE(shown.substr(shown.find("*bob* ")) == "*bob* " + euros.substr(0, whole * 3))
        << tags << shown.size();
    EXPECT_TRUE(IsValidUtf8(shown)) << tags;
  }
}

// The loss is spread over ticks: the first handles the waiting ERROR line, then reports the loss
// and resets the title; the second closes the windows and switches the commands; the third has
// nothing left to do.
TEST_F(TickTest, AClosedConnectionIsNoticedAfterItsLastLines) {
  Welcome();
  client.Receive(":me!m@h JOIN :#a");
  TakeEvents();
  client.connector.ServerSends("ERROR :Closing Link: me (Ping timeout)");
  client.connector.ServerCloses();
  client.Tick();
  EXPECT_EQ(TakeEvents(),
            (Events{"show * The server closed the connection: Closing Link: me (Ping timeout)",
                    "show * [CLIENT] Connection to server lost", "title * Server window"}));
  EXPECT_FALSE(client.context.session.connected);
  EXPECT_TRUE(client.connector.Peer()->destroyed);  // the socket is closed
  client.Tick();
  Events expected = {"close #a"};
  expected.insert(expected.end(), kEnabledWhenNot.begin(), kEnabledWhenNot.end());
  EXPECT_EQ(TakeEvents(), expected);
  client.Tick();
  EXPECT_TRUE(TakeEvents().empty());
}

// Typed lines the pacing still held when the connection dropped: each is
// named in its window, and none goes out on the next connection.
TEST_F(TickTest, TypedLinesThatNeverWentAreNamedInTheirWindows) {
  Welcome();
  client.Receive(":me!m@h JOIN :#a");
  client.context.connection.SetPacing(Pacing{});
  client.clock.Advance(std::chrono::seconds(10));
  // As the typed-line handling sends them: each from its window.
  const auto send = [this](const std::string& window, const std::string& line) {
    // The origin holds while this object lives, so it must still be in scope when SendLine runs.
    // It is what lets a line that never went be named in its own window.
    OriginScope origin(client.context.connection, window);
    client.context.SendLine(line);
  };
  for (int i = 1; i <= 7; ++i) send("#a", "PRIVMSG #a :line " + std::to_string(i));
  // A label in front is the client's, not what the user sent.
  send("#a", "@label=8 PRIVMSG #a :line 8");
  // Sent with no window, so its notice belongs in the server window. The password must be masked
  // there, since the notice repeats the rest of the line.
  send("", "PRIVMSG nickserv :identify hunter2");
  TakeEvents();
  client.connector.ServerCloses();
  client.Tick();
  EXPECT_EQ(TakeEvents(),
            (Events{"show * [CLIENT] Connection to server lost", "title * Server window",
                    "show #a [CLIENT] Not sent: PRIVMSG #a :line 6",
                    "show #a [CLIENT] Not sent: PRIVMSG #a :line 7",
                    "show #a [CLIENT] Not sent: PRIVMSG #a :line 8",
                    "show * [CLIENT] Not sent: PRIVMSG nickserv :identify ***"}));
  // The exact match that follows allows nothing but the registration lines on the new connection,
  // so a held line carried over would fail it.
  ConnectCommand(client.context);
  client.Tick();
  EXPECT_EQ(client.connector.Written(),
            (std::vector<std::string>{"CAP LS 302\r\n", "NICK me\r\n", "USER me . . :Me\r\n"}));
}

TEST_F(TickTest, AFailedConnectionIsNoticed) {
  client.connector.ServerFails();
  client.Tick();
  EXPECT_EQ(TakeEvents(),
            (Events{"show * [CLIENT] Connection to server lost", "title * Server window"}));
  EXPECT_FALSE(client.context.session.connected);
}

// The kill ends the session while the socket stays open, so later lines still arrive but appear
// raw in the server window, and the message from bob opens no query. When the server then closes,
// the connection goes without a second notice of loss.
TEST_F(TickTest, AfterAKillTheRestIsShownAsReceivedNotRouted) {
  client.connector.ServerSends(":op!o@h KILL me :enough");
  client.connector.ServerSends(":bob!b@h PRIVMSG me :are you there");
  client.Tick();
  client.Tick();
  EXPECT_EQ(client.desktop.LiveWindowCount(), 1);  // no query window
  // A reference, not a copy, so the last check also sees lines added after the close.
  const std::vector<std::string>& lines = client.desktop.ServerWindow()->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), ":bob!b@h PRIVMSG me :are you there");
  EXPECT_TRUE(client.context.connection.IsOpen());
  client.connector.ServerCloses();
  client.Tick();
  EXPECT_FALSE(client.context.connection.IsOpen());
  EXPECT_NE(lines.back(), "[CLIENT] Connection to server lost");
}

// The start-up script's lines go to the server window as typed, once per
// run, after the welcome (what they do is the command layer's: see
// tests/unit/commands/startup_script_test.cpp).
TEST_F(TickTest, TheStartupScriptGoesToTheServerWindowAfterTheWelcome) {
  // Holds three lines: both \r\n and \n end a line, the empty one is kept, and the final \n does
  // not start a fourth.
  WriteScript("/join #a\r\nhello\n\n");
  // A notice before the welcome must not start the script, which the empty typed list confirms.
  client.connector.ServerSends(":irc.test NOTICE AUTH :*** Looking up your hostname");
  client.Tick();
  EXPECT_TRUE(client.typed.empty());
  Welcome();
  using Typed = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(client.typed, (Typed{{"*", "/join #a"}, {"*", "hello"}, {"*", ""}}));
}

// Whatever stands under the script's name, the tick comes back at once: a
// FIFO (nobody writing) would block a read for good and a device never ends.
TEST_F(TickTest, AStartupScriptThatIsNoRegularFileIsNotRunAndSaysSo) {
  const std::string script = dir.File("AUTOEXEC.IRC");
  const std::string notRun = "[CLIENT] Start-up script not run: AUTOEXEC.IRC is not a regular file";
  const std::vector<std::function<void()>> plants = {
      [&] { ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0); },
      [&] { std::filesystem::create_symlink("/dev/zero", script); },
      [&] { std::filesystem::create_directory(script); },
  };
  for (const auto& plant : plants) {
    // The script is tried once per run, so each kind of file needs a core of its own.
    RecordingCore fresh;
    fresh.context.dataDirectory = dir.path;
    fresh.Start();
    // Clears away the previous plant, the directory included. For the symbolic link it removes the
    // link and not the device behind it.
    std::filesystem::remove_all(script);
    plant();
    fresh.Receive(":irc.test 001 me :Welcome to the Internet Relay Network me");
    // The script counts as done even though it did not run, so later ticks do not try it again.
    EXPECT_TRUE(fresh.context.StartupScriptDone);
    EXPECT_EQ(fresh.desktop.ServerWindow()->Lines().back(), notRun);
    EXPECT_EQ(fresh.sent.size(), 3u);  // CAP LS, NICK and USER only
  }
}

TEST_F(TickTest, TheStartupScriptRunsItsFirstThousandLinesAndSaysWhatItSkipped) {
  // Five lines over the limit of 1000. The last line typed must be line1000, and the notice must
  // count exactly the five left out.
  std::string script;
  for (int n = 1; n <= 1005; ++n) script += "line" + std::to_string(n) + "\n";
  WriteScript(script);
  Welcome();
  ASSERT_EQ(client.typed.size(), 1000u);
  EXPECT_EQ(client.typed.back().second, "line1000");
  EXPECT_EQ(client.desktop.ServerWindow()->Lines().back(),
            "[CLIENT] AUTOEXEC.IRC: the 5 lines after the first 1000 were skipped");
}

}  // namespace
}  // namespace zelko
