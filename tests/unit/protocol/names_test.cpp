// NAMES replies in several lines, and the member changes that lines tell
// without asking for NAMES.
#include <gtest/gtest.h>

#include "protocol/protocol_line.h"

#include "protocol/names_listing.h"
#include "tests/unit/protocol/line_case.h"

namespace zelko {
namespace {

TEST(NamesListing, FirstLineReplacesLaterLinesAdd) {
  InterpreterHarness h;
  const std::vector<LineCase> sequence = {
      {"first line", ":srv 353 me = #big :a b c", "a b c", RouteNames, "#big"},
      {"second line", ":srv 353 me = #big :d e", "d e", RouteNamesMore, "#big"},
      {"other channel meanwhile", ":srv 353 me @ #other :x", "x", RouteNames, "#other"},
      {"other case, same listing", ":srv 353 me = #BIG :f", "f", RouteNamesMore, "#BIG"},
      {"end", ":srv 366 me #big :End of NAMES list", ""},
      {"next listing", ":srv 353 me = #big :a", "a", RouteNames, "#big"},
      {"other still open", ":srv 353 me @ #other :y", "y", RouteNamesMore, "#other"},
  };
  for (const LineCase& c : sequence) ExpectLine(h, c);
}

// 254 bytes and the continuation mark in chunk 1; the further chunks go out
// unchanged for the receive loop to read as names.
TEST(NamesListing, LongReplyPassesItsChunksOn) {
  std::string line = ":srv 353 me = #big :";
  for (int i = 0; line.size() < 700; ++i) line += "name" + std::to_string(i) + " ";
  const ReceiveBuffer input = ReceiveBuffer::FromLine(line);
  ASSERT_EQ(input.Chunk(1).size(), kChunkText + 1);
  ASSERT_FALSE(input.Chunk(3).empty());
  InterpreterHarness h;
  const ServerLineResult r = InterpretServerLine(input, h.env);
  EXPECT_EQ(r.code, RouteNames);
  EXPECT_EQ(r.target, "#big");
  EXPECT_EQ(r.Display(1), input.Chunk(1).substr(20));
  EXPECT_EQ(r.Display(1).back(), kContinuationMark);
  for (int k = 2; k <= kChunkCount; ++k) EXPECT_EQ(r.Display(k), input.Chunk(k)) << k;
}

TEST(NamesListing, EmptyReplyNeverShowsTheRawLine) {
  ExpectEach({{"no names", ":srv 353 me = #empty :", "", RouteNames, "#empty"},
              {"no channel", ":srv 353 me", "", RouteNames, ""}});
}

// A change of members that a line tells is handed to the receive loop with
// the line, and never asks the server for the list: a netsplit of 200 parts
// sends nothing.
TEST(MemberChanges, LinesTellTheChangeAndAskForNothing) {
  struct Case {
    std::string line;
    MemberChange::Kind kind;
    std::string nick;
    std::vector<std::string> modes = {};
  };
  const std::vector<Case> cases = {
      {":a!u@h JOIN #c", MemberChange::Joined, "a"},
      {":a!u@h JOIN #c acct :Real Name", MemberChange::Joined, "a"},  // extended join
      {":a!u@h PART #c :bye", MemberChange::Left, "a"},
      {":op!u@h KICK #c a :out", MemberChange::Left, "a"},
      {":a!u@h NICK :b", MemberChange::Renamed, "b"},
      {":op!u@h MODE #c +ov-v a b :c", MemberChange::Modes, "", {"+ov-v", "a", "b", "c"}},
      {":a!u@h QUIT :gone", MemberChange::None, ""},
      {":me!m@h JOIN #c", MemberChange::None, ""},  // the user's own: the server lists
      {":me!m@h PART #c", MemberChange::None, ""},  // the window closes
      {":op!u@h KICK #c me :x", MemberChange::None, ""},
      {":me!m@h MODE me +i", MemberChange::None, ""},  // the user's own modes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InterpreterHarness h;
    const ServerLineResult r = h.Run(c.line);
    EXPECT_EQ(r.member.kind, c.kind);
    EXPECT_EQ(r.member.nick, c.nick);
    EXPECT_EQ(r.member.modes, c.modes);
    EXPECT_TRUE(h.sender.Texts().empty());
  }
  InterpreterHarness h;
  for (int i = 0; i < 200; ++i) h.Run(":n" + std::to_string(i) + "!u@h PART #c :split");
  h.Run(":srv 366 me #c :End");
  EXPECT_TRUE(h.sender.Texts().empty());
}

TEST(NamesListing, BookkeepingIsBounded) {
  NamesListing names;
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(names.StartsListing("#c" + std::to_string(i)));
  EXPECT_TRUE(names.Listing("#C0"));
  EXPECT_FALSE(names.Listing("#c299"));  // beyond the bound: every line starts its listing
  EXPECT_TRUE(names.StartsListing("#c299"));
  names.EndOfNames("#c0");
  EXPECT_FALSE(names.Listing("#c0"));
  names.Reset();
  EXPECT_FALSE(names.Listing("#c1"));
}

}  // namespace
}  // namespace zelko
