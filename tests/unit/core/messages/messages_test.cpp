#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages/notify.h"
#include "core/messages/seen_lines.h"
#include "core/messages/typing.h"
#include "tests/support/recording_core.h"

namespace zelko {
namespace {

using namespace std::chrono;

LineTags Tags(std::string msgid, std::optional<ServerTime> time = std::nullopt) {
  LineTags tags;
  tags.msgid = std::move(msgid);
  tags.time = time;
  return tags;
}

const ServerTime kNine = sys_days{2027y / January / 3} + 9h;

TEST(SeenLinesTest, ALineTheServerCanNameIsShownOnce) {
  struct Step {
    LineTags tags;
    std::string text;
    bool fresh;
  };
  const Step steps[] = {
      {Tags("a1", kNine), "<bob> hi", true},
      {Tags("a1", kNine + 5s), "<bob> other text, same id", false},
      // Without an id: the time, the sender and the text together.
      {Tags("", kNine + 1min), "<bob> hi", true},
      {Tags("", kNine + 1min), "<bob> hi", false},
      {Tags("", kNine + 1min), "<ann> hi", true},
      // Neither: nothing to know it by, so always shown.
      {Tags(""), "<bob> hi", true},
      {Tags(""), "<bob> hi", true},
  };
  SeenLines seen;
  for (const Step& step : steps) {
    EXPECT_EQ(seen.Note(step.tags, step.text), step.fresh) << step.text;
  }
}

TEST(SeenLinesTest, TheAnchorIsTheNewestLineAndTheOldestKeysGo) {
  SeenLines seen;
  EXPECT_TRUE(seen.Anchor().Empty());
  seen.Note(Tags("new", kNine + 1h), "x");
  seen.Note(Tags("old", kNine), "y");  // a late line of history
  EXPECT_EQ(seen.Anchor().msgid, "new");
  EXPECT_EQ(seen.Anchor().time, kNine + 1h);
  for (std::size_t k = 0; k < SeenLines::kMaxKeys; ++k) {
    seen.Note(Tags("k" + std::to_string(k), kNine + 2h), "z");
  }
  EXPECT_TRUE(seen.Note(Tags("new", kNine + 3h), "x"));  // forgotten by now
  EXPECT_FALSE(seen.Note(Tags("k999", kNine + 3h), "z"));
}

// Connected to a server that passes client tags, with #a and a query with bob.
class OwnTypingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client.Start();
    client.Receive(":irc.test CAP * LS :message-tags");
    client.Receive(":irc.test CAP me ACK :message-tags");
    client.Receive(":irc.test 001 me :Welcome");
    client.Receive(":me!me@h JOIN #a");
    client.Receive(":bob!b@h PRIVMSG me :hi");
    client.ClearSent();
  }
  // Types `text` into the window after `after`; the lines that went.
  std::vector<std::string> Type(const std::string& window, std::string_view text,
                                milliseconds after) {
    client.clock.Advance(after);
    ConversationView* view = window == "*" ? client.desktop.ServerWindow()
                                           : client.desktop.Window(window);
    OwnTyping(client.context, *view, text);
    client.Tick();
    std::vector<std::string> sent = client.sent;
    client.ClearSent();
    return sent;
  }
  RecordingCore client;
};

TEST_F(OwnTypingTest, AtMostEveryThreeSecondsAndDoneWhenTheLineEmpties) {
  struct Step {
    const char* window;
    const char* text;
    milliseconds after;
    std::vector<std::string> sent;
  };
  const std::vector<Step> steps = {
      {"#a", "h", 0ms, {"@+typing=active TAGMSG #a\r\n"}},
      {"#a", "he", 1s, {}},
      {"#a", "hel", 1900ms, {}},
      {"#a", "hell", 100ms, {"@+typing=active TAGMSG #a\r\n"}},
      {"#a", "", 10ms, {"@+typing=done TAGMSG #a\r\n"}},
      {"#a", "", 10ms, {}},
      // A command is not a message being typed; the server window has no one to tell.
      {"#a", "/join #b", 5s, {}},
      {"*", "hello", 5s, {}},
      {"bob", "y", 0ms, {"@+typing=active TAGMSG bob\r\n"}},
      {"#a", "x", 10ms, {"@+typing=active TAGMSG #a\r\n"}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Type(step.window, step.text, step.after), step.sent)
        << step.window << " " << step.text;
  }
}

TEST_F(OwnTypingTest, NothingGoesWhenTheUserSaidNoOrTheServerPassesNoTypingTags) {
  client.context.options.sendTyping = false;
  EXPECT_TRUE(Type("#a", "h", 0ms).empty());
  client.context.options.sendTyping = true;
  client.Receive(":irc.test 005 me CLIENTTAGDENY=*,-react :are supported");
  EXPECT_TRUE(Type("#a", "h", 0ms).empty());
  client.Receive(":irc.test 005 me -CLIENTTAGDENY :are supported");
  EXPECT_EQ(Type("#a", "h", 0ms).size(), 1u);
  client.Receive(":irc.test CAP me DEL :message-tags");
  client.ClearSent();
  EXPECT_TRUE(Type("#a", "h", 0ms).empty());
}

// A long list goes in as many lines as it needs, each whole: every nick
// reaches the server, none cut.
TEST(NotifyListTest, ALongListGoesInWholeLines) {
  RecordingCore client;
  for (int i = 0; i < 60; ++i)
    client.context.options.notifyNicks.push_back("watched" + std::to_string(i));
  client.Start();
  client.Receive(":irc.test 001 me :Welcome");
  client.Receive(":irc.test 005 me MONITOR :are supported");
  client.ClearSent();
  client.Receive(":irc.test 376 me :End of MOTD");
  std::vector<std::string> watched;
  for (const std::string& line : client.sent) {
    ASSERT_TRUE(line.starts_with("MONITOR + ")) << line;
    ASSERT_LE(line.size(), 255u);
    std::string_view nicks(line);
    nicks.remove_prefix(10);
    nicks.remove_suffix(2);
    for (std::size_t start = 0; start <= nicks.size();) {
      const std::size_t comma = std::min(nicks.find(',', start), nicks.size());
      watched.emplace_back(nicks.substr(start, comma - start));
      start = comma + 1;
    }
  }
  EXPECT_EQ(watched, client.context.options.notifyNicks);
}

// The list changed in the Options: a watching server hears of each change
// at once; one polled with ISON asks for the new list when it changes.
TEST(NotifyListTest, ChangesInTheOptionsReachTheServer) {
  struct Case {
    const char* features;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {":irc.test 005 me MONITOR=100 :are supported",
       {"MONITOR - carol\r\n", "MONITOR + Dave\r\n", "MONITOR + erin\r\n"}},
      {":irc.test 005 me NETWORK=Plain :are supported", {"ISON BOB Dave erin\r\n"}},
  };
  for (const Case& c : cases) {
    RecordingCore client;
    client.context.options.notifyNicks = {"bob", "carol"};
    client.Start();
    client.Receive(":irc.test 001 me :Welcome");
    client.Receive(c.features);
    client.Receive(":irc.test 376 me :End of MOTD");
    client.ClearSent();
    const std::vector<std::string> before = client.context.options.notifyNicks;
    client.context.options.notifyNicks = {"BOB", "Dave", "erin"};
    NotifyListChanged(client.context, before);
    client.Tick();
    EXPECT_EQ(client.sent, c.sent) << c.features;
  }
}

}  // namespace
}  // namespace zelko
