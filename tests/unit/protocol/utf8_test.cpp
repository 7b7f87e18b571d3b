#include "protocol/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/protocol_line.h"
#include "protocol/text.h"

namespace zelko {
namespace {

TEST(Utf8, WellFormedOrNot) {
  const struct {
    std::string text;
    bool ascii, valid;
  } cases[] = {
      {"", true, true},
      {"plain text of more than eight bytes", true, true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", false, true},
      {"caf\xE9", false, false},           // Windows-1252
      {"\xC3", false, false},              // cut short
      {"\xC0\xAF", false, false},          // overlong
      {"\xED\xA0\x80", false, false},      // a surrogate
      {"\xF4\x90\x80\x80", false, false},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAscii(c.text), c.ascii) << c.text;
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  }
}

TEST(Utf8, FirstCharactersCountsCharactersNotBytes) {
  const std::string ni = "\xE6\x97\xA5", smile = "\xF0\x9F\x98\x80";
  EXPECT_EQ(FirstCharacters("abc", 2), "ab");
  EXPECT_EQ(FirstCharacters("abc", 5), "abc");
  EXPECT_EQ(FirstCharacters(ni + ni + ni, 2), ni + ni);
  EXPECT_EQ(FirstCharacters("a" + smile + "b", 2), "a" + smile);
  EXPECT_EQ(FirstCharacters("caf\xE9s", 4), "caf\xE9");  // a Windows-1252 byte is one
  EXPECT_EQ(FirstCharacters(ni, 0), "");
}

TEST(Utf8, CutWholeCharactersKeepsUtf8Whole) {
  const std::string euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
  const struct {
    std::string text;
    std::size_t max;
    std::string kept;
  } cases[] = {
      {"abcdef", 3, "abc"},
      {"ab", 5, "ab"},
      {"a" + euro + "b", 4, "a" + euro},  // ends just after the character
      {"a" + euro + "b", 3, "a"},         // inside it
      {"a" + euro + "b", 2, "a"},
      {"a" + smile, 4, "a"},
      {"\xC3\xA9\xC3\xA9", 3, "\xC3\xA9"},
      {"ab\x80\x80\x80\x80x", 4, "ab\x80\x80"},  // no lead byte: a plain byte cut
      {"caf\xE9s", 4, "caf\xE9"},                // Windows-1252 text: bytes are characters
      {"ab\xE9\xE9", 3, "ab\xE9"},
      {"\xC0\x80x", 1, "\xC0"},     // no well-formed sequence: a byte cut
      {"\xE0\x80\x80", 1, "\xE0"},  // an overlong form is none either
  };
  for (const auto& c : cases) EXPECT_EQ(CutWholeCharacters(c.text, c.max), c.kept) << c.text;
  // A typed line of three-byte characters reaches the wire whole, characters only.
  std::string chinese;
  for (int i = 0; i < 99; ++i) chinese += "\xE4\xB8\xAD";
  const std::string wire = ProtocolLine("PRIVMSG #chan :" + chinese);
  ASSERT_LE(wire.size(), kMaxText);
  EXPECT_EQ((wire.size() - std::string_view("PRIVMSG #chan :\r\n").size()) % 3, 0u) << wire.size();
}

}  // namespace
}  // namespace zelko
