// A whole conversation of the real client with a private ngircd on loopback;
// raw connections play the other people.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/connection_commands.h"
#include "core/session.h"
#include "protocol/text.h"
#include "tests/integration/core_client.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"

namespace zelko {
namespace {

using std::chrono::seconds;

std::vector<std::string> TrimmedNames(const RecordingView& view) {
  std::vector<std::string> names;
  for (const std::string& name : view.Names()) names.push_back(TrimSpaces(name));
  return names;
}

bool Lists(const RecordingView* view, std::string_view name) {
  if (!view) return false;
  const std::vector<std::string> names = TrimmedNames(*view);
  return std::find(names.begin(), names.end(), name) != names.end();
}

class ConversationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << server.Problem();
    client.Start();
    ASSERT_TRUE(client.TickUntilWelcomed()) << Events();
  }

  // The last events of the client, for failure messages.
  std::string Events() {
    const std::vector<std::string>& events = client.desktop.Events();
    std::string text = "client events:\n";
    const std::size_t from = events.size() > 40 ? events.size() - 40 : 0;
    for (std::size_t i = from; i < events.size(); ++i) text += "  " + events[i] + "\n";
    return text;
  }

  std::unique_ptr<RawClient> Person(std::string_view nick) {
    auto person = std::make_unique<RawClient>(server.Port());
    EXPECT_TRUE(person->Register(nick)) << nick;
    return person;
  }

  // The NAMES lines the client sent itself; the lists are kept from the
  // lines that change them, and only a typed /names asks.
  std::size_t NamesSent() {
    std::size_t count = 0;
    for (const std::string& line : client.Sent()) {
      count += EqualsIgnoreCase(std::string_view(line).substr(0, 6), "NAMES ");
    }
    return count;
  }

  // The channel's list as kept from the lines, checked against the list
  // the server gives for a typed /names.
  void ExpectListAsTheServerHasIt(const std::string& channel) {
    const RecordingView* window = client.Window(channel);
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> kept = window->Names();
    const std::size_t from = client.desktop.Events().size();
    client.Type(channel, "/names " + channel);
    const bool listed = client.TickUntil([&] {
      const std::vector<std::string>& events = client.desktop.Events();
      for (std::size_t i = from; i < events.size(); ++i) {
        if (events[i].starts_with("names " + channel)) {
          return !client.context.interpreter.names.Listing(channel);
        }
      }
      return false;
    });
    ASSERT_TRUE(listed) << Events();
    // Trailing spaces aside: a NAMES reply ends every name but its last with one.
    std::vector<std::string> trimmedKept;
    for (const std::string& name : kept) trimmedKept.push_back(TrimSpaces(name));
    EXPECT_EQ(trimmedKept, TrimmedNames(*client.Window(channel))) << Events();
  }

  // The user joins; the window is there once the server's names arrived.
  RecordingView* Join(std::string_view channel) {
    client.Type("", "/join " + std::string(channel));
    client.TickUntil([&] {
      const RecordingView* window = client.Window(channel);
      return window && window->NameCount() > 0;
    });
    return client.Window(channel);
  }

  NgircdServer server;
  CoreClient client{"bob", server.Port()};
};

TEST_F(ConversationTest, RegistersWithTheSettings) {
  EXPECT_TRUE(client.Connected());
  ASSERT_GE(client.Sent().size(), 3u);
  EXPECT_EQ(client.Sent()[0], "CAP LS 302\r\n");  // ngircd has no CAP: it registers anyway
  EXPECT_EQ(client.Sent()[1], "NICK bob\r\n");
  EXPECT_EQ(client.Sent()[2], "USER bob . . :Zelko Tester\r\n");
  EXPECT_EQ(client.Server()->Title(), "Server window (127.0.0.1)");
  EXPECT_EQ(client.desktop.frameTitle, "Zelko Client for Windows (bob)");
  auto alice = Person("alice");
  alice->Send("WHOIS bob");
  const auto whois = alice->WaitFor(" 311 ");
  ASSERT_TRUE(whois);
  EXPECT_NE(whois->find("bob ~bob 127.0.0.1 * :Zelko Tester"), std::string::npos) << *whois;
}

TEST_F(ConversationTest, TalksBothWaysInAChannel) {
  RecordingView* channel = Join("#talk");
  ASSERT_NE(channel, nullptr) << Events();
  EXPECT_EQ(channel->Kind(), WindowKind::Channel);
  EXPECT_TRUE(Lists(channel, "@bob"));
  auto alice = Person("alice");
  alice->Send("JOIN #talk");
  ASSERT_TRUE(client.TickUntil([&] { return Lists(client.Window("#talk"), "alice"); })) << Events();

  alice->Send("PRIVMSG #talk :hello bob");
  EXPECT_TRUE(client.TickUntilShown("#talk", "hello bob")) << Events();
  client.Type("#talk", "hi alice");
  EXPECT_TRUE(alice->WaitFor(":bob!~bob@127.0.0.1 PRIVMSG #talk :hi alice"));
  client.Type("#talk", "/me waves");
  EXPECT_TRUE(alice->WaitFor("PRIVMSG #talk :\001ACTION waves\x01"));
  EXPECT_TRUE(client.Shows("#talk", "hi alice"));
}

// A message too long for one line reaches the others as several lines that
// together are the whole text; one near the server's limit arrives whole.
TEST_F(ConversationTest, LongMessagesArriveWhole) {
  ASSERT_NE(Join("#long"), nullptr) << Events();
  auto alice = Person("alice");
  alice->Send("JOIN #long");
  ASSERT_TRUE(client.TickUntil([&] { return Lists(client.Window("#long"), "alice"); })) << Events();

  std::string text;
  for (int n = 0; text.size() < 2000; ++n) {
    text += "word" + std::to_string(n) + " \xe6\x97\xa5\xe6\x9c\xac ";
  }
  text += "END";
  client.Type("#long", text);
  const std::string head = ":bob!~bob@127.0.0.1 PRIVMSG #long :";
  std::string joined;
  int lines = 0;
  while (joined.size() < text.size()) {
    const auto line = alice->WaitFor(head);
    ASSERT_TRUE(line) << "after " << lines << " lines: " << joined.size() << " bytes";
    joined += (lines++ > 0 ? " " : "") + line->substr(line->find(head) + head.size());
  }
  EXPECT_GE(lines, 5);
  EXPECT_EQ(joined, text);

  const std::string longText = std::string(440, 'l') + " END";
  alice->Send("PRIVMSG #long :" + longText);
  EXPECT_TRUE(client.TickUntilShown("#long", "<alice> " + longText)) << Events();
}

TEST_F(ConversationTest, PrivateMessageOpensAQueryWindow) {
  auto alice = Person("alice");
  alice->Send("PRIVMSG bob :psst, bob");
  ASSERT_TRUE(client.TickUntilShown("alice", "psst, bob")) << Events();
  RecordingView* query = client.Window("alice");
  EXPECT_EQ(query->Kind(), WindowKind::Query);
  EXPECT_EQ(query->Title(), "Query session to alice");
  client.Type("alice", "hello back");
  EXPECT_TRUE(alice->WaitFor(":bob!~bob@127.0.0.1 PRIVMSG alice :hello back"));
  alice->Send("PRIVMSG bob :second");
  EXPECT_TRUE(client.TickUntilShown("alice", "second"));
  EXPECT_EQ(client.desktop.LiveWindowCount(), 2);  // the same query window
}

// ngircd sends the names of a 300-member channel in several 353 lines.
TEST_F(ConversationTest, NamesOfThreeHundredMembersFillTheList) {
  ASSERT_NE(Join("#big"), nullptr) << Events();
  // One after the other: a rush of connects overflows the server's accept
  // queue, and the dropped ones wait for the retransmission.
  std::vector<std::unique_ptr<RawClient>> members;
  for (int i = 1; i < 300; ++i) {
    members.push_back(std::make_unique<RawClient>(server.Port()));
    const std::string nick = "m" + std::to_string(i);
    members.back()->Send("NICK " + nick);
    members.back()->Send("USER " + nick + " 0 * :member");
    ASSERT_TRUE(members.back()->WaitFor(" 001 ")) << nick;
    members.back()->Send("JOIN #big");
  }
  for (auto& member : members) ASSERT_TRUE(member->WaitFor(" 366 "));

  // The joins alone fill the list: nothing is asked.
  const bool full = client.TickUntil(
      [&] {
        const RecordingView* window = client.Window("#big");
        return window && window->NameCount() == 300;
      },
      seconds(20));
  ASSERT_TRUE(full) << client.Window("#big")->NameCount() << " names\n" << Events();
  EXPECT_EQ(NamesSent(), 0u);
  const RecordingView* window = client.Window("#big");
  EXPECT_TRUE(Lists(window, "@bob"));
  for (int i = 1; i < 300; ++i) EXPECT_TRUE(Lists(window, "m" + std::to_string(i))) << i;

  members.front()->Send("NAMES #big");
  int replyLines = 0;
  while (const auto line = members.front()->ReadLine()) {
    if (line->find(" 366 ") != std::string::npos) break;
    if (line->find(" 353 ") != std::string::npos) ++replyLines;
  }
  EXPECT_GE(replyLines, 2);  // the listing is spread over several lines
  ExpectListAsTheServerHasIt("#big");
  EXPECT_EQ(NamesSent(), 1u);  // the typed one

  // Five members part and join again: the list follows, and nothing is asked.
  for (int i = 1; i <= 5; ++i) {
    members[static_cast<std::size_t>(i)]->Send("PART #big :back soon");
    members[static_cast<std::size_t>(i)]->Send("JOIN #big");
  }
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(members[static_cast<std::size_t>(i)]->WaitFor(" 366 "));
  members.front()->Send("PRIVMSG #big :all back");
  ASSERT_TRUE(client.TickUntilShown("#big", "all back")) << Events();
  EXPECT_EQ(client.Window("#big")->NameCount(), 300);
  EXPECT_EQ(NamesSent(), 1u);
  ExpectListAsTheServerHasIt("#big");
}

TEST_F(ConversationTest, OwnPartAndKickCloseTheWindow) {
  ASSERT_NE(Join("#p"), nullptr) << Events();
  client.Type("#p", "/part #p");
  ASSERT_TRUE(client.TickUntil([&] { return client.Window("#p") == nullptr; })) << Events();
  EXPECT_EQ(client.desktop.LiveWindowCount(), 1);

  auto alice = Person("alice");
  alice->Send("JOIN #k");  // alice opens #k and is its operator
  ASSERT_TRUE(alice->WaitFor(" 366 "));
  ASSERT_NE(Join("#k"), nullptr) << Events();
  alice->Send("KICK #k bob :out you go");
  ASSERT_TRUE(client.TickUntil([&] { return client.Window("#k") == nullptr; })) << Events();
  EXPECT_TRUE(client.Connected());
  ASSERT_NE(Join("#k"), nullptr) << "still usable\n" << Events();
}

// Every change of members comes from the lines themselves, status marks
// included, and leaves the list the server gives for /names.
TEST_F(ConversationTest, MembersJoinsModesNicksKicksAndQuitsKeepTheList) {
  auto alice = Person("alice");
  auto carl = Person("carl");
  ASSERT_NE(Join("#q"), nullptr) << Events();
  alice->Send("JOIN #q");
  carl->Send("JOIN #q");
  ASSERT_TRUE(client.TickUntil([&] {
    return Lists(client.Window("#q"), "alice") && Lists(client.Window("#q"), "carl");
  })) << Events();
  ExpectListAsTheServerHasIt("#q");

  client.Type("#q", "/mode #q +ov alice carl");
  ASSERT_TRUE(client.TickUntil([&] { return Lists(client.Window("#q"), "@alice"); })) << Events();
  ExpectListAsTheServerHasIt("#q");
  client.Type("#q", "/mode #q -o+v alice alice");
  ASSERT_TRUE(client.TickUntil([&] { return Lists(client.Window("#q"), "alice"); })) << Events();
  ExpectListAsTheServerHasIt("#q");

  alice->Send("NICK alicia");
  ASSERT_TRUE(client.TickUntil([&] {
    const RecordingView* window = client.Window("#q");
    return Lists(window, "alicia") && !Lists(window, "alice");
  })) << Events();
  ExpectListAsTheServerHasIt("#q");
  client.Type("#q", "/kick #q carl :out");
  ASSERT_TRUE(client.TickUntil([&] { return !Lists(client.Window("#q"), "carl"); })) << Events();
  ExpectListAsTheServerHasIt("#q");
  alice->Send("QUIT :gone fishing");
  ASSERT_TRUE(client.TickUntil([&] { return !Lists(client.Window("#q"), "alicia"); })) << Events();
  EXPECT_TRUE(client.Shows("#q", "gone fishing")) << Events();
  EXPECT_EQ(TrimmedNames(*client.Window("#q")), std::vector<std::string>{"@bob"});
  EXPECT_EQ(NamesSent(), 5u);  // the typed ones
}

TEST_F(ConversationTest, TopicRetitlesTheChannelWindow) {
  auto alice = Person("alice");
  alice->Send("JOIN #t");
  ASSERT_TRUE(alice->WaitFor(" 366 "));
  ASSERT_NE(Join("#t"), nullptr) << Events();
  alice->Send("TOPIC #t :fresh topic");
  EXPECT_TRUE(client.TickUntil([&] { return client.Window("#t")->Title() == "#t (fresh topic)"; }))
      << client.Window("#t")->Title() << "\n"
      << Events();
}

// After a KILL or a lost server the channel windows go (without reconnecting)
// and Connect works again.
TEST_F(ConversationTest, OperatorKillIsNoticed) {
  client.context.options.reconnect = false;
  ASSERT_NE(Join("#x"), nullptr) << Events();
  auto boss = Person("boss");
  boss->Send(std::string("OPER ") + NgircdServer::kOperName + " " + NgircdServer::kOperPassword);
  ASSERT_TRUE(boss->WaitFor(" 381 "));
  boss->Send("KILL bob :enough");
  ASSERT_TRUE(client.TickUntil([&] { return !client.Connected(); })) << Events();
  client.Tick();
  EXPECT_EQ(client.desktop.LiveWindowCount(), 1) << Events();
  EXPECT_EQ(client.Server()->Title(), "Server window");
  EXPECT_TRUE(client.Shows("", "[CLIENT] ")) << Events();
  EXPECT_FALSE(client.desktop.enabled[CommandId::Disconnect]);
  EXPECT_TRUE(client.desktop.enabled[CommandId::Connect]);

  ConnectCommand(client.context);
  EXPECT_TRUE(client.Connected());
  EXPECT_TRUE(client.TickUntilWelcomed()) << Events();
}

TEST_F(ConversationTest, ServerStoppedMidSessionIsNoticed) {
  client.context.options.reconnect = false;
  ASSERT_NE(Join("#x"), nullptr) << Events();
  server.Stop();
  ASSERT_TRUE(client.TickUntil([&] { return !client.Connected(); })) << Events();
  EXPECT_TRUE(client.Shows("", "[CLIENT] Connection to server lost")) << Events();
  EXPECT_EQ(client.Server()->Title(), "Server window");
  client.Tick();
  EXPECT_EQ(client.desktop.LiveWindowCount(), 1);
  ConnectCommand(client.context);
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(client.desktop.boxes.back(), "Fatal error: Cannot connect to 127.0.0.1 port " +
                                             std::to_string(server.Port()) +
                                             ": connection refused");
}

TEST_F(ConversationTest, DisconnectQuitsAndConnectComesBack) {
  DisconnectCommand(client.context);
  EXPECT_FALSE(client.Connected());
  EXPECT_TRUE(client.Shows("", "[CLIENT] Disconnected from server"));
  EXPECT_EQ(client.Server()->Title(), "Server window");
  auto alice = Person("alice");
  alice->Send("ISON bob");
  for (int i = 0; i < 50; ++i) client.Tick();  // the QUIT leaves on a tick if it waited
  const auto ison = alice->WaitFor(" 303 ");
  ASSERT_TRUE(ison);
  EXPECT_EQ(ison->substr(ison->rfind(':')), ":") << *ison;  // bob has gone
  DisconnectCommand(client.context);
  EXPECT_EQ(client.desktop.boxes.back(), "Error: Maybe connect first???");
  ConnectCommand(client.context);
  EXPECT_TRUE(client.TickUntilWelcomed()) << Events();
}

// A reason of several words: the server takes the QUIT, passes the whole
// reason on and lets the user go.
TEST_F(ConversationTest, QuitWithAReasonLeavesTheServer) {
  auto alice = Person("alice");
  alice->Send("JOIN #quit");
  ASSERT_TRUE(alice->WaitFor(" 366 "));
  Join("#quit");
  ASSERT_TRUE(alice->WaitFor(":bob!"));
  client.Type("#quit", "/quit gone for the day");
  EXPECT_FALSE(client.Connected());
  for (int i = 0; i < 50; ++i) client.Tick();  // the QUIT leaves on a tick if it waited
  const auto quit = alice->WaitFor(" QUIT ");
  ASSERT_TRUE(quit);
  EXPECT_NE(quit->find("gone for the day"), std::string::npos) << *quit;
}

}  // namespace
}  // namespace zelko
