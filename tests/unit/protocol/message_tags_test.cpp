#include "protocol/message_tags.h"

#include <gtest/gtest.h>

namespace zelko {
namespace {

using namespace std::chrono;

TEST(MessageTagsTest, SplitTakesTheTagSectionAndItsSpacesOff) {
  struct Case {
    std::string_view received, tags, line;
  };
  const Case cases[] = {
      {":a!b@c PRIVMSG #x :hi", "", ":a!b@c PRIVMSG #x :hi"},
      {"@time=2020-01-01T00:00:00Z :a PRIVMSG #x :@not tags", "time=2020-01-01T00:00:00Z",
       ":a PRIVMSG #x :@not tags"},
      {"@a;b=1   PING :x", "a;b=1", "PING :x"},
      {"@only-tags", "only-tags", ""},
      {"@ PING", "", "PING"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const TaggedLine t = SplitTags(c.received);
    EXPECT_EQ(t.tags, c.tags) << c.received;
    EXPECT_EQ(t.line, c.line) << c.received;
  }
}

TEST(MessageTagsTest, ValuesAreUnescaped) {
  struct Case {
    std::string_view escaped, value;
  };
  const Case cases[] = {
      {R"(a\:b\sc\\d\re\nf)", "a;b c\\d\re\nf"},
      {R"(\x\-)", "x-"},   // an unknown escape keeps its character
      {R"(end\)", "end"},  // a lone final backslash is dropped
      {R"(\\)", "\\"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeTagValue(c.escaped), c.value) << c.escaped;
}

TEST(MessageTagsTest, RepeatedKeysKeepTheLastValueInTheFirstPlace) {
  const std::vector<MessageTag> tags =
      ParseTags(R"(+draft/reply=1;vendor.example/k=v\s1;=empty-key;flag;+draft/reply=2;;)");
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags[0].key, "+draft/reply");
  EXPECT_EQ(tags[0].value, "2");
  EXPECT_EQ(tags[1].key, "vendor.example/k");
  EXPECT_EQ(tags[1].value, "v 1");
  EXPECT_EQ(tags[2].key, "flag");
  EXPECT_EQ(tags[2].value, "");
  EXPECT_EQ(FindTag("time=1;time=2", "time"), std::optional<std::string>("2"));
  EXPECT_EQ(FindTag("timex=1", "time"), std::nullopt);
}

TEST(MessageTagsTest, AFullTagSectionIsReadAndWhatGoesBeyondIsNot) {
  // 8,191 bytes with '@' and space: the section itself is 8,189.
  std::string tags = "a=" + std::string(8180, 'x') + ";time=1";
  ASSERT_EQ(tags.size(), 8189u);
  EXPECT_EQ(FindTag(tags, "time"), std::optional<std::string>("1"));
  EXPECT_EQ(ParseTags(tags).size(), 2u);
  tags += std::string(100, 'y') + ";late=1";
  EXPECT_EQ(FindTag(tags, "late"), std::nullopt);
  // Many tiny tags, all with the same key, stay one tag.
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "k=v;";
  EXPECT_EQ(ParseTags(many).size(), 1u);
}

TEST(MessageTagsTest, ServerTimeIsReadInUtcToTheMillisecond) {
  const ServerTime base = sys_days{2011y / October / 19} + 16h + 40min + 51s;
  struct Case {
    std::string_view text;
    std::optional<ServerTime> time;
  };
  const Case cases[] = {
      {"2011-10-19T16:40:51.620Z", base + 620ms},
      {"2011-10-19T16:40:51Z", base},
      {"2011-10-19T16:40:51.6Z", base + 600ms},
      {"2011-10-19T16:40:51.123456Z", base + 123ms},
      {"2011-10-19T16:40:51.Z", std::nullopt},
      {"2011-10-19T16:40:51", std::nullopt},
      {"2011-10-19 16:40:51Z", std::nullopt},
      {"2011-02-30T16:40:51Z", std::nullopt},
      {"2011-10-19T24:00:00Z", std::nullopt},
      {"2011-10-19T16:40:51+02:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseServerTime(c.text), c.time) << c.text;
}

}  // namespace
}  // namespace zelko
