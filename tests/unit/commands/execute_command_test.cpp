#include "commands/execute_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_table.h"
#include "tests/unit/commands/command_fixture.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

TEST(MatchCommand, Rule) {
  struct Case {
    std::string_view name, word;
    int shortest;
    bool matches;
  };
  const Case cases[] = {
      {"JOIN", "J", 1, true},
      {"JOIN", "JOIN", 1, true},
      {"JOIN", "JOINS", 1, false},
      {"JOIN", "JX", 1, false},
      {"JOIN", "", 1, false},
      {"NICKNAME", "N", 2, false},
      {"NICKNAME", "NI", 2, true},
      {"NICKNAME", "NICK", 2, true},
      {"NICKNAME", "NICKNAMES", 2, false},
      {"ALIAS", "AL", 5, false},
      {"ALIAS", "ALIAS", 5, true},
      {"ALIAS", "ALIAX", 5, false},
      {"MESSAGE", "MES", 5, false},
      {"MESSAGE", "MESSA", 5, true},
      {"QUIT", "QUI", 3, true},
      {"QUIT", "QUA", 3, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchCommand(c.name, c.word, c.shortest), c.matches) << c.name << " " << c.word;
  }
}

TEST(CommandTable, AcceptedWords) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ALIAS", "ALIAS"},
      {"ALIA", ""},
      {"SAVE", "SAVE"},
      {"SAV", ""},
      {"LOAD", "LOAD"},
      {"LO", ""},
      {"UNALIAS", "UNALIAS"},
      {"UNALIA", ""},
      {"AW", "AWAY"},
      {"A", ""},
      {"NI", "NICKNAME"},
      {"NICK", "NICKNAME"},
      {"N", ""},
      {"LI", "LIST"},
      {"L", ""},
      {"NOTI", "NOTICE"},
      {"NOT", ""},
      {"QUE", "QUERY"},
      {"QU", ""},
      {"B", "BYE"},
      {"SIGNOF", "SIGNOFF"},
      {"SIGNO", ""},
      {"QUI", "QUIT"},
      {"F", "FOLLOW"},
      {"FOLLOW", "FOLLOW"},
      {"H", "HELP"},
      {"IG", "IGNORE"},
      {"I", ""},
      {"UNIG", "UNIGNORE"},
      {"UNI", ""},
      {"IN", "INVITE"},
      {"M", "M"},
      {"MS", ""},
      {"MSG", "MSG"},
      {"MES", ""},
      {"MESSA", "MESSAGE"},
      {"CTCP", "CTCP"},
      {"CTC", ""},
      {"CTCPS", ""},
      {"T", "TOPIC"},
      {"ME", "ME"},
      {"J", "JOIN"},
      {"JOINS", ""},
      {"WHOIS", ""},
      {"", ""},
  };
  for (const auto& [word, name] : cases) {
    const CommandEntry* entry = FindTypedCommand(word);
    EXPECT_EQ(entry ? entry->name : "", name) << word;
  }
}

TEST(CommandTable, NoWordSelectsTwoEntries) {
  for (const CommandEntry& entry : CommandTable()) {
    for (std::size_t n = 1; n <= entry.name.size(); ++n) {
      const std::string_view word = entry.name.substr(0, n);
      int matching = 0;
      for (const CommandEntry& other : CommandTable()) {
        matching += other.shortest == kExactName ? word == other.name
                                                 : MatchCommand(other.name, word, other.shortest);
      }
      EXPECT_LE(matching, 1) << word;
    }
  }
}

TEST(ExpandEscapes, CaretTildeIsTheBell) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"hi ^~", "hi \a"}, {"^~^~", "\a\a"}, {"^^~", "^\a"}, {"^", "^"},
      {"a^", "a^"},       {"~^", "~^"},     {"^ ~", "^ ~"}, {"", ""},
  };
  for (const auto& [text, expanded] : cases) EXPECT_EQ(ExpandEscapes(text), expanded) << text;
}

struct LineCase {
  std::string line;
  Lines sent;
  std::string result;
};

void ExpectLines(CommandFixture& f, const LineCase& c) {
  f.recorder.Clear();
  EXPECT_EQ(ExecuteCommand(f.context, c.line), c.result) << c.line;
  EXPECT_EQ(f.recorder.Texts(), c.sent) << c.line;
}

TEST(ExecuteCommand, LinesSentAndResults) {
  const std::string ctcp = "\x01";
  const LineCase cases[] = {
      {"/j #a", {"JOIN #a"}, "[me] /j #a"},
      {"JOIN #a", {"JOIN #a"}, "[me] /JOIN #a"},
      {"/JoIn #a", {"JOIN #a"}, "[me] /JoIn #a"},
      {"/join", {"JOIN "}, "[me] /join"},
      {"/al x y", {"al x y"}, "[me] /al x y"},
      {"/n bob", {"n bob"}, "[me] /n bob"},
      {"/ni bob", {"NICK bob"}, "[me] /ni bob"},
      {"/mes bob hi", {"mes bob hi"}, "[me] /mes bob hi"},
      {"/messa bob hi", {"PRIVMSG bob :hi"}, "<*me*>hi"},
      {"/m bob hi", {"PRIVMSG bob :hi"}, "<*me*>hi"},
      {"/msg #a hi there", {"PRIVMSG #a :hi there"}, "<me> hi there"},
      {"/msg", {"PRIVMSG  :"}, "<*me*>"},
      {"/notice bob hi", {"NOTICE bob :hi"}, "-> -me- hi"},
      {"/noti", {"NOTICE  :"}, "-> -me- "},
      {"/ctcp bob version", {"PRIVMSG bob :" + ctcp + "VERSION" + ctcp}, "[CTCP to bob] version"},
      {"/ctcp bob ping 12a",
       {"PRIVMSG bob :" + ctcp + "PING 12A" + ctcp},
       "[CTCP to bob] ping 12a"},
      {"/ctcp", {}, "[CTCP-ERROR] No nickname given"},
      {"/me #a   waves  ", {"PRIVMSG #a :" + ctcp + "ACTION waves" + ctcp}, "* me waves"},
      {"/me", {"PRIVMSG  :" + ctcp + "ACTION " + ctcp}, "* me "},
      {"/quit bye", {"QUIT :bye"}, "\t"},
      {"/quit see you soon", {"QUIT :see you soon"}, "\t"},
      {"/quit :as typed", {"QUIT :as typed"}, "\t"},
      {"/quit", {"QUIT "}, "\t"},
      {"/b", {"QUIT "}, "\t"},
      {"/signoff gone", {"QUIT :gone"}, "\t"},
      {"/help", {"PRIVMSG ZIRAZERAV :?"}, "[me] /help"},
      {"/help join", {"PRIVMSG ZIRAZERAV :join"}, "[me] /help join"},
      {"/follow", {"follow"}, "[me] /follow"},
      {"/away gone home", {"AWAY :gone home"}, "[me] /away gone home"},
      {"/aw", {"AWAY :"}, "[me] /aw"},
      {"/li #a*", {"LIST #a*"}, "[me] /li #a*"},
      {"/list", {"LIST "}, "[me] /list"},
      {"/invite bob #a", {"INVITE bob #a"}, "[me] /invite bob #a"},
      {"/topic #a new topic", {"TOPIC #a :new topic"}, "[me] /topic #a new topic"},
      {"/t #a", {"TOPIC #a :"}, "[me] /t #a"},
      {"/whois bob", {"whois bob"}, "[me] /whois bob"},
      {"/query bob smith", {}, "\006bob smith"},
      {"/que", {}, "\x06"},
      {"/ignore bob", {}, "[CLIENT] Now ignoring bob"},
      {"/unignore bob", {}, "[me] /unignore bob"},
      {"/alias", {}, "\x0f[CLIENT] Listing all the aliases"},
      {"/alias j", {}, "\x0f[CLIENT] Listing all the aliases"},
      {"/unalias", {}, "[CLIENT] All the aliases removed"},
      {"/unalias nosuch", {}, "[CLIENT] Alias \"nosuch\" removed"},
      {"hi ^~", {"hi \a"}, "[me] /hi \a"},
      {"hi ^", {"hi ^"}, "[me] /hi ^"},
      {"", {}, "[me] /"},
      {"/", {}, "[me] /"},
      {"//join #a", {"/join #a"}, "[me] //join #a"},
      // A leading space uses up the one separator: the whole line is the word.
      {" join #a", {" join #a"}, "[me] / join #a"},
  };
  CommandFixture f;
  for (const LineCase& c : cases) ExpectLines(f, c);
  for (const RecordingSender::Sent& s : f.recorder.sent) EXPECT_EQ(s.kind, SendKind::User);
}

// A password typed for the server or NickServ is sent as typed, and its echo
// (what the window and its log show) holds "***" in its place.
TEST(ExecuteCommand, PasswordsAreMaskedInTheEcho) {
  const LineCase cases[] = {
      {"/msg NickServ identify hunter2",
       {"PRIVMSG NickServ :identify hunter2"},
       "<*me*>identify ***"},
      {"/m nickserv REGISTER pw me@x",
       {"PRIVMSG nickserv :REGISTER pw me@x"},
       "<*me*>REGISTER ***"},
      {"/msg NickServ help", {"PRIVMSG NickServ :help"}, "<*me*>help"},
      {"/msg bob identify hunter2", {"PRIVMSG bob :identify hunter2"}, "<*me*>identify hunter2"},
      {"/oper admin secret", {"oper admin secret"}, "[me] /oper admin ***"},
      {"pass secret", {"pass secret"}, "[me] /pass ***"},
      {"/ns identify secret", {"ns identify secret"}, "[me] /ns identify ***"},
      {"/nickserv identify me secret",
       {"nickserv identify me secret"},
       "[me] /nickserv identify ***"},
  };
  CommandFixture f;
  for (const LineCase& c : cases) ExpectLines(f, c);
  // A message long enough to go as several lines shows no part of it either.
  f.recorder.Clear();
  const std::vector<std::string> texts =
      ExecuteCommandTexts(f.context, "/msg NickServ identify " + std::string(500, 'p'));
  ASSERT_EQ(f.recorder.Texts().size(), 2u);
  for (const std::string& text : texts) EXPECT_EQ(text.find('p'), std::string::npos) << text;
}

TEST(ExecuteCommand, QuitClearsConnected) {
  CommandFixture f;
  ExecuteCommand(f.context, "/qui");
  EXPECT_FALSE(f.context.session.connected);
  ExecuteCommand(f.context, "/quit");  // still sends: the sender decides
  EXPECT_EQ(f.recorder.Texts(), (Lines{"QUIT ", "QUIT "}));
}

TEST(ExecuteCommand, FollowJoinsTheLastInvitation) {
  CommandFixture f;
  f.context.interpreter.LastInviteChannel = "#x";
  EXPECT_EQ(ExecuteCommand(f.context, "/f"), "[me] /f");
  EXPECT_EQ(f.recorder.Texts(), (Lines{"JOIN #x"}));
}

// Each name is kept apart, so that each is ignored; together within 100
// characters.
TEST(ExecuteCommand, IgnoreKeepsTheNamesApart) {
  CommandFixture f;
  ExecuteCommand(f.context, "/ignore bob");
  ExecuteCommand(f.context, "/ig joe");
  ExecuteCommand(f.context, "/ignore bob");  // already there
  EXPECT_EQ(f.context.interpreter.IgnoreText, "bob joe");
  ExecuteCommand(f.context, "/ignore  ann  zed ");
  EXPECT_EQ(f.context.interpreter.IgnoreText, "bob joe ann zed");
  const std::string long_(86, 'x');  // 15 + 1 + 86 = 102: no room
  EXPECT_EQ(ExecuteCommand(f.context, "/ignore " + long_),
            "[CLIENT] No room in the ignore list for " + long_);
  EXPECT_EQ(f.context.interpreter.IgnoreText, "bob joe ann zed");
  ExecuteCommand(f.context, "/ignore " + long_.substr(2));  // exactly 100
  EXPECT_EQ(f.context.interpreter.IgnoreText.size(), 100u);
  EXPECT_TRUE(f.recorder.sent.empty());
}

// Adding says which names were taken; /ignore alone lists them all.
TEST(ExecuteCommand, IgnoreSaysWhoIsIgnored) {
  CommandFixture f;
  const std::pair<std::string, std::string> steps[] = {
      {"/ignore", "[CLIENT] Nobody is ignored"},
      {"/ignore bob", "[CLIENT] Now ignoring bob"},
      {"/ig joe bob ann", "[CLIENT] Now ignoring joe ann"},
      {"/ignore bob", "[CLIENT] Already ignored: bob"},
      {"/ignore  ", "[CLIENT] Ignored: bob joe ann"},
  };
  for (const auto& [line, shown] : steps) EXPECT_EQ(ExecuteCommand(f.context, line), shown) << line;
  EXPECT_TRUE(f.recorder.sent.empty());
}

TEST(ExecuteCommand, UnignoreRemovesOneName) {
  struct Case {
    std::string before, line, after;
  };
  const Case cases[] = {
      {"bob joe", "UNIGNORE joe", "bob"},
      {"bob joe ann", "UNIGNORE joe", "bob ann"},
      {"bob joe bob", "UNIGNORE bob", "joe bob"},
      {"bob", "/unig   bob  ", ""},
      {"bobby", "UNIGNORE bob", "bobby"},  // a name, not a piece of one
      {"Bob", "UNIGNORE bob", "Bob"},      // the ignore rule is case-sensitive
      {"bob", "UNIGNORE", "bob"},
      {"bob", "UNIGNORE ", "bob"},
      {"bob", "UNIGNORE joe", "bob"},
      {"", "UNIGNORE joe", ""},
  };
  for (const Case& c : cases) {
    CommandFixture f;
    f.context.interpreter.IgnoreText = c.before;
    ExecuteCommand(f.context, c.line);
    EXPECT_EQ(f.context.interpreter.IgnoreText, c.after) << c.before << " / " << c.line;
    EXPECT_TRUE(f.recorder.sent.empty());
  }
}

TEST(ExecuteCommand, OneAliasExpansion) {
  CommandFixture f;
  AliasList& aliases = f.context.aliases;
  aliases.DefineAlias("j", "JOIN");
  aliases.DefineAlias("join", "JOIN #home");
  aliases.DefineAlias("s", "/foo");
  aliases.DefineAlias("a", "zz");
  aliases.DefineAlias("zz", "JOIN #z");
  aliases.DefineAlias("hi", "MSG #a hello");
  const std::string eight(8, ' ');
  const LineCase cases[] = {
      {"/j #a", {"JOIN  #a" + eight}, "[me] /j #a"},
      {"/J #a", {"JOIN  #a" + eight}, "[me] /J #a"},
      {"j", {"JOIN" + std::string(10, ' ')}, "[me] /j"},
      // #x goes where the body's JOIN takes a key: the echo hides it.
      {"/join #x", {"JOIN #home  #x" + eight}, "[me] /join ***"},
      {"/s bar", {"/foo  bar" + eight}, "[me] /s bar"},
      {"/a", {"zz" + std::string(10, ' ')}, "[me] /a"},
      {"/hi", {"PRIVMSG #a :hello" + std::string(10, ' ')}, "<me> hello" + std::string(10, ' ')},
      // Every typed word follows the body, the eleventh too (the echo of a
      // join hides what would be its keys).
      {"/j 1 2 3 4 5 6 7 8 9 10 11", {"JOIN  1 2 3 4 5 6 7 8 9 10 11"}, "[me] /j 1 ***"},
  };
  for (const LineCase& c : cases) ExpectLines(f, c);
}

// A password or key an alias puts in its place is masked in the echo as
// the command typed in full would be; the line sent is as typed.
TEST(ExecuteCommand, AnAliasedCommandsSecretsAreMaskedInTheEcho) {
  CommandFixture f;
  AliasList& aliases = f.context.aliases;
  aliases.DefineAlias("kj", "JOIN #kj");
  aliases.DefineAlias("op", "OPER admin");
  aliases.DefineAlias("nsid", "NICKSERV IDENTIFY");
  aliases.DefineAlias("keyed", "JOIN #a key");
  const std::string eight(8, ' ');
  const LineCase cases[] = {
      {"/kj sesame", {"JOIN #kj  sesame" + eight}, "[me] /kj ***"},
      {"/kj", {"JOIN #kj" + std::string(10, ' ')}, "[me] /kj"},
      {"/op hunter2", {"OPER admin  hunter2" + eight}, "[me] /op ***"},
      {"/nsid me hunter2",
       {"NICKSERV IDENTIFY  me hunter2" + std::string(7, ' ')},
       "[me] /nsid ***"},
      // The body's own key is never shown: what was typed is.
      {"/keyed", {"JOIN #a key" + std::string(10, ' ')}, "[me] /keyed"},
  };
  for (const LineCase& c : cases) ExpectLines(f, c);
}

TEST(ExecuteCommand, AliasCommandDefinesAndUnaliasRemoves) {
  CommandFixture f;
  EXPECT_EQ(ExecuteCommand(f.context, "/alias j JOIN #a"), "[CLIENT] Alias \"j=JOIN #a\" defined");
  EXPECT_EQ(f.context.aliases.FindAlias("J"), "JOIN #a");
  EXPECT_EQ(ExecuteCommand(f.context, "/unalias J"), "[CLIENT] Alias \"J\" removed");
  EXPECT_TRUE(f.context.aliases.Empty());
  ExecuteCommand(f.context, "/alias a 1");
  ExecuteCommand(f.context, "/alias b 2");
  ExecuteCommand(f.context, "/unalias   ");
  EXPECT_TRUE(f.context.aliases.Empty());
  EXPECT_TRUE(f.recorder.sent.empty());
}

}  // namespace
}  // namespace zelko
