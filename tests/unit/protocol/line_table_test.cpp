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
  for (const char* command : {"", "PRIVMSGX", "PRIVMS", "909", "899", "UNKNOWN", "0"}) {
    EXPECT_EQ(FindLineRow(command), nullptr) << command;
  }
  EXPECT_EQ(FindLineRow("join")->command, "JOIN");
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
  EXPECT_FALSE(registration.Handle(ParseIrcLine(":srv 421 alice"), sender, {}).consumed);
  EXPECT_FALSE(registration.Handle(ParseIrcLine(":srv 421 alice FOO :Unknown"), sender, {}).consumed);
  EXPECT_TRUE(registration.Handle(ParseIrcLine(":srv 421 alice cap :Unknown"), sender, {}).consumed);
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
  EXPECT_FALSE(registration.Handle(ParseIrcLine(":srv 001 alice_ :Welcome"), sender, {}).consumed);
  EXPECT_FALSE(registration.Handle(ParseIrcLine(inUse), sender, {}).consumed);
  EXPECT_TRUE(registration.Handle(ParseIrcLine(":srv cap alice NEW :away-notify"), sender, {}).consumed);
  EXPECT_TRUE(registration.Handle(ParseIrcLine(":srv TAGMSG #a"), sender, {}).consumed);
}

}  // namespace
}  // namespace zelko
