#include "commands/message_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelko {
namespace {

TEST(MessageSplit, PiecesFitEndBeforeWholeCharactersAndPreferSpaces) {
  struct Case {
    std::string text;
    std::size_t room;
    std::vector<std::string> pieces;
  };
  const std::string ni = "\xe6\x97\xa5", hon = "\xe6\x9c\xac", go = "\xe8\xaa\x9e";
  const std::vector<Case> cases = {
      {"", 10, {""}},
      {"abc", 3, {"abc"}},
      {"hello world", 8, {"hello", "world"}},     // the space goes with the break
      {"abcd efgh", 4, {"abcd", "efgh"}},         // a space right at the cut
      {"ab  cd", 4, {"ab ", "cd"}},               // only the one space at the cut goes
      {"a bbbbbbbbbb", 6, {"a bbbb", "bbbbbb"}},  // no space in the second half: cut
      {"aaaaaaaaaa", 4, {"aaaa", "aaaa", "aa"}},
      {ni + hon + go, 4, {ni, hon, go}},  // never inside a character
      {ni + hon + go, 7, {ni + hon, go}},
      {ni + hon, 2, {ni, hon}},  // no room for one: one anyway
  };
  for (const Case& c : cases) {
    std::vector<std::string> pieces;
    for (std::string_view piece : SplitMessageText(c.text, c.room)) pieces.emplace_back(piece);
    EXPECT_EQ(pieces, c.pieces) << c.text << " / " << c.room;
  }
}

}  // namespace
}  // namespace zelko
