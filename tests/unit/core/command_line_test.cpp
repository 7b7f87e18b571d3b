#include "core/command_line.h"

#include <gtest/gtest.h>

#include "core/version.h"

namespace zelko {
namespace {

using Words = std::vector<std::string>;

struct Case {
  Words arguments;
  std::optional<std::string> folder;
  std::optional<std::string> link;
  Words toolkit;
  bool help = false;
  bool version = false;
};

TEST(CommandLineTest, OptionsLinkAndToolkitArgumentsAreSorted) {
  const Case cases[] = {
      {{}, {}, {}, {}},
      {{"irc://h/#a"}, {}, "irc://h/#a", {}},
      {{"--dir", "/x/y"}, "/x/y", {}, {}},
      {{"--dir=/x/y", "ircs://h"}, "/x/y", "ircs://h", {}},
      {{"--dir=", "irc://h"}, "", "irc://h", {}},
      {{"--dir", ""}, "", {}, {}},
      {{"-style", "Windows", "irc://h", "-reverse"},
       {},
       "irc://h",
       {"-style", "Windows", "-reverse"}},
      {{"-platform=offscreen", "x"}, {}, "x", {"-platform=offscreen"}},
      {{"--", "--dir"}, {}, "--dir", {}},
      {{"--help"}, {}, {}, {}, true},
      {{"-h", "--version"}, {}, {}, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CommandLine line = ReadCommandLine(c.arguments);
    EXPECT_EQ(line.problem, "");
    EXPECT_EQ(line.folder, c.folder);
    EXPECT_EQ(line.link, c.link);
    EXPECT_EQ(line.toolkitArguments, c.toolkit);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
  }
}

TEST(CommandLineTest, UnusableLinesSayWhy) {
  const std::pair<Words, const char*> cases[] = {
      {{"--dir"}, "--dir needs a value"},
      {{"--record"}, "--record needs a value"},
      {{"--directory=x"}, "unknown option --directory=x"},
      {{"--verbose"}, "unknown option --verbose"},
      {{"irc://a", "irc://b"}, "only one link can be opened"},
  };
  for (const auto& [arguments, problem] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(ReadCommandLine(arguments).problem, problem);
  }
}

TEST(CommandLineTest, SearchTakesItsTextWhole) {
  EXPECT_EQ(ReadCommandLine({"--dir", "d", "--search", "nick:bob \"two words\""}).search,
            "nick:bob \"two words\"");
  EXPECT_EQ(ReadCommandLine({"--search=--dir"}).search, "--dir");
  EXPECT_EQ(ReadCommandLine({"--search"}).problem, "--search needs a value");
}

TEST(CommandLineTest, RecordTakesAFile) {
  EXPECT_EQ(ReadCommandLine({"--record", "s.zr", "irc://h"}).record, "s.zr");
  EXPECT_EQ(ReadCommandLine({"--record=/tmp/s.zr"}).record, "/tmp/s.zr");
  EXPECT_FALSE(ReadCommandLine({"irc://h"}).record);
  EXPECT_NE(UsageText().find("--record FILE"), std::string::npos);
}

TEST(CommandLineTest, VersionIsTheAboutBoxVersion) {
  EXPECT_EQ(VersionText(),
            std::string("Zelko Client for Windows Version ") + kVersionNumber + "\n");
  EXPECT_NE(UsageText().find("--dir DIR"), std::string::npos);
}

}  // namespace
}  // namespace zelko
