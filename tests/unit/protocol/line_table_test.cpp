/*
 * Checks the table that gives each command its row, and the two stages that act on it. The lookup
 * ignores case and is tested alone first; then lines go through the interpreter, which acts only
 * on capital spelling, and through Registration, whose Handle reports whether it consumed the
 * line. Registration needs Begin before Handle, and its answers change once the welcome has passed
 * through it. The last test compares the routes that handlers return with those their rows
 * declare, using a single interpreter whose state carries over from line to line.
 */
#include "protocol/line_table.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/registration.h"
#include "tests/support/recording_sender.h"
#include "tests/unit/protocol/interpreter_harness.h"

namespace zelko {
namespace {

TEST(LineTableTest, ARowIsFoundInAnyCaseAndAnUnknownCommandHasNone) {
  for (const char* command : {"PRIVMSG", "privmsg", "PrivMsg", "cap", "005", "908"}) {
    ASSERT_NE(FindLineRow(command), nullptr) << command;
  }
  // Near misses: one letter too many, one too few, and numbers next to known ones, such as 909
  // after 908. They would expose a lookup that matches prefixes or whole ranges.
  for (const char* command : {"", "PRIVMSGX", "PRIVMS", "909", "899", "UNKNOWN", "0"}) {
    EXPECT_EQ(FindLineRow(command), nullptr) << command;
  }
  // The row keeps its capital spelling, however the command was typed.
  EXPECT_EQ(FindLineRow("join")->command, "JOIN");
}

// Each row names a step, and is the one its name finds, in any case.
TEST(LineTableTest, EveryRowNamesAStepAndIsFoundByItsName) {
  for (const LineRow& row : LineRows()) {
    EXPECT_TRUE(row.observe != Observation::None || row.registration != RegistrationStep::None ||
                row.interpret != nullptr)
        << row.command;
    std::string lower(row.command);
    // Lowers ASCII letters by hand, independent of the locale; the digits of numeric commands pass
    // unchanged.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Comparing addresses rather than names also catches duplicates: of two rows with the same
    // command, the lookup could return only one, and the other would fail here.
    EXPECT_EQ(FindLineRow(row.command), &row) << row.command;
    EXPECT_EQ(FindLineRow(lower), &row) << lower;
  }
}

// The interpretation runs for the command as servers spell it; any other
// spelling is shown as received.
TEST(LineTableTest, OnlyTheCapitalSpellingIsInterpreted) {
  InterpreterHarness h;
  EXPECT_EQ(h.Run(":bob!b@h PRIVMSG me :hi").Display(1), "*bob* hi");
  EXPECT_EQ(h.Run(":bob!b@h privmsg me :hi").Display(1), ":bob!b@h privmsg me :hi");
}

// Too few parameters: the row does nothing and the line goes on as one
// without a row.
TEST(LineTableTest, ALineShortOfTheRowsParametersIsShownAsReceived) {
  InterpreterHarness h;
  EXPECT_EQ(h.Run(":oper!o@h KILL").Display(1), ":oper!o@h KILL");
  const ServerLineResult killed = h.Run(":oper!o@h KILL me :bye");
  EXPECT_EQ(killed.code, RouteKilled);

  RecordingSender sender;
  Registration registration;
  RegistrationConfig config;
  config.nick = "alice";
  registration.Begin(config, sender, {});
  // 421 is the server's answer to an unknown command. Without the command's name there is nothing
  // to judge, and FOO is not registration's concern, so both are left for others. Only the refusal
  // of CAP is consumed, in lower case too.
  EXPECT_FALSE(registration.Handle(ParseIrcLine(":srv 421 alice"), sender, {}).consumed);
  EXPECT_FALSE(
      registration.Handle(ParseIrcLine(":srv 421 alice FOO :Unknown"), sender, {}).consumed);
  EXPECT_TRUE(
      registration.Handle(ParseIrcLine(":srv 421 alice cap :Unknown"), sender, {}).consumed);
}

// A refusal of the nick is registration's before the welcome and the
// interpreter's after it; CAP is registration's in any case, always.
TEST(LineTableTest, TheRegistrationStepRunsInItsPhase) {
  RecordingSender sender;
  Registration registration;
  RegistrationConfig config;
  config.nick = "alice";
  registration.Begin(config, sender, {});
  const std::string inUse = ":srv 433 * alice :Nickname is already in use";
  EXPECT_TRUE(registration.Handle(ParseIrcLine(inUse), sender, {}).consumed);
  // The welcome ends the phase yet is not consumed, so it can still be interpreted. The same nick
  // refusal is therefore handled differently on the lines before and after it.
  EXPECT_FALSE(registration.Handle(ParseIrcLine(":srv 001 alice_ :Welcome"), sender, {}).consumed);
  EXPECT_FALSE(registration.Handle(ParseIrcLine(inUse), sender, {}).consumed);
  EXPECT_TRUE(
      registration.Handle(ParseIrcLine(":srv cap alice NEW :away-notify"), sender, {}).consumed);
  EXPECT_TRUE(registration.Handle(ParseIrcLine(":srv TAGMSG #a"), sender, {}).consumed);
}

// Each route a handler chooses is one its row names: the row is where a
// reader finds where the line can go.
TEST(LineTableTest, EveryRouteAHandlerChoosesIsNamedInItsRow) {
  struct Case {
    const char* line;
    RouteCode route;
  };
  // The order matters where a route depends on earlier rows: the first 322 opens a list, the
  // second continues it and 323 ends it, and the second 353 continues the names of the first. The
  // DCC row starts its request with an octal escape, which stops after three digits; a hex escape
  // would absorb the letters "DCC" as digits.
  const Case cases[] = {
      {":me!m@h JOIN :#a", RouteOwnJoin},
      {":bob!b@h JOIN :#a", RouteConversation},
      {":op!o@h KICK #a me :out", RouteOwnLeave},
      {":op!o@h KICK #a bob :out", RouteConversation},
      {":op!o@h KILL me :bye", RouteKilled},
      {":op!o@h MODE #a +o bob", RouteConversation},
      {":bob!b@h NICK :robert", RouteNickChange},
      {":me!m@h PART #a", RouteOwnLeave},
      {":bob!b@h PART #a", RouteConversation},
      {":bob!b@h PRIVMSG #a :hi", RouteConversation},
      {":bob!b@h PRIVMSG me :\001DCC SEND a.txt 2130706433 5000 12\x01", RouteDccRequest},
      {":dave!d@h NOTICE #busy :hi", RouteChannelNotice},
      {":bob!b@h QUIT :gone", RouteQuit},
      {":bob!b@h TOPIC #a :new", RouteTopic},
      {":srv 001 me :Welcome", RouteNickChange},
      {":srv 322 me #a 5 :topic", RouteListFirst},
      {":srv 322 me #b 5 :topic", RouteListMore},
      {":srv 323 me :End of LIST", RouteListEnd},
      {":srv 324 me #a +tn", RouteConversation},
      {":srv 332 me #a :topic", RouteTopic},
      {":srv 353 me = #a :@op bob", RouteNames},
      {":srv 353 me = #a :ann", RouteNamesMore},
      {":bob!b@h INVITE carol #a", RouteWindowIfOpen},
      {":bob!b@h AWAY :lunch", RoutePresence},
      {":bob!b@h ACCOUNT bobacct", RoutePresence},
      {":bob!b@h CHGHOST u h", RoutePresence},
      {":bob!b@h SETNAME :Bob", RoutePresence},
      {"FAIL JOIN CHANNEL_FULL #a :Full", RouteWindowIfOpen},
      {":srv WARN X Y #a :w", RouteWindowIfOpen},
      {":srv NOTE X Y #a :n", RouteWindowIfOpen},
      {":srv 301 me bob :lunch", RoutePresence},
      {":srv 329 me #a 0", RouteWindowIfOpen},
      {":srv 330 me bob acct :is logged in as", RoutePresence},
      {":srv 333 me #a op 0", RouteWindowIfOpen},
      {":srv 352 me #a u h s bob H :0 B", RoutePresence},
      {":srv 354 me 616 #a u h bob H 0 :B", RoutePresence},
  };
  // One interpreter serves all rows, unlike ExpectEach. A fresh one for each would make the second
  // 322 a first one again.
  InterpreterHarness h;
  for (const Case& c : cases) {
    const ServerLineResult result = h.Run(c.line);
    EXPECT_EQ(result.code, c.route) << c.line;
    const IrcLine irc = ParseIrcLine(c.line);
    // Looks up the row from the same text, parsed separately, because the result of Run does not
    // say which row was used.
    const LineRow* row = InterpretedRow(irc.command, irc);
    ASSERT_NE(row, nullptr) << c.line;
    // The check above pins the chosen route; this one requires the row to list it. A handler that
    // gains a route needs it added to its row, and a case here to cover it.
    EXPECT_TRUE(row->routes.Has(result.code)) << c.line;
  }
}

}  // namespace
}  // namespace zelko
