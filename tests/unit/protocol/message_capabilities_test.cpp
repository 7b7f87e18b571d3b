// The readers and writers of the message capabilities: the tags a line
// carries, BATCH lines, a netsplit's summary, history requests, and the
// room a tag section has in front of a line sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/batch.h"
#include "protocol/chathistory.h"
#include "protocol/line_tags.h"
#include "protocol/protocol_line.h"

namespace zelko {
namespace {

using namespace std::chrono;

// Each row gives a raw tag section and the four fields ReadLineTags must fill from it; a tag that
// is absent or refused leaves its text empty or its typing at None. Preference goes by name and
// not by place: in the third row +typing=done wins although +draft/typing=active comes after it. A
// typing value outside the known words, such as busy, reads as None.
TEST(LineTagsTest, TheTagsTheClientActsOn) {
  struct Case {
    std::string tags;
    std::string msgid, batch, label;
    TypingState typing;
  };
  // One byte over the limit, so this is the shortest id that has to be refused for its length.
  const std::string longId(kMaxTagId + 1, 'x');
  const Case cases[] = {
      {"msgid=Ab1;batch=x7;label=3;+typing=active", "Ab1", "x7", "3", TypingState::Active},
      // The older draft names count only without the final ones.
      {"draft/msgid=old;msgid=new;+draft/typing=paused", "new", "", "", TypingState::Paused},
      {"draft/msgid=old;+typing=done;+draft/typing=active", "old", "", "", TypingState::Done},
      {"draft/label=9;+typing=busy", "", "", "9", TypingState::None},
      // An id goes back to the server as one word: a space, a control byte
      // or too many bytes and it is none.
      {"msgid=a\\sb;batch=" + longId + ";label=x\\ny", "", "", "", TypingState::None},
      {"", "", "", "", TypingState::None},
  };
  for (const Case& c : cases) {
    const LineTags read = ReadLineTags(c.tags);
    EXPECT_EQ(read.msgid, c.msgid) << c.tags;
    EXPECT_EQ(read.batch, c.batch) << c.tags;
    EXPECT_EQ(read.label, c.label) << c.tags;
    EXPECT_EQ(read.typing, c.typing) << c.tags;
  }
}

// Reading and writing must be inverses for the three-digit form, since history requests put such
// times back on the wire. The 50 ms row needs its leading zero: .050 written without padding would
// be read back as half a second.
TEST(LineTagsTest, ServerTimeIsWrittenAsItIsRead) {
  for (const std::string text :
       {"2027-01-03T18:00:00.000Z", "1999-12-31T23:59:59.999Z", "2024-02-29T00:00:00.050Z"}) {
    const std::optional<ServerTime> time = ParseServerTime(text);
    ASSERT_TRUE(time) << text;
    EXPECT_EQ(FormatServerTime(*time), text);
  }
}

// A reference must follow the sign in both forms, but only an opening needs a type, so "-x7" is
// sound and "+x7" alone is not. The type comes out in lower case whatever the server sent:
// CHATHISTORY reads as chathistory.
TEST(BatchLineTest, OpeningsAndEnds) {
  struct Case {
    std::string line;
    bool sound;
    bool opens;
    std::string reference, type;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {":s BATCH +x7 netsplit irc.a irc.b", true, true, "x7", "netsplit", {"irc.a", "irc.b"}},
      {":s BATCH +h1 CHATHISTORY #a", true, true, "h1", "chathistory", {"#a"}},
      {":s BATCH -x7", true, false, "x7", "", {}},
      {":s BATCH x7 netsplit", false, false, "", "", {}},
      {":s BATCH +", false, false, "", "", {}},
      {":s BATCH +x7", false, false, "", "", {}},
      {":s BATCH -" + std::string(kMaxTagId + 1, 'r'), false, false, "", "", {}},
  };
  for (const Case& c : cases) {
    const std::optional<BatchLine> read = ReadBatchLine(ParseIrcLine(c.line));
    ASSERT_EQ(read.has_value(), c.sound) << c.line;
    // A refused line has no fields to compare; the empty values in those rows only fill the table.
    if (!read) continue;
    EXPECT_EQ(read->opens, c.opens) << c.line;
    EXPECT_EQ(read->reference, c.reference) << c.line;
    EXPECT_EQ(read->type, c.type) << c.line;
    EXPECT_EQ(read->params, c.params) << c.line;
  }
}

TEST(BatchLineTest, ASplitNamesItsFirstTenPeople) {
  std::vector<std::string> fifty;
  // The padding gives u01 to u09 and then u10, so the expected text shows plainly which ten names
  // were taken and in what order.
  for (int i = 1; i <= 50; ++i) fifty.push_back((i < 10 ? "u0" : "u") + std::to_string(i));
  EXPECT_EQ(SplitSummaryText(SplitKind::Split, "irc.a", "irc.b", fifty),
            "Netsplit irc.a \u21c4 irc.b: 50 people left: u01, u02, u03, u04, u05, u06, u07, "
            "u08, u09, u10, \u2026");
  EXPECT_EQ(SplitSummaryText(SplitKind::Join, "irc.a", "irc.b", {"bob"}),
            "Netjoin irc.a \u21c4 irc.b: 1 person returned: bob");
  // With exactly kSummaryNicks names nothing is left out, so the ellipsis must not appear.
  fifty.resize(kSummaryNicks);
  EXPECT_EQ(SplitSummaryText(SplitKind::Split, "a", "b", fifty).find("\u2026"), std::string::npos);
}

// A message id is preferred over the time when both are known, the time serves when the id is
// empty, and with neither the request asks for the latest lines.
TEST(ChatHistoryTest, RequestsStartFromTheAnchorTheWindowHas) {
  const ServerTime time = sys_days{2027y / January / 3} + 18h + 5min + 7s + 30ms;
  EXPECT_EQ(HistoryRequest("#a", {"Ab1", time}), "CHATHISTORY AFTER #a msgid=Ab1 100");
  EXPECT_EQ(HistoryRequest("#a", {"", time}),
            "CHATHISTORY AFTER #a timestamp=2027-01-03T18:05:07.030Z 100");
  EXPECT_EQ(HistoryRequest("bob", {}), "CHATHISTORY LATEST bob * 100");
  // No more than the server takes.
  EXPECT_EQ(HistoryRequest("bob", {}, 50), "CHATHISTORY LATEST bob * 50");
  // A larger limit from the server does not raise the request: of 500 and 100 the smaller goes
  // out.
  EXPECT_EQ(HistoryRequest("bob", {}, 500), "CHATHISTORY LATEST bob * 100");
  EXPECT_EQ(HistoryTargetsRequest(time, time + 1h),
            "CHATHISTORY TARGETS timestamp=2027-01-03T18:05:07.030Z "
            "timestamp=2027-01-03T19:05:07.030Z 50");
}

TEST(ChatHistoryTest, TargetsLinesNameOneConversation) {
  EXPECT_EQ(ReadHistoryTarget(ParseIrcLine(":s CHATHISTORY TARGETS bob 2027-01-03T18:00:00Z")),
            "bob");
  // Command and subcommand match in either letter case, and the time is not checked: "x" does in
  // its place.
  EXPECT_EQ(ReadHistoryTarget(ParseIrcLine(":s chathistory targets #a x")), "#a");
  // The NUL row needs the explicit length 3, or the string would end after the first b and name a
  // valid target.
  const std::vector<std::string> refused = {
      ":s CHATHISTORY TARGETS", ":s CHATHISTORY TARGETS a,b x",
      ":s CHATHISTORY TARGETS " + std::string("b\0b", 3) + " x", ":s CHATHISTORY LATEST bob",
      ":s PRIVMSG TARGETS bob"};
  for (const std::string& line : refused) {
    EXPECT_FALSE(ReadHistoryTarget(ParseIrcLine(line))) << line;
  }
}

TEST(ProtocolLineTest, TagsInFrontHaveARoomOfTheirOwn) {
  const std::string text(400, 'a');
  // "PRIVMSG #a :" and the text make 412 bytes, more than the 402 given, so the line is cut. The
  // ten bytes of "@label=12 " come on top of the 402; counted against it, they would cost the
  // message ten more bytes of text.
  const std::string line = ProtocolLine("@label=12 PRIVMSG #a :" + text, 402);
  EXPECT_EQ(line.rfind("@label=12 PRIVMSG #a :aaa", 0), 0u);
  EXPECT_EQ(line.size(), std::string("@label=12 ").size() + 402);
  // Line breaks in the tags cannot split the line either.
  EXPECT_EQ(ProtocolLine("@a=b\nc PING x"), "@a=b c PING x\r\n");
}

}  // namespace
}  // namespace zelko
