// The display settings of ZELKO.CFG: their defaults, the values each takes,
// and those it refuses for its default.
#include <gtest/gtest.h>

#include "core/settings/config_file.h"
#include "core/settings/option_keys.h"

namespace zelko {
namespace {

// Checks the display keys from three sides: the defaults, the page each key is listed under, and
// the values read from text. Good values must arrive in the options without a report. Bad ones
// must give one report each and leave the whole option set equal to the defaults. Each parse
// starts from its own text, so no state passes from one check to the next.
TEST(DisplayOptionsTest, DefaultsAndValues) {
  const Options defaults = DefaultOptions();
  EXPECT_TRUE(defaults.showColours && defaults.wrap && defaults.nickColours &&
              defaults.notifications);
  EXPECT_EQ(defaults.timestamps, TimestampForm::HoursMinutes);
  EXPECT_EQ(defaults.scrollbackLines, 10000);
  EXPECT_EQ(defaults.scrollbackMiB, 5);
  EXPECT_EQ(defaults.scrollbackTotalMiB, 256);
  EXPECT_TRUE(defaults.highlightWords.empty());
  for (std::string_view name :
       {"show_colours", "timestamps", "wrap", "nick_colours", "highlight_words", "notifications",
        "scrollback_lines", "scrollback_mib", "scrollback_total_mib"}) {
    const OptionKey* key = FindOptionKey(name);
    // Stops the test on an unknown name, since the next line dereferences the key.
    ASSERT_NE(key, nullptr) << name;
    EXPECT_EQ(key->page, kDisplayPage) << name;
  }
  const ConfigContent read = ParseConfigText(
      "show_colours = no\n"
      "timestamps = HH:MM:SS\n"
      "wrap = NO\n"
      "nick_colours = no\n"
      "highlight_words = zelko  release c++\n"
      "notifications = no\n"
      "scrollback_lines = 0\n"
      "scrollback_mib = 2\n"
      "scrollback_total_mib = 64\n");
  EXPECT_TRUE(read.reports.empty());
  const Options& o = read.options;
  // Joined with ||, this holds when all four switches are off; it also shows that NO in capitals
  // is accepted.
  EXPECT_FALSE(o.showColours || o.wrap || o.nickColours || o.notifications);
  EXPECT_EQ(o.timestamps, TimestampForm::HoursMinutesSeconds);
  // The two blanks after zelko must not produce an empty word between the first two.
  EXPECT_EQ(o.highlightWords, (std::vector<std::string>{"zelko", "release", "c++"}));
  EXPECT_EQ(o.scrollbackLines, 0);
  EXPECT_EQ(o.scrollbackMiB, 2);
  EXPECT_EQ(o.scrollbackTotalMiB, 64);
  EXPECT_EQ(ParseConfigText("timestamps = off\n").options.timestamps, TimestampForm::Off);
}

TEST(DisplayOptionsTest, BadValuesKeepTheDefault) {
  // Zero is refused for the two MiB limits, though scrollback_lines takes it in the test above.
  // 99999999999 is beyond a 32-bit integer, so it must be refused and not wrapped to some smaller
  // number.
  for (const char* line : {"timestamps = HH", "wrap = maybe", "scrollback_lines = -1",
                           "scrollback_lines = 99999999999", "scrollback_lines = lots",
                           "scrollback_mib = 0", "scrollback_total_mib = 0"}) {
    SCOPED_TRACE(line);
    const ConfigContent read = ParseConfigText(std::string(line) + "\n");
    EXPECT_EQ(read.reports.size(), 1u);
    EXPECT_EQ(read.options, DefaultOptions());
  }
}

}  // namespace
}  // namespace zelko
