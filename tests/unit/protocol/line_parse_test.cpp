// The standard parse of a received line, the working fields and the chunks.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/irc_line.h"
#include "protocol/parsed_line.h"
#include "protocol/server_line.h"

namespace zelko {
namespace {

std::vector<std::string_view> Params(const IrcLine& line) {
  return {line.params.begin(), line.params.begin() + line.paramCount};
}

TEST(IrcLine, ParsesPrefixCommandAndParameters) {
  struct Case {
    std::string text;
    std::string_view prefix, nick, command;
    std::vector<std::string_view> params;
  };
  const std::vector<Case> cases = {
      {":bob!b@h PRIVMSG #chat :hello all", "bob!b@h", "bob", "PRIVMSG", {"#chat", "hello all"}},
      {":srv 353 me = #c :@a b", "srv", "srv", "353", {"me", "=", "#c", "@a b"}},
      {"PING :abc", "", "", "PING", {"abc"}},
      {":me!m@h PART #chan :", "me!m@h", "me", "PART", {"#chan", ""}},
      {":me!m@h PART :#chan", "me!m@h", "me", "PART", {"#chan"}},
      {":a  MODE   #c  +o   :x y", "a", "a", "MODE", {"#c", "+o", "x y"}},
      {":n@h NICK x", "n@h", "n@h", "NICK", {"x"}},
      {"CMD a:b :c :d", "", "", "CMD", {"a:b", "c :d"}},
      {":", "", "", "", {}},
      {"", "", "", "", {}},
      {"   ", "", "", "", {}},
      {"X 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
       "",
       "",
       "X",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15 16"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const IrcLine line = ParseIrcLine(c.text);
    EXPECT_EQ(line.prefix, c.prefix);
    EXPECT_EQ(line.nick, c.nick);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(Params(line), c.params);
    EXPECT_EQ(line.Param(line.paramCount), "");
  }
  EXPECT_EQ(ParseIrcLine("PING  :x").afterCommand, " :x");
}

TEST(ParsedLine, FieldsOfTheCommonShapes) {
  struct Case {
    std::string text;
    std::vector<std::string_view> fields;  // sender, userhost, command, param1..3
  };
  const std::vector<Case> cases = {
      {":bob!b@h PRIVMSG #chat :hello all", {"bob", "b@h", "PRIVMSG", "#chat", "hello all", ""}},
      {":bob!b@h KICK #chat ann :flooding", {"bob", "b@h", "KICK", "#chat", "ann", "flooding"}},
      {":bob!b@h JOIN :#chat", {"bob", "b@h", "JOIN", ":#chat", "", ""}},
      {":me!m@h JOIN :#chat", {"me", "m@h", "JOIN", "#chat", "", ""}},
      {":me!m@h KICK #chat ann :flooding", {"me", "m@h", "KICK", "#chat ann ", "flooding", ""}},
      {":srv 311 me ann a h2 * :Ann A.", {"srv", "", "311", "me", "ann a h2 *", "Ann A."}},
      {":srv 372 me :- text", {"srv", "", "372", "me", "- text", ""}},
      {"PING :srv", {"", "", "PING", ":srv", "", ""}},
      {"NOTICE AUTH :*** Looking up your hostname",
       {"", "", "NOTICE", "AUTH", "*** Looking up your hostname", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedLine p = ParseLine(c.text, "me");
    EXPECT_EQ((std::vector<std::string_view>{p.sender, p.senderUserHost, p.command, p.param1,
                                             p.param2, p.param3}),
              c.fields);
  }
}

TEST(ReceiveBuffer, ChunksOf254WithTheContinuationMark) {
  const ReceiveBuffer shortLine = ReceiveBuffer::FromLine("PING :x");
  EXPECT_EQ(shortLine.Chunk(1), "PING :x");
  EXPECT_EQ(shortLine.Chunk(2), "");

  const ReceiveBuffer exact = ReceiveBuffer::FromLine(std::string(254, 'a'));
  EXPECT_EQ(exact.Chunk(1), std::string(254, 'a'));
  EXPECT_EQ(exact.Chunk(2), "");

  const ReceiveBuffer line300 = ReceiveBuffer::FromLine(std::string(300, 'b'));
  EXPECT_EQ(line300.Chunk(1), std::string(254, 'b') + kContinuationMark);
  EXPECT_EQ(line300.Chunk(2), std::string(46, 'b'));

  const ReceiveBuffer huge = ReceiveBuffer::FromLine(std::string(3000, 'c'));
  EXPECT_EQ(huge.Chunk(9).back(), kContinuationMark);
  EXPECT_EQ(huge.Chunk(10), std::string(254, 'c'));  // the rest is dropped
}

}  // namespace
}  // namespace zelko
