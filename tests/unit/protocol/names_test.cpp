// NAMES replies in several lines, and refreshes with at most one request
// outstanding per channel.
#include <gtest/gtest.h>

#include "protocol/protocol_line.h"

#include "protocol/names_refresh.h"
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

TEST(NamesRefresh, OneRequestOutstandingPerChannel) {
  InterpreterHarness h;
  const std::vector<LineCase> sequence = {
      {"join sends", ":a!u@h JOIN #c", "*** a (u@h) joins Channel #c", RouteConversation, "#c",
       {"NAMES #c"}},
      {"join while outstanding", ":b!u@h JOIN #c", "*** b (u@h) joins Channel #c",
       RouteConversation, "#c"},
      {"part while outstanding", ":a!u@h PART #c", "*** a (u@h) parts channel #c",
       RouteConversation, "#c"},
      {"other channel is separate", ":a!u@h JOIN #d", "*** a (u@h) joins Channel #d",
       RouteConversation, "#d", {"NAMES #d"}},
      {"reply", ":srv 353 me = #c :@x b", "@x b", RouteNames, "#c"},
      {"end sends the one held back", ":srv 366 me #c :End", "", RouteServer, "", {"NAMES #c"}},
      {"its end sends nothing", ":srv 366 me #C :End", ""},
      {"a later change sends again", ":c!u@h KICK #c b :x", "*** c (u@h) kicks b off channel #c (x)",
       RouteConversation, "#c", {"NAMES #c"}},
  };
  for (const LineCase& c : sequence) ExpectLine(h, c);
}

// A burst of 200 changes (a netsplit) sends one request, and one more after
// the reply.
TEST(NamesRefresh, BurstIsThrottled) {
  InterpreterHarness h;
  for (int i = 0; i < 200; ++i) h.Run(":n" + std::to_string(i) + "!u@h PART #c :split");
  EXPECT_EQ(h.sender.Texts(), std::vector<std::string>{"NAMES #c"});
  h.Run(":srv 366 me #c :End");
  h.Run(":srv 366 me #c :End");
  EXPECT_EQ(h.sender.Texts(), (std::vector<std::string>{"NAMES #c", "NAMES #c"}));
}

TEST(NamesRefresh, RefusedRequestIsNotOutstanding) {
  InterpreterHarness h;
  h.sender.accept = false;
  h.Run(":a!u@h JOIN #c");
  h.sender.accept = true;
  h.Run(":b!u@h JOIN #c");
  EXPECT_EQ(h.sender.Texts(), (std::vector<std::string>{"NAMES #c", "NAMES #c"}));
  EXPECT_TRUE(h.state.names.Outstanding("#C"));
}

TEST(NamesRefresh, BookkeepingIsBounded) {
  NamesRefresh names;
  RecordingSender sender;
  for (int i = 0; i < 300; ++i) names.Request("#c" + std::to_string(i), sender);
  EXPECT_EQ(sender.sent.size(), NamesRefresh::kMaxChannels);
  for (int i = 0; i < 300; ++i) names.Request("#c" + std::to_string(i), sender);
  EXPECT_EQ(sender.sent.size(), NamesRefresh::kMaxChannels);
  names.EndOfNames("#c0", sender);  // its wanted refresh goes out
  EXPECT_EQ(sender.sent.size(), NamesRefresh::kMaxChannels + 1);
  names.Reset();
  EXPECT_FALSE(names.Outstanding("#c0"));
}

TEST(NamesRefresh, OnlyOneChannelNameIsEverRequested) {
  NamesRefresh names;
  RecordingSender sender;
  for (const char* channel : {"", "#a b", "#a,#b", ":#a"}) names.Request(channel, sender);
  EXPECT_TRUE(sender.sent.empty());
  // A name too long for the line would be cut into another channel's.
  names.Request("#" + std::string(247, 'x'), sender);
  EXPECT_TRUE(sender.sent.empty());
  names.Request("#" + std::string(246, 'x'), sender);
  ASSERT_EQ(sender.sent.size(), 1u);
  EXPECT_EQ(ProtocolLine(sender.sent[0].text).size(), 255u);
}

}  // namespace
}  // namespace zelko
