#include "protocol/text.h"

#include <gtest/gtest.h>

#include "protocol/plain_text.h"

#include <string>
#include <vector>

namespace zelko {
namespace {

// The fields up to the last non-empty one.
std::vector<std::string> Fields(const FieldArray& f) {
  int last = 0;
  for (int k = 1; k <= FieldArray::kCount; ++k) {
    if (!f[k].empty()) last = k;
  }
  std::vector<std::string> out;
  for (int k = 1; k <= last; ++k) out.push_back(f[k]);
  return out;
}

struct SplitCase {
  std::string text;
  std::string pattern;
  std::vector<std::string> fields;
};

TEST(SplitFields, SeparatorsAreASequenceNotASet) {
  const std::vector<SplitCase> cases = {
      {"", "   :", {}},
      {"whole text: here", "", {"whole text: here"}},
      {"nick!user@host PRIVMSG #chan :hi there",
       "   :",
       {"nick!user@host", "PRIVMSG", "#chan", "hi there"}},
      {"nick!user@host KICK #chan bob :go away",
       "   :",
       {"nick!user@host", "KICK", "#chan", "bob ", "go away"}},
      {"a::b", "::", {"a", "b"}},
      {"a  b :c", "   :", {"a", "b", "c"}},
      {"a b", " :", {"a", "b"}},
      {"a b:c d", " :", {"a", "b", "c d"}},
      // A separator at the start of a field is consumed without a new field.
      {"  a b", "  ", {"a b"}},
      // After the last pattern character the rest is copied unchanged.
      {"a b c d", " ", {"a", "b c d"}},
      // Characters equal to a later pattern character are plain text.
      {"a:b c", " :", {"a:b", "c"}},
      // An eleventh field is dropped.
      {"1 2 3 4 5 6 7 8 9 10 11 12",
       std::string(11, ' '),
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' pattern '" + c.pattern + "'");
    EXPECT_EQ(Fields(SplitFields(c.text, c.pattern)), c.fields);
    const FieldViews views = SplitFieldViews(c.text, c.pattern);
    const FieldArray copies = SplitFields(c.text, c.pattern);
    for (int k = 1; k <= FieldArray::kCount; ++k) EXPECT_EQ(views[k], copies[k]) << "field " << k;
  }
}

TEST(SplitFields, OnlyTheFirst255BytesOfATextAreSplit) {
  const std::string text = std::string(200, 'a') + " " + std::string(100, 'b');
  const FieldArray f = SplitFields(text, " ");
  EXPECT_EQ(f[1], std::string(200, 'a'));
  EXPECT_EQ(f[2], std::string(54, 'b'));
  EXPECT_EQ(SplitFields(std::string(300, 'x'), "")[1].size(), kMaxText);
}

TEST(WordHelpers, FollowTheSplitRules) {
  struct Case {
    std::string text;
    int n;
    std::string wordAt;
    std::string wordsFrom;
  };
  const std::vector<Case> cases = {
      {"alpha beta gamma", 2, "beta", " beta gamma" + std::string(7, ' ')},
      {"alpha beta gamma", 3, "gamma", " gamma" + std::string(7, ' ')},
      {" alpha beta", 1, "alpha beta", " alpha beta" + std::string(8, ' ')},
      {"a  b c", 2, "b c", " b c" + std::string(7, ' ')},
      {"x", 1, "x", " x" + std::string(9, ' ')},
      {"a b c", 2, "b", " b c" + std::string(7, ' ')},
      {"w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12", 2, "w2", " w2 w3 w4 w5 w6 w7 w8 w9 w10"},
      {"a b", 11, "", ""},
      {"a b", 0, "", " a b" + std::string(8, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' n " + std::to_string(c.n));
    EXPECT_EQ(WordAt(c.text, c.n), c.wordAt);
    EXPECT_EQ(WordAtView(c.text, c.n), c.wordAt);
    EXPECT_EQ(WordsFrom(c.text, c.n), c.wordsFrom);
    // Below ten fields the whole form is the same.
    if (c.text.find("w11") == std::string::npos) {
      EXPECT_EQ(AllWordsFrom(c.text, c.n), c.wordsFrom);
    }
  }
}

// What WordsFrom loses, AllWordsFrom keeps: the words after the tenth field
// as they stand, and text beyond 255 bytes.
TEST(TextHelpers, AllWordsFromLosesNothing) {
  EXPECT_EQ(AllWordsFrom("w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11  w12", 2),
            " w2 w3 w4 w5 w6 w7 w8 w9 w10 w11  w12");
  EXPECT_EQ(AllWordsFrom("a  b c d e f g h i j k", 2), " b c d e f g h i j k");  // rest in field 10
  const std::string longWord(300, 'x');
  EXPECT_EQ(AllWordsFrom("ME " + longWord, 2), " " + longWord + std::string(8, ' '));
  EXPECT_EQ(AllWordsFrom("a b", 11), "");
}

TEST(TextHelpers, TrimCaseSpacesPadConcat) {
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("    "), "");
  EXPECT_EQ(TrimSpaces(""), "");
  EXPECT_EQ(TrimSpaces("\ta\t "), "\ta\t");  // only code 32 is a space
  EXPECT_EQ(TrimSpacesView(" x "), "x");
  EXPECT_EQ(UpperCase("Nick[1]{x}"), "NICK[1]{X}");
  EXPECT_EQ(UpperCase("caf\xe9 \xff"), "CAF\xe9 \xff");
  EXPECT_TRUE(EqualsIgnoreCase("Bob[x]", "bOB[X]"));
  EXPECT_FALSE(EqualsIgnoreCase("bob{", "bob["));
  EXPECT_FALSE(EqualsIgnoreCase("bob", "bobby"));
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(Spaces(-2), "");
  EXPECT_EQ(Spaces(1000).size(), kMaxText);
  EXPECT_EQ(ZeroPad(5, 2), "05");
  EXPECT_EQ(ZeroPad(12, 2), "12");
  EXPECT_EQ(ZeroPad(7, 0), "7");
  EXPECT_EQ(ZeroPad(0, 2), "00");
  EXPECT_EQ(Concat({"ab", "", "cd"}), "abcd");
  EXPECT_EQ(Concat({std::string(200, 'a'), std::string(100, 'b')}).size(), kMaxText);
  EXPECT_EQ(Concat({"abc", "def"}, 4), "abcd");
  EXPECT_EQ(Cut("abcdef", 3), "abc");
}

// What leaves the program is cut before a character the cut would split.
}  // namespace
}  // namespace zelko

namespace zelko {
namespace {

// Each code byte, alone and inside a line, is found; bytes beside the codes
// (other controls, high bytes, digits) are not.
TEST(PlainText, HoldsFormattingFindsEveryCodeAndNothingElse) {
  for (char code : kFormattingCodes) {
    EXPECT_TRUE(HoldsFormatting(std::string(1, code)));
    EXPECT_TRUE(HoldsFormatting("some " + std::string(1, code) + "text"));
  }
  for (std::string_view plain : {"", "plain text",
                                 "\x01"
                                 "ACTION waves\x01",
                                 "tab\there", "\x7f\xe2\x82\xac", "\x05\x10\x1b\x20"}) {
    EXPECT_FALSE(HoldsFormatting(plain)) << plain;
  }
}

}  // namespace
}  // namespace zelko
