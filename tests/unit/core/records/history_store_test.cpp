/*
 * Checks a history store on a real file: lines added come back from a window's backlog and from a
 * search, a repeated line is kept once, and removals reach both ways of reading. The fixture opens
 * one store for writing before a test; its helpers add lines, run a query or read a backlog, and
 * reduce the answer to its texts so that tests compare plain lists. A second connection, the
 * printed search and the damaged files work on the same path, the last only after the fixture's
 * store is closed.
 */
#include "core/records/history_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/records/history_search.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::string_literals;

// Leaves the msgid and the server-time mark alone, so two equal lines made here are both stored;
// the test of repeats sets them afterwards. The default network is the one the Backlog helper asks
// for.
HistoryLine Line(std::string window, std::string nick, std::string text, std::int64_t timeMs = 1000,
                 std::string network = "Net") {
  HistoryLine line;
  line.network = std::move(network);
  line.window = std::move(window);
  line.timeMs = timeMs;
  line.kind = HistoryKind::Message;
  line.nick = std::move(nick);
  line.text = std::move(text);
  return line;
}

std::vector<std::string> Texts(const std::vector<HistoryLine>& lines) {
  std::vector<std::string> texts;
  for (const HistoryLine& line : lines) texts.push_back(line.text);
  return texts;
}

class HistoryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(store.Open(Path(), HistoryStore::Mode::Write).error); }
  std::string Path() const { return dir.File("history.db"); }
  // The store's calls return an error that is true when something failed, hence ASSERT_FALSE. A
  // failed ASSERT in here leaves this helper only, not the test that called it.
  void Add(const std::vector<HistoryLine>& lines) { ASSERT_FALSE(store.Add(lines)) << "add"; }
  // Newest first unless asked otherwise, the reverse of Backlog, and at most 100 lines.
  std::vector<std::string> Found(std::string_view query, bool oldestFirst = false) {
    SqlError error;
    const auto lines = store.Search(ReadHistoryQuery(query), 100, oldestFirst, error);
    // Some queries are 10000 characters long, so the message shows the first 40.
    EXPECT_FALSE(error) << query.substr(0, 40) << ": " << error.text;
    return Texts(lines);
  }
  // The 0 passed as the line id asks for the newest page; within the page the lines come oldest
  // first.
  std::vector<std::string> Backlog(std::string_view window, int count,
                                   std::string_view network = "Net") {
    SqlError error;
    const auto lines = store.Backlog(network, window, count, 0, error);
    EXPECT_FALSE(error) << error.text;
    return Texts(lines);
  }

  // Declared before the store and so destroyed after it.
  TempDir dir;
  HistoryStore store;
};

// Whatever a window, a nick or a text holds comes back as it went in, from
// its window's backlog, and a word of it finds it.
TEST_F(HistoryStoreTest, HostileNamesAndTextsComeBackWhole) {
  struct Case {
    std::string window, nick, text, word;
  };
  // The s suffix keeps the NUL and what follows: that text is 12 characters, where a plain literal
  // would end at "before". The colour text is written in pieces because a hex escape takes in the
  // hex digits after it, so the 4 of 4red and the b of bold would become part of the escapes. The
  // word creme shows that a search looks past accents.
  const std::vector<Case> cases = {
      {"#it's", "o'brien", "it's 100% done", "done"},
      {"#100%", "%s%n", "%d percent' OR '1'='1", "percent"},
      {"#a\"b", "x\"y", "say \"quoted\" NEAR(a b) col:x *", "quoted"},
      {"#nul", "nul", "before\0after"s, "after"},
      {"#long", "long", std::string(10000, 'w') + " tail", "tail"},
      {"#drop", "bobby", "'); DROP TABLE lines; --", "drop"},
      {"#colour", "c",
       "\x03"
       "4red\x03 and \x02"
       "bold\x02",
       "red"},
      {"#accent", "e", "caf\xc3\xa9 cr\xc3\xa8me", "creme"},
  };
  // All lines are in before the first look, so an answer of exactly one text also shows that the
  // other windows' lines stay out.
  for (const Case& c : cases) Add({Line(c.window, c.nick, c.text)});
  for (const Case& c : cases) {
    EXPECT_EQ(Backlog(c.window, 10), std::vector<std::string>{c.text}) << c.window;
    EXPECT_EQ(Found(c.word + " in:" + c.window), std::vector<std::string>{c.text}) << c.word;
    EXPECT_EQ(Found("nick:" + c.nick + " in:" + c.window), std::vector<std::string>{c.text})
        << c.nick;
  }
  // A name is compared whole: % and _ are no wildcards.
  EXPECT_TRUE(Found("in:#1%").empty());
  EXPECT_TRUE(Found("nick:%").empty());
}

// Typed text is never FTS5 syntax: every query runs, and finds what its
// words say.
TEST_F(HistoryStoreTest, QueriesOfAnyTextRunAndFindTheirWords) {
  // The times 1, 2 and 3 fix the order of the answers: quick finds the line of time 3 before that
  // of time 1, across both networks.
  Add({Line("#a", "ann", "the quick brown fox", 1), Line("#a", "bob", "a lazy dog sleeps", 2),
       Line("#b", "ann", "quick thinking", 3, "Other")});
  struct Case {
    std::string query;
    std::vector<std::string> found;  // newest first
  };
  // Unquoted words must all be in the line; quoted ones must also stand side by side in that
  // order. quick OR dog finds nothing because no line holds the word "or", and qui* finds nothing
  // because the start of a word is not enough. A sign or a NUL beside a word only separates, so
  // -quick finds what quick does. A query without words finds nothing rather than everything.
  const std::vector<Case> cases = {
      {"quick", {"quick thinking", "the quick brown fox"}},
      {"QUICK fox", {"the quick brown fox"}},
      {"\"quick brown\"", {"the quick brown fox"}},
      {"\"brown quick\"", {}},
      {"quick network:other", {"quick thinking"}},
      {"nick:ANN", {"quick thinking", "the quick brown fox"}},
      {"in:#b", {"quick thinking"}},
      {"", {}},
      {"   ", {}},
      {"\"", {}},
      {"\"\"", {}},
      {"quick OR dog", {}},  // OR is a word here, not an operator
      {"NEAR(quick fox)", {}},
      {"text:quick", {}},
      {"qui*", {}},
      {"-quick", {"quick thinking", "the quick brown fox"}},
      {"^quick", {"quick thinking", "the quick brown fox"}},
      {"quick\0fox"s, {"the quick brown fox"}},
      {"'; DELETE FROM lines; --", {}},
      {std::string(10000, 'q'), {}},
      {std::string(10000, '"'), {}},
      {"\xff\xfe", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.query), c.found) << c.query.substr(0, 40);
  EXPECT_EQ(Found("quick", true),
            (std::vector<std::string>{"the quick brown fox", "quick thinking"}));
  EXPECT_EQ(Backlog("#a", 10).size(), 2u);  // nothing deleted
}

// A line that comes again is stored once; lines that only look alike are
// all kept.
TEST_F(HistoryStoreTest, ALineThatComesAgainIsStoredOnce) {
  auto withMsgid = [](HistoryLine line, std::string msgid) {
    line.msgid = std::move(msgid);
    return line;
  };
  auto withServerTime = [](HistoryLine line) {
    line.serverTime = true;
    return line;
  };
  struct Case {
    std::string name;
    HistoryLine first, again;
    std::size_t stored;
  };
  // Each case has a channel of its own, so the counts do not mix. With a msgid, a line is a repeat
  // when network, window and msgid agree, even if its time differs. Without one, a server time can
  // mark a repeat, but another time or nick makes it a new line. With neither, nothing tells a
  // repeat from the same words said twice, so both stay.
  const std::vector<Case> cases = {
      {"same msgid, other time", withMsgid(Line("#d1", "a", "hi", 1), "m1"),
       withMsgid(Line("#d1", "a", "hi", 5), "m1"), 1},
      {"same msgid, other network", withMsgid(Line("#d2", "a", "hi", 1, "N1"), "m2"),
       withMsgid(Line("#d2", "a", "hi", 1, "N2"), "m2"), 2},
      // A channel's notice is shown in the server window too, with one msgid.
      {"same msgid, other window", withMsgid(Line("", "a", "-a:#d7- hi", 1), "m7"),
       withMsgid(Line("#d7", "a", "-a:#d7- hi", 1), "m7"), 2},
      {"no msgid, same server time", withServerTime(Line("#d3", "a", "hi", 7)),
       withServerTime(Line("#D3", "a", "hi", 7)), 1},
      {"no msgid, server time differs", withServerTime(Line("#d4", "a", "hi", 7)),
       withServerTime(Line("#d4", "a", "hi", 8)), 2},
      {"no msgid, other nick", withServerTime(Line("#d5", "a", "hi", 7)),
       withServerTime(Line("#d5", "b", "hi", 7)), 2},
      {"no msgid, no server time", Line("#d6", "a", "lol", 7), Line("#d6", "a", "lol", 7), 2},
  };
  for (const Case& c : cases) {
    Add({c.first});
    Add({c.again});
    std::size_t stored = 0;
    for (const std::string network : {"N1", "N2", "Net"}) {
      stored += Backlog(c.first.window, 10, network).size();
      // The second window is asked only when one of the two is the server window, whose name is
      // empty. #d3 and #D3 are one window, so asking for both would count its single line twice.
      if (c.again.window.empty() != c.first.window.empty()) {
        stored += Backlog(c.again.window, 10, network).size();
      }
    }
    EXPECT_EQ(stored, c.stored) << c.name;
  }
}

TEST_F(HistoryStoreTest, BacklogPagesClearingAndExpiry) {
  std::vector<HistoryLine> lines;
  for (int i = 1; i <= 5; ++i)
    lines.push_back(Line("#p", "n", "line " + std::to_string(i), i * 1000));
  lines.push_back(Line("#q", "n", "other window", 9000));
  Add(lines);
  SqlError error;
  const auto last = store.Backlog("Net", "#P", 2, 0, error);
  EXPECT_EQ(Texts(last), (std::vector<std::string>{"line 4", "line 5"}));
  const auto older = store.Backlog("Net", "#p", 2, last.front().id, error);
  EXPECT_EQ(Texts(older), (std::vector<std::string>{"line 2", "line 3"}));
  EXPECT_EQ(Texts(store.Around(older.front().id, 3, error)),
            (std::vector<std::string>{"line 1", "line 2", "line 3"}));

  // The bound itself is kept: the lines of 1000 and 2000 ms go, the one of exactly 3000 stays.
  ASSERT_FALSE(store.RemoveBefore(3000));
  EXPECT_EQ(Backlog("#p", 10), (std::vector<std::string>{"line 3", "line 4", "line 5"}));
  // A removal must reach the search as well as the backlog, or a word would still find a line that
  // is gone.
  EXPECT_TRUE(Found("line").size() == 3u);
  ASSERT_FALSE(store.ClearWindow("Net", "#p"));
  EXPECT_TRUE(Backlog("#p", 10).empty());
  EXPECT_TRUE(Found("line").empty());
  EXPECT_EQ(Found("other"), std::vector<std::string>{"other window"});
  ASSERT_FALSE(store.ClearAll());
  EXPECT_TRUE(Found("other").empty());
}

// Two networks' channels of one name are two windows: each backlog holds
// its own lines, clearing one keeps the other's, and `--search` prints
// each line with its network.
TEST_F(HistoryStoreTest, OneChannelNameOnTwoNetworksStaysApart) {
  Add({Line("#same", "a", "hello from alpha", 1000, "Alpha"),
       Line("#same", "b", "hello from beta", 2000, "Beta")});
  const struct {
    const char* network;
    std::vector<std::string> backlog;
  } cases[] = {{"Alpha", {"hello from alpha"}}, {"Beta", {"hello from beta"}}};
  for (const auto& c : cases) EXPECT_EQ(Backlog("#same", 10, c.network), c.backlog) << c.network;

  std::ostringstream out, problems;
  // Only the path is handed over, so the search opens the file by itself while the fixture's store
  // still has it open. It prints oldest first, unlike Found.
  EXPECT_EQ(PrintHistorySearch(Path(), "hello", out, problems), kSearchMatched);
  EXPECT_EQ(out.str(), LocalStamp(1000) + " Alpha #same hello from alpha\n" + LocalStamp(2000) +
                           " Beta #same hello from beta\n");

  ASSERT_FALSE(store.ClearWindow("Beta", "#same"));
  EXPECT_TRUE(Backlog("#same", 10, "Beta").empty());
  EXPECT_EQ(Backlog("#same", 10, "Alpha"), cases[0].backlog);
}

// The store is the person's own, and a reader sees what a writer stored.
TEST_F(HistoryStoreTest, PrivateFileReadBySecondConnection) {
  Add({Line("#r", "n", "shared words")});
  struct stat st {};
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  HistoryStore reader;
  ASSERT_FALSE(reader.Open(Path(), HistoryStore::Mode::Read).error);
  SqlError error;
  EXPECT_EQ(reader.Search(ReadHistoryQuery("shared"), 10, false, error).size(), 1u);
  EXPECT_FALSE(error);
}

// A store with bytes overwritten is moved aside whole and a new one made.
TEST_F(HistoryStoreTest, DamagedStoreIsMovedAside) {
  std::vector<HistoryLine> lines;
  // The texts alone come to 30890 bytes, so the later write at 8192 lands inside the file and not
  // past its end.
  for (int i = 0; i < 2000; ++i)
    lines.push_back(Line("#x", "n", "filler text " + std::to_string(i)));
  Add(lines);
  store.Close();
  struct Damage {
    std::string name;
    std::streamoff at;
  };
  // The junk is 4096 bytes long. At 0 it wipes out the SQLite header; at 8192 the header stays
  // whole and bytes 8192 to 12287 are hit, so damage must be noticed beyond the start of the file
  // too.
  for (const Damage& damage : {Damage{"header", 0}, Damage{"pages", 8192}}) {
    HistoryStore damaged;
    // The first round leaves a new, empty store in place of the damaged one, so the second has to
    // fill it again to have pages to damage.
    if (damage.name != "header") {
      ASSERT_FALSE(damaged.Open(Path(), HistoryStore::Mode::Write).error);
      damaged.Add(lines);
      damaged.Close();
    }
    {
      // Opened for reading and writing because out alone would empty the file. The block closes
      // the stream, so the junk is in the file before the store is opened.
      std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(damage.at);
      const std::string junk(4096, '\x5a');
      file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // Damage is no error to the caller: Open succeeds on a new store and names where the old one
    // went.
    const HistoryStore::Opened opened = damaged.Open(Path(), HistoryStore::Mode::Write);
    EXPECT_FALSE(opened.error) << damage.name << ": " << opened.error.text;
    ASSERT_FALSE(opened.movedAsideTo.empty()) << damage.name;
    EXPECT_TRUE(opened.movedAsideTo.starts_with(Path() + ".broken-")) << opened.movedAsideTo;
    EXPECT_TRUE(std::filesystem::exists(opened.movedAsideTo));
    SqlError error;
    EXPECT_TRUE(damaged.Backlog("Net", "#x", 10, 0, error).empty());
    EXPECT_FALSE(error);
    damaged.Close();
    std::filesystem::remove(opened.movedAsideTo);
  }
}

}  // namespace
}  // namespace zelko
