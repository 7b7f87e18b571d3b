// What reaches the wire: lines that fill the length limit, and text that
// must not split a protocol line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "commands/execute_command.h"
#include "tests/unit/commands/command_fixture.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::string_literals;

// One protocol line: at most 255 bytes, CR LF only at its end, no NUL.
void ExpectOneWireLine(const std::string& wire) {
  ASSERT_GE(wire.size(), 2u);
  EXPECT_LE(wire.size(), 255u);
  EXPECT_EQ(wire.substr(wire.size() - 2), "\r\n");
  EXPECT_EQ(wire.find_first_of(std::string("\r\n\0", 3)), wire.size() - 2) << wire;
}

TEST(ExecuteCommandWire, FullLinesKeepTheirTerminator) {
  struct Case {
    std::string line;
    std::string wirePrefix;  // what must arrive of the line
    std::string wireEnd;     // how the wire line must end
  };
  const std::string x253(253, 'x');
  const Case cases[] = {
      {std::string(255, 'x'), x253, "x\r\n"},
      {std::string(400, 'x'), x253, "x\r\n"},
      {"/msg #a " + std::string(247, 'y'), "PRIVMSG #a :" + std::string(241, 'y'), "y\r\n"},
      {"/me #a " + std::string(248, 'w'), "PRIVMSG #a :\x01" "ACTION www", "w\x01\r\n"},
      {"/ctcp bob " + std::string(245, 'p'), "PRIVMSG bob :\x01PPP", "P\x01\r\n"},
  };
  for (const Case& c : cases) {
    CommandFixture f;
    ExecuteCommand(f.context, c.line);
    ASSERT_EQ(f.recorder.sent.size(), 1u) << c.line;
    const std::string wire = f.recorder.Wire()[0];
    ExpectOneWireLine(wire);
    EXPECT_EQ(wire.size(), 255u);
    EXPECT_EQ(wire.substr(0, c.wirePrefix.size()), c.wirePrefix);
    EXPECT_EQ(wire.substr(wire.size() - c.wireEnd.size()), c.wireEnd);
  }
}

TEST(ExecuteCommandWire, ResultIsCutTo255) {
  CommandFixture f;
  f.context.settings.ownNick = std::string(50, 'n');
  EXPECT_EQ(ExecuteCommand(f.context, std::string(255, 'x')).size(), 255u);
  EXPECT_EQ(ExecuteCommand(f.context, "/msg #a " + std::string(247, 'y')).size(), 255u);
}

TEST(ExecuteCommandWire, AliasBodyCannotSplitALine) {
  CommandFixture f;
  f.context.aliases.DefineAlias("evil", "JOIN #a\r\nQUIT :x\0y\nPART"s);
  ExecuteCommand(f.context, "/evil #b");
  ASSERT_EQ(f.recorder.sent.size(), 1u);
  ExpectOneWireLine(f.recorder.Wire()[0]);
  EXPECT_EQ(f.recorder.Wire()[0].substr(0, 10), "JOIN #a  Q");
}

TEST(ExecuteCommandWire, AliasFromAFileCannotSplitALine) {
  TempDir dir;
  CommandFixture f;
  f.context.dataDirectory = dir.path;
  WriteBytes(dir.File("ALIASES.IRC"), EncodeAliasFile({{"x", "PRIVMSG #a :hi\r\nQUIT :bye"}}));
  EXPECT_EQ(ExecuteCommand(f.context, "/load"), "[CLIENT] Aliases loaded");
  ExecuteCommand(f.context, "/x");
  ExecuteCommand(f.context, "/msg bob a\rb\nc");
  ASSERT_EQ(f.recorder.sent.size(), 2u);
  for (const std::string& wire : f.recorder.Wire()) ExpectOneWireLine(wire);
}

TEST(ExecuteCommandFiles, SaveAndLoadCommands) {
  TempDir dir;
  CommandFixture f;
  f.context.dataDirectory = dir.path;
  const std::string file = dir.File("ALIASES.IRC");

  EXPECT_EQ(ExecuteCommand(f.context, "/save"), "[CLIENT] Aliases saved");  // no file, no aliases
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ExecuteCommand(f.context, "/load"), "[CLIENT] Aliases loaded");  // no file
  EXPECT_TRUE(f.context.aliases.Empty());

  ExecuteCommand(f.context, "/alias j JOIN");
  ExecuteCommand(f.context, "/alias w WHOIS");
  EXPECT_EQ(ExecuteCommand(f.context, "/SAVE"), "[CLIENT] Aliases saved");
  const std::string bytes = ReadBytes(file);
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(bytes.substr(0, 2), "\x01j");

  ExecuteCommand(f.context, "/unalias");
  ExecuteCommand(f.context, "/alias a 1");
  ExecuteCommand(f.context, "/load");
  EXPECT_EQ(f.context.aliases.Entries(),
            (std::vector<AliasEntry>{{"a", "1"}, {"j", "JOIN"}, {"w", "WHOIS"}}));
  ExecuteCommand(f.context, "/unalias");
  ExecuteCommand(f.context, "/save");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(f.recorder.sent.empty());
}

TEST(ExecuteCommandFiles, SaveThatCannotWriteSaysSo) {
  CommandFixture f;
  f.context.dataDirectory = "/nonexistent/zelko";
  EXPECT_EQ(ExecuteCommand(f.context, "/save"), "[CLIENT] Aliases saved");  // nothing to write
  ExecuteCommand(f.context, "/alias j JOIN");
  EXPECT_EQ(ExecuteCommand(f.context, "/save"), "[CLIENT] Aliases could not be saved");
  EXPECT_EQ(f.context.aliases.FindAlias("j"), "JOIN");
}

// A FIFO in the file's place would block the program for good: it is
// neither read nor replaced, and the line says why.
TEST(ExecuteCommandFiles, AnAliasFileThatIsNoRegularFileIsNamed) {
  TempDir dir;
  CommandFixture f;
  f.context.dataDirectory = dir.path;
  ASSERT_EQ(::mkfifo(dir.File("ALIASES.IRC").c_str(), 0600), 0);
  EXPECT_EQ(ExecuteCommand(f.context, "/load"),
            "[CLIENT] Aliases not loaded: ALIASES.IRC is not a regular file");
  ExecuteCommand(f.context, "/alias j JOIN");
  EXPECT_EQ(ExecuteCommand(f.context, "/save"),
            "[CLIENT] Aliases not saved: ALIASES.IRC is not a regular file");
  EXPECT_FALSE(std::filesystem::is_regular_file(dir.File("ALIASES.IRC")));
}

}  // namespace
}  // namespace zelko
