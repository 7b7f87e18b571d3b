// Spelling with Debian's en_US dictionary (hunspell-en-us) and the user's
// word list.
#include "platform/spell_checker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

const std::vector<std::string> kEnglish = {"en_US"};

TEST(SpellChecker, KnowsTheDictionarysWordsAndSuggestsForOthers) {
  SpellChecker checker(kEnglish);
  ASSERT_TRUE(checker.Usable()) << "hunspell-en-us is missing: run scripts/deps";
  for (const char* word : {"hello", "Hello", "don't", "cafe", "world"}) {
    EXPECT_TRUE(checker.Correct(word)) << word;
    EXPECT_TRUE(checker.Correct(word)) << word << " asked again";
  }
  for (const char* word : {"helo", "wrld", "teh", "Straße"})
    EXPECT_FALSE(checker.Correct(word)) << word;
  const std::vector<std::string> suggestions = checker.Suggestions("helo", 4);
  EXPECT_LE(suggestions.size(), 4u);
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "hello"), suggestions.end());
}

TEST(SpellChecker, TheWordListIsKeptInItsFile) {
  TempDir folder("zelko-spell");
  const std::string list = folder.File("dictionary.txt");
  {
    SpellChecker checker(kEnglish);
    EXPECT_EQ(checker.UseWordList(list), "") << "a missing list is an empty one";
    EXPECT_FALSE(checker.Correct("zelko"));
    EXPECT_EQ(checker.AddToWordList("zelko"), "");
    EXPECT_EQ(checker.AddToWordList("ngircd"), "");
    EXPECT_EQ(checker.AddToWordList("two\nlines"), "");
    EXPECT_TRUE(checker.Correct("zelko")) << "the answer remembered before is forgotten";
  }
  std::ifstream in(list);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "zelko\nngircd\n");
  SpellChecker again(kEnglish);
  EXPECT_EQ(again.UseWordList(list), "");
  EXPECT_TRUE(again.Correct("ngircd"));
  // A list that cannot be read is said, and nothing breaks.
  SpellChecker unreadable(kEnglish);
  EXPECT_NE(unreadable.UseWordList(folder.path), "");
  EXPECT_TRUE(unreadable.Correct("hello"));
}

TEST(SpellChecker, OnlyInstalledDictionariesAreOpened) {
  TempDir folder("zelko-spell");
  // A small dictionary in Latin-1, as some languages ship theirs.
  std::ofstream(folder.File("xx_XX.aff"), std::ios::binary) << "SET ISO8859-1\n";
  std::ofstream(folder.File("xx_XX.dic"), std::ios::binary) << "2\nstra\xDF"
                                                               "e\ncaf\xE9\n";
  const std::vector<std::string> languages = {"xx_XX", "zz_ZZ", "../xx_XX", ""};
  SpellChecker checker(languages, folder.path);
  EXPECT_TRUE(checker.Usable());
  EXPECT_EQ(checker.Missing(), (std::vector<std::string>{"zz_ZZ", "../xx_XX", ""}));
  EXPECT_TRUE(checker.Correct("straße"));
  EXPECT_FALSE(checker.Correct("Привет")) << "no Latin-1 form";
  const std::vector<std::string> suggestions = checker.Suggestions("cafe");
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "café"), suggestions.end());
  const std::vector<std::string> none = {"zz_ZZ"};
  EXPECT_FALSE(SpellChecker(none, folder.path).Usable());
}

TEST(SpellChecker, LanguagesAreTheConfiguredOrTheDesktops) {
  struct Case {
    std::vector<std::string> configured;
    const char* lang;
    std::vector<std::string> languages;
  };
  const std::vector<Case> cases = {
      {{"en_US", "de_DE"}, "fr_FR.UTF-8", {"en_US", "de_DE"}},
      {{}, "de_DE.UTF-8", {"de_DE"}},
      {{}, "pt_BR@euro", {"pt_BR"}},
      {{}, "C.UTF-8", {"en_US"}},
      {{}, "", {"en_US"}},
  };
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(SpellLanguages(c.configured), c.languages) << c.lang;
  }
}

}  // namespace
}  // namespace zelko
