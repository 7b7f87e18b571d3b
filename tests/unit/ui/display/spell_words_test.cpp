// Which words of a typed line spelling looks at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/display/spell_words.h"

namespace zelko {
namespace {

std::vector<std::string> Checked(std::string_view line, const std::vector<std::string>& nicks) {
  std::vector<std::string> words;
  for (const WordSpan& word : WordsToCheck(line, nicks)) {
    words.emplace_back(line.substr(word.begin, word.end - word.begin));
  }
  return words;
}

TEST(SpellWords, NamesLinksAndTheCommandWordAreNeverChecked) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  const std::vector<std::string> nicks = {"bob", "[Al]", "d|ave"};
  const std::vector<Case> cases = {
      {"helo wrld", {"helo", "wrld"}},
      {"  two  spaces\tand a tab ", {"two", "spaces", "and", "a", "tab"}},
      {"don't stop, rock'n'roll!", {"don't", "stop", "rock'n'roll"}},
      {"it’s curly", {"it’s", "curly"}},
      {"'quoted' words'", {"quoted", "words"}},
      {"well-known e.g.", {"well", "known", "e", "g"}},
      // Nicks, also as people address them, in any IRC case.
      {"bob: hi BOB, [al]; D\\AVE and d|ave!", {"hi", "and"}},
      {"{AL} [al]", {}},
      {"bobby is not bob", {"bobby", "is", "not"}},
      // The command word; its arguments are words.
      {"/msg bob thnaks", {"thnaks"}},
      {"/me wavez", {"wavez"}},
      {"/", {}},
      {"see /msg here", {"see", "msg", "here"}},
      // Links and channel names.
      {"see https://exmaple.com/pth and www.foo.org now", {"see", "and", "now"}},
      {"join #chanel or &locl", {"join", "or"}},
      {"(https://x.org/a), ok", {"ok"}},
      // Names with digits or underscores.
      {"abc123 foo_bar 2nd x", {"x"}},
      // Letters beyond ASCII; the input line's marks, symbols and emoji split words.
      {"naïve Straße Привет", {"naïve", "Straße", "Привет"}},
      {"bold\xE2\x90\x82word", {"bold", "word"}},
      {"a\xC3\x97"
       "b ok\xF0\x9F\x98\x80go",
       {"a", "b", "ok", "go"}},
      {"\xFF\xFE broken\xC3", {"broken"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Checked(c.line, nicks), c.words) << c.line;
}

TEST(SpellWords, SpansAreBytesOfTheLine) {
  EXPECT_EQ(WordsToCheck("/j héllo bob", {{"bob"}}), (std::vector<WordSpan>{{3, 9}}));
}

}  // namespace
}  // namespace zelko
