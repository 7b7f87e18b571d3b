// How shown lines are read: speakers, highlights, nick colours.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/display/highlight.h"
#include "ui/display/irc_case.h"
#include "ui/display/nick_colour.h"
#include "ui/display/speaker.h"

namespace zelko {
namespace {

TEST(Speaker, ReadFromTheClientsForms) {
  struct Case {
    std::string line;
    std::optional<std::string> nick;
    SpeakerForm form = SpeakerForm::Message;
    std::string said = {};
  };
  const std::vector<Case> cases = {
      {"<bob> hi there", "bob", SpeakerForm::Message, "hi there"},
      {"*bob* psst", "bob", SpeakerForm::Private, "psst"},
      {"* bob waves", "bob", SpeakerForm::Action, "waves"},
      {"* bob  waves", "bob", SpeakerForm::Action, " waves"},
      {"-bob- notice", "bob", SpeakerForm::Notice, "notice"},
      {"-my-nick- hi", "my-nick", SpeakerForm::Notice, "hi"},
      {"-bob:#chan- to all", "bob", SpeakerForm::Notice, "to all"},
      {"<bob>", "bob", SpeakerForm::Message, ""},
      {"*** carl joins", std::nullopt},
      {"* * x", std::nullopt},
      {"* \023b", std::nullopt},
      {"--- x", std::nullopt},
      {"<> x", std::nullopt},
      {"<a b> x", std::nullopt},
      {"[CLIENT] Channel joined", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<Speaker> speaker = FindSpeaker(c.line);
    ASSERT_EQ(speaker.has_value(), c.nick.has_value());
    if (!speaker) continue;
    EXPECT_EQ(speaker->Nick(c.line), *c.nick);
    EXPECT_EQ(speaker->form, c.form);
    EXPECT_EQ(std::string_view(c.line).substr(speaker->textBegin), c.said);
  }
}

TEST(Highlight, TheNickAsAWordByIrcCaseRules) {
  const std::vector<std::string> words = {"zelko", "c++"};
  struct Case {
    std::string line;
    bool highlight;
  };
  const std::vector<Case> cases = {
      {"<bob> hi me[a]", true},    {"<bob> ME{A}: look", true},  // {} are the lower case of []
      {"<bob> me|a", false},       {"<bob> hi me[a]x", false},
      {"<bob> hi xme[a]", false},  {"<bob> ,me[a],", true},
      {"* bob pokes me[a]", true}, {"*bob* me[a]?", true},
      {"-bob- me[a]", true},       {"<me[a]> me[a] talks to self", false},
      {"<ME{A}> me[a]", false},    {"*** me[a] joins", false},
      {"<bob> zelko rocks", true}, {"<bob> ZELKO!", true},
      {"<bob> zelkos", false},     {"<bob> I like c++ a lot", true},
      {"<me[a]x> hi", false},      {"<bob> caf\xc3\xa9me[a]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsHighlight(c.line, "me[a]", words), c.highlight);
  }
  EXPECT_TRUE(IsOthersWords("<bob> hi", "me"));
  EXPECT_FALSE(IsOthersWords("<ME> hi", "me"));
  EXPECT_FALSE(IsOthersWords("[CLIENT] x", "me"));
}

TEST(IrcCase, FoldsTheRfc1459Way) {
  EXPECT_TRUE(EqualsIrcCase("Nick{}|^", "NICK[]\\~"));
  EXPECT_FALSE(EqualsIrcCase("nick", "nick_"));
  EXPECT_TRUE(StartsWithIrcCase("Carol", "ca"));
  EXPECT_FALSE(ContainsWord("", "me"));
  EXPECT_FALSE(ContainsWord("me", ""));
}

// A word is found whichever case its first character stands in, in the
// text and in the word; a character 32 away that is no case of it is not.
TEST(IrcCase, AWordIsFoundInEitherCaseOfItsFirstCharacter) {
  const struct {
    std::string_view text, word;
    bool found;
  } cases[] = {
      {"hi {bob}", "[bob]", true}, {"hi [bob]", "{bob}", true}, {"hi ^x", "~x", true},
      {"hi ~x", "^x", true},       {"hi |x", "\\x", true},      {"hi \\x", "|x", true},
      {"hi Ax", "ax", true},       {"hi ax", "Ax", true},       {"hi >x", "^x", false},
      {"hi `x", "@x", false},      {"hi @x", "`x", false},      {"hi ;x", "[x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContainsWord(c.text, c.word), c.found) << c.text << " / " << c.word;
  }
}

TEST(NickColour, StableReadableAndVaried) {
  const std::vector<std::uint32_t> backgrounds = {0xFFFFFF, 0x000000, 0xFDF6E3, 0x002B36,
                                                  0x2B2B2B, 0xF0F0F0, 0x1E1E1E};
  std::vector<std::string> nicks;
  for (int k = 0; k < 60; ++k) nicks.push_back("nick" + std::to_string(k));
  for (std::uint32_t background : backgrounds) {
    SCOPED_TRACE(background);
    std::set<std::uint32_t> distinct;
    for (const std::string& nick : nicks) {
      const std::uint32_t colour = NickColour(nick, background);
      EXPECT_GE(ContrastRatio(colour, background), kNickContrast) << nick;
      EXPECT_EQ(colour, NickColour(nick, background));
      distinct.insert(colour);
    }
    EXPECT_GE(distinct.size(), 10u);
  }
  EXPECT_EQ(NickColour("Bob[x]", 0xFFFFFF), NickColour("bob{X}", 0xFFFFFF));
  EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 0.01);
  // A middle grey allows no colour 4.5:1; the best one is still taken.
  EXPECT_GE(ContrastRatio(NickColour("bob", 0x777777), 0x777777), 2.0);
}

}  // namespace
}  // namespace zelko
