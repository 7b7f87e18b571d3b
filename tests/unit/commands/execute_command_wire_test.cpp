// What reaches the wire: lines that fill the length limit, and text that
// must not split a protocol line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "commands/execute_command.h"
#include "protocol/line_sender.h"
#include "protocol/utf8.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/commands/command_fixture.h"

namespace zelko {
namespace {

using namespace std::string_literals;

// One protocol line of the user's: at most 402 bytes, CR LF only at its end,
// no NUL.
void ExpectOneWireLine(const std::string& wire) {
  ASSERT_GE(wire.size(), 2u);
  EXPECT_LE(wire.size(), kMaxUserLine);
  EXPECT_EQ(wire.substr(wire.size() - 2), "\r\n");
  EXPECT_EQ(wire.find_first_of(std::string("\r\n\0", 3)), wire.size() - 2) << wire;
}

// Lines that fill the limit go whole; a longer line that is no message is
// cut there, keeping its terminator (a CTCP request its delimiter), and the
// user is told.
TEST(ExecuteCommandWire, FullLinesKeepTheirTerminator) {
  struct Case {
    std::string line;
    std::string wirePrefix;  // what must arrive of the line
    std::string wireEnd;     // how the wire line must end
    bool cut;
  };
  const Case cases[] = {
      {std::string(400, 'x'), std::string(400, 'x'), "x\r\n", false},
      {std::string(500, 'x'), std::string(400, 'x'), "x\r\n", true},
      {"/topic #a " + std::string(400, 't'), "TOPIC #a :ttt", "t\r\n", true},
      {"/msg #a " + std::string(388, 'y'), "PRIVMSG #a :" + std::string(388, 'y'), "y\r\n", false},
      {"/me #a " + std::string(379, 'w'), "PRIVMSG #a :\001ACTION www", "w\x01\r\n", false},
      {"/ctcp bob " + std::string(400, 'p'), "PRIVMSG bob :\x01PPP", "P\x01\r\n", true},
  };
  for (const Case& c : cases) {
    CommandFixture f;
    const std::vector<std::string> texts = ExecuteCommandTexts(f.context, c.line);
    ASSERT_EQ(f.recorder.sent.size(), 1u) << c.line;
    const std::string wire = f.recorder.Wire()[0];
    ExpectOneWireLine(wire);
    EXPECT_EQ(wire.size(), kMaxUserLine) << c.line;
    EXPECT_EQ(wire.substr(0, c.wirePrefix.size()), c.wirePrefix);
    EXPECT_EQ(wire.substr(wire.size() - c.wireEnd.size()), c.wireEnd);
    EXPECT_EQ(texts.back() == kLineCutText, c.cut) << c.line;
  }
}

// A message too long for one line goes as several, each within the limit,
// cut before a whole UTF-8 character and at a space where there is one; put
// together again (with the spaces at the cuts) they are the whole text, and
// each shows as it was sent.
TEST(ExecuteCommandWire, ALongMessageGoesAsSeveralLines) {
  std::string words;  // 3-byte characters in words of five
  for (int n = 0; words.size() < 1000; ++n)
    words += (n ? " " : "") +
             std::string("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xa7\xe3\x81\x99");
  std::string emoji;  // 4-byte characters, no space at all
  for (int n = 0; n < 150; ++n) emoji += "\xf0\x9f\x98\x80";
  struct Case {
    std::string line;
    std::string head, tail, echoHead;
    std::string text;
    std::string separator;  // what each cut took out
  };
  const Case cases[] = {
      {"/msg #a " + words, "PRIVMSG #a :", "", "<me> ", words, " "},
      {"/msg bob " + emoji, "PRIVMSG bob :", "", "<*me*>", emoji, ""},
      {"/notice bob " + words, "NOTICE bob :", "", "-> -me- ", words, " "},
      {"/me #a " + words, "PRIVMSG #a :\001ACTION ", "\x01", "* me ", words, " "},
  };
  for (const Case& c : cases) {
    CommandFixture f;
    const std::vector<std::string> echoes = ExecuteCommandTexts(f.context, c.line);
    const std::vector<std::string> wire = f.recorder.Wire();
    ASSERT_GE(wire.size(), 2u) << c.line.substr(0, 12);
    ASSERT_EQ(echoes.size(), wire.size());
    std::string joined;
    for (std::size_t i = 0; i < wire.size(); ++i) {
      ExpectOneWireLine(wire[i]);
      const std::string_view line(wire[i].data(), wire[i].size() - 2);
      ASSERT_TRUE(line.starts_with(c.head) && line.ends_with(c.tail)) << wire[i];
      const std::string_view piece =
          line.substr(c.head.size(), line.size() - c.head.size() - c.tail.size());
      EXPECT_TRUE(IsValidUtf8(piece)) << i;
      EXPECT_EQ(echoes[i], c.echoHead + std::string(piece));
      if (i > 0) joined += c.separator;
      joined += piece;
    }
    EXPECT_EQ(joined, c.text) << c.line.substr(0, 12);
  }
}

TEST(ExecuteCommandWire, EchoesAreWhole) {
  CommandFixture f;
  f.context.settings.ownNick = std::string(50, 'n');
  EXPECT_EQ(ExecuteCommand(f.context, std::string(300, 'x')),
            "[" + std::string(50, 'n') + "] /" + std::string(300, 'x'));
  EXPECT_EQ(ExecuteCommand(f.context, "/msg #a " + std::string(380, 'y')),
            "<" + std::string(50, 'n') + "> " + std::string(380, 'y'));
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
