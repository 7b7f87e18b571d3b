#include "core/window_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/history_store.h"
#include "core/session.h"
#include "tests/support/recording_core.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

class WindowHistoryTest : public ::testing::Test {
 protected:
  WindowHistoryTest() {
    client.context.dataDirectory = dir.path;
    client.context.options.logging = false;
    ApplyLogSettings(client.context);
    client.Start();
    client.Receive(":irc.test 001 me :Welcome to the test network me");
    client.Receive(":irc.test 005 me NETWORK=TestNet :are supported");
    client.Receive(":irc.test 376 me :End of MOTD");
  }
  // What the store holds of a window, each line's nick, kind and text.
  std::vector<HistoryLine> Stored(std::string_view window) {
    EXPECT_TRUE(client.context.history.Flush(std::chrono::seconds(10)));
    HistoryStore store;
    EXPECT_FALSE(store.Open(dir.File("history.db"), HistoryStore::Mode::Read).error);
    SqlError error;
    std::vector<HistoryLine> lines = store.Backlog("TestNet", window, 100, 0, error);
    EXPECT_FALSE(error) << error.text;
    return lines;
  }
  Lines Texts(std::string_view window) {
    Lines texts;
    for (const HistoryLine& line : Stored(window)) texts.push_back(line.text);
    return texts;
  }

  TempDir dir;
  RecordingCore client;
};

// What a window shows is stored with its network (known only after the
// first lines), its speaker, kind, server time and msgid; a line the server
// sends again with the same msgid is stored once.
TEST_F(WindowHistoryTest, ShownLinesAreStoredOnceWithWhatTheyCarry) {
  const std::string tagged =
      "@time=2024-01-02T03:04:05.678Z;msgid=abc :bob!b@h PRIVMSG me :hi there";
  client.Receive(tagged);
  client.Receive(tagged);
  const std::vector<HistoryLine> lines = Stored("bob");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "*bob* hi there");
  EXPECT_EQ(lines[0].nick, "bob");
  EXPECT_EQ(lines[0].kind, HistoryKind::Private);
  EXPECT_EQ(lines[0].msgid, "abc");
  EXPECT_EQ(lines[0].timeMs, 1704164645678);
  // The server window's first lines waited for the network's name.
  const Lines server = Texts("");
  ASSERT_FALSE(server.empty());
  EXPECT_NE(server.front().find("Welcome to the test network"), std::string::npos);
}

// A window opened again shows its stored lines, as earlier text, above the
// mark; the backlog itself is not stored again.
TEST_F(WindowHistoryTest, AWindowOpenedAgainShowsItsBacklogAboveTheMark) {
  client.Receive(":bob!b@h PRIVMSG me :first");
  client.Receive(":bob!b@h PRIVMSG me :second");
  ASSERT_NE(client.desktop.Window("bob"), nullptr);
  client.desktop.Window("bob")->Close();
  ASSERT_EQ(client.desktop.Window("bob"), nullptr);
  client.Receive(":bob!b@h PRIVMSG me :third");
  const std::string earlier(kEarlierLinePrefix);
  EXPECT_EQ(client.desktop.Window("bob")->Lines(),
            (Lines{earlier + "*bob* first", earlier + "*bob* second", std::string(kEarlierMark),
                   "*bob* third"}));
  EXPECT_EQ(Texts("bob"), (Lines{"*bob* first", "*bob* second", "*bob* third"}));

  client.context.options.backlogLines = 1;
  client.desktop.Window("bob")->Close();
  client.Receive(":bob!b@h PRIVMSG me :fourth");
  EXPECT_EQ(client.desktop.Window("bob")->Lines(),
            (Lines{earlier + "*bob* third", std::string(kEarlierMark), "*bob* fourth"}));
}

// The server window of a later run shows what earlier runs stored of it
// above its own lines, once its network is known; this run's lines are not
// shown twice.
TEST_F(WindowHistoryTest, TheServerWindowShowsEarlierRunsAboveItsLines) {
  ASSERT_TRUE(client.context.history.Flush(std::chrono::seconds(10)));
  const std::size_t first = client.desktop.ServerWindow()->Lines().size();
  RecordingCore later;
  later.context.dataDirectory = dir.path;
  later.context.options.logging = false;
  ApplyLogSettings(later.context);
  later.Start();
  later.Receive(":irc.test 001 me :Welcome back");
  EXPECT_NE(later.desktop.ServerWindow()->Lines().back().find("Welcome back"), std::string::npos);
  later.Receive(":irc.test 005 me NETWORK=TestNet :are supported");
  later.Receive(":irc.test 376 me :End of MOTD");
  const Lines shown = later.desktop.ServerWindow()->Lines();
  ASSERT_GT(shown.size(), first + 1);
  const std::string earlier(kEarlierLinePrefix);
  EXPECT_EQ(shown.front(), earlier + client.desktop.ServerWindow()->Lines().front());
  EXPECT_EQ(shown[first - 1], earlier + client.desktop.ServerWindow()->Lines().back());
  EXPECT_EQ(shown[first], kEarlierMark);
  EXPECT_EQ(shown[first + 1].find(earlier), std::string::npos) << shown[first + 1];
  later.Receive(":irc.test 376 me :End of MOTD");
  EXPECT_EQ(later.desktop.ServerWindow()->Lines().size(), shown.size() + 1) << "once a run";
}

// Two runs against one history server: the second opens #c with the first's
// lines from the store, asks for what came after the newest of them, and
// shows each line once although the server's batch repeats some of them;
// known by their msgids, or without them by time, sender and text.
TEST(WindowHistoryReplayTest, TheBacklogAndTheServersHistoryShowEachLineOnce) {
  for (const bool ids : {true, false}) {
    SCOPED_TRACE(ids ? "with msgids" : "by time");
    TempDir dir;
    const auto tags = [&](std::string_view id, std::string_view minute) {
      return (ids ? "msgid=" + std::string(id) + ";" : std::string()) +
             "time=2027-01-03T17:" + std::string(minute) + ":00.000Z";
    };
    const auto line = [&](std::string_view id, std::string_view minute, std::string_view text) {
      return "@batch=h;" + tags(id, minute) + " :bob!b@h PRIVMSG #c :" + std::string(text);
    };
    const auto run = [&](RecordingCore& client, const Lines& batch) {
      client.context.dataDirectory = dir.path;
      client.context.options.logging = false;
      ApplyLogSettings(client.context);
      client.Start();
      for (const char* welcome :
           {":irc.test CAP * LS :draft/chathistory batch server-time message-tags",
            ":irc.test CAP me ACK :draft/chathistory batch server-time message-tags",
            ":irc.test 001 me :Welcome", ":irc.test 005 me NETWORK=TestNet :are supported",
            ":irc.test 376 me :End of MOTD"}) {
        client.Receive(welcome);
      }
      client.ClearSent();
      client.Receive(":me!me@h JOIN :#c");
      const Lines asked = client.sent;
      client.Receive(":irc.test BATCH +h chathistory #c");
      for (const std::string& held : batch) client.Receive(held);
      client.Receive(":irc.test BATCH -h");
      EXPECT_TRUE(client.context.history.Flush(std::chrono::seconds(10)));
      return asked;
    };
    {
      RecordingCore first;
      EXPECT_EQ(run(first, {line("m1", "00", "one"), line("m2", "01", "two")}),
                Lines{"CHATHISTORY LATEST #c * 100\r\n"});
      first.Receive("@" + tags("m3", "02") + " :bob!b@h PRIVMSG #c :three");
    }
    RecordingCore second;
    EXPECT_EQ(
        run(second, {line("m2", "01", "two"), line("m3", "02", "three"), line("m4", "03", "four")}),
        Lines{ids ? "CHATHISTORY AFTER #c msgid=m3 100\r\n"
                  : "CHATHISTORY AFTER #c timestamp=2027-01-03T17:02:00.000Z 100\r\n"});
    // one, two and three from the store above the mark; four from the server.
    const Lines shown = second.desktop.Window("#c")->Lines();
    const auto mark = std::ranges::find(shown, kEarlierMark);
    ASSERT_NE(mark, shown.end());
    for (const auto& [text, earlier] : std::vector<std::pair<std::string, bool>>{
             {"one", true}, {"two", true}, {"three", true}, {"four", false}}) {
      const auto said = [&](const std::string& s) { return s.ends_with("<bob> " + text); };
      EXPECT_EQ(std::count_if(shown.begin(), mark, said), earlier ? 1 : 0) << text;
      EXPECT_EQ(std::count_if(mark, shown.end(), said), earlier ? 0 : 1) << text;
    }
    // The store holds each line once, with its msgid.
    HistoryStore store;
    ASSERT_FALSE(store.Open(dir.File("history.db"), HistoryStore::Mode::Read).error);
    SqlError error;
    Lines kept;
    for (const HistoryLine& stored : store.Backlog("TestNet", "#c", 100, 0, error)) {
      if (stored.text.starts_with("<bob>")) kept.push_back(stored.msgid);
    }
    EXPECT_EQ(kept, (ids ? Lines{"m1", "m2", "m3", "m4"} : Lines(4)));
  }
}

// A store that cannot be read is moved aside with a box, and the lines go
// to a new one.
TEST(WindowHistoryDamageTest, ADamagedStoreIsMovedAsideWithABox) {
  TempDir dir;
  WriteBytes(dir.File("history.db"), std::string(4096, 'x'));
  RecordingCore client;
  client.context.dataDirectory = dir.path;
  client.context.options.logging = false;
  ApplyLogSettings(client.context);
  client.Start();
  client.Receive(":irc.test 001 me :Welcome");
  client.Receive(":irc.test 376 me :End of MOTD");
  ASSERT_TRUE(client.context.history.Flush(std::chrono::seconds(10)));
  client.Tick();
  ASSERT_EQ(client.desktop.boxes.size(), 1u);
  EXPECT_TRUE(client.desktop.boxes[0].starts_with(
      "History: The history store could not be read and was moved aside to " +
      dir.File("history.db.broken-")))
      << client.desktop.boxes[0];
  HistoryStore store;
  ASSERT_FALSE(store.Open(dir.File("history.db"), HistoryStore::Mode::Read).error);
  SqlError error;
  EXPECT_FALSE(store.Backlog("irc.test", "", 10, 0, error).empty());
}

// A store deleted while the program runs is made again and said so; the
// backlogs come from the new one from then on.
TEST_F(WindowHistoryTest, AStoreDeletedWhileRunningIsMadeAgainAndReadAfresh) {
  client.Receive(":bob!b@h PRIVMSG me :before");
  client.desktop.Window("bob")->Close();
  client.Receive(":bob!b@h PRIVMSG me :second");  // reads the backlog
  ASSERT_EQ(client.desktop.Window("bob")->Lines().size(), 3u);
  ASSERT_TRUE(client.context.history.Flush(std::chrono::seconds(10)));
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(dir.File("history.db") + suffix);
  client.Receive(":bob!b@h PRIVMSG me :after");
  ASSERT_TRUE(client.context.history.Flush(std::chrono::seconds(10)));
  client.Tick();
  EXPECT_EQ(client.desktop.ServerWindow()->Lines().back(),
            "[CLIENT] History: " + dir.File("history.db") + " was gone; a new store was made");
  client.desktop.Window("bob")->Close();
  client.Receive(":bob!b@h PRIVMSG me :last");
  EXPECT_EQ(client.desktop.Window("bob")->Lines(),
            (Lines{std::string(kEarlierLinePrefix) + "*bob* after", std::string(kEarlierMark),
                   "*bob* last"}));
}

// What befell the store before a window's history was cleared is still
// told after it.
TEST_F(WindowHistoryTest, ANoteWaitingWhenHistoryIsClearedIsStillTold) {
  const std::string gone = "[CLIENT] History: " + dir.File("history.db") +
                           " was gone; a new store was made";
  const struct {
    const char* name;
    void (*clear)(CoreContext&);
  } cases[] = {
      {"window", [](CoreContext& c) { ClearWindowHistory(c, *c.windows.ServerWindow()); }},
      {"all", [](CoreContext& c) { ClearAllHistory(c); }},
  };
  for (const auto& c : cases) {
    client.Receive(":bob!b@h PRIVMSG me :before");
    ASSERT_TRUE(client.context.history.Flush(std::chrono::seconds(10)));
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(dir.File("history.db") + suffix);
    client.Receive(":bob!b@h PRIVMSG me :after");
    ASSERT_TRUE(client.context.history.Flush(std::chrono::seconds(10)));
    client.desktop.askAnswers = {true};
    c.clear(client.context);
    client.Tick();
    const Lines shown = client.desktop.ServerWindow()->Lines();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), gone), &c - cases + 1) << c.name;
  }
}

// Clearing asks first; declined, nothing goes.
TEST_F(WindowHistoryTest, ClearingAsksFirst) {
  client.Receive(":bob!b@h PRIVMSG me :keep or not");
  client.Receive(":ann!a@h PRIVMSG me :mine stays");
  client.desktop.askAnswers = {false, true};
  ClearWindowHistory(client.context, *client.desktop.Window("bob"));
  EXPECT_EQ(Texts("bob"), Lines{"*bob* keep or not"});
  ClearWindowHistory(client.context, *client.desktop.Window("bob"));
  EXPECT_EQ(Texts("bob"), Lines{"[CLIENT] The history of bob was cleared"});
  EXPECT_EQ(Texts("ann"), Lines{"*ann* mine stays"});
  client.desktop.askAnswers = {true};
  ClearAllHistory(client.context);
  EXPECT_TRUE(Texts("ann").empty());
  EXPECT_EQ(Texts(""), Lines{"[CLIENT] The history was cleared"});
}

}  // namespace
}  // namespace zelko
