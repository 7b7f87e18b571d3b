// The settings reference made from the key table: every key described and
// in both texts, the man page's other sections left as they are, and no
// description that could break a table cell or a roff line.
#include "tools/settings_doc/settings_doc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

namespace zelko {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Builds a row from the fields these tests vary. The label stays empty and the codec is
// value-initialised, so the expected texts depend on name, page, description and default alone.
OptionKey Key(std::string_view name, std::string_view page, std::string_view description,
              std::string_view defaultText = "") {
  return {.name = name,
          .page = page,
          .label = "",
          .description = description,
          .defaultText = defaultText,
          .codec = {}};
}

TEST(SettingsDoc, EveryKeyOfTheTableIsDescribedInBothTexts) {
  EXPECT_THAT(UndescribedKeys(OptionKeys()), IsEmpty())
      << "each row of kOptionKeys needs a one-line .description";
  const std::string markdown = SettingsMarkdown(OptionKeys());
  const std::string man = ManSettingsSection(OptionKeys());
  for (const OptionKey& key : OptionKeys()) {
    // The delimiters around the name make the match cover a whole table cell, and in the man page
    // a whole .B line, so a key whose name is part of a longer one can't pass on that one's entry.
    EXPECT_THAT(markdown, HasSubstr("| `" + std::string(key.name) + "` |")) << key.name;
    EXPECT_THAT(man, HasSubstr("\n.B " + std::string(key.name) + "\n")) << key.name;
  }
}

TEST(SettingsDoc, ARowWithoutADescriptionIsNamed) {
  const std::array<OptionKey, 3> keys = {{
      Key("told", "A", "Says what it does."),
      Key("untold", "A", ""),
      Key("two_lines", "B", "One.\nTwo."),
  }};
  // An empty description and one with a line break are both reported, in table order.
  EXPECT_THAT(UndescribedKeys(keys), ElementsAre("untold", "two_lines"));
}

TEST(SettingsDoc, EveryPageOfTheKeysHasItsHeading) {
  const std::array<OptionKey, 2> keys = {{
      Key("a", "Known", "A."),
      Key("b", "Added later", "B."),
  }};
  // The heading comes from the row's own page text, so a page name new to the table needs no
  // second list.
  EXPECT_THAT(SettingsMarkdown(keys), HasSubstr("\n## Added later\n"));
  EXPECT_THAT(SettingsMarkdown(keys), HasSubstr("| `b` | B. |"));
  EXPECT_THAT(ManSettingsSection(keys), HasSubstr("\n.SS Added later\n.TP\n.B b\nB.\n"));
}

TEST(SettingsDoc, TextThatLooksLikeMarkupStaysText) {
  const std::array<OptionKey, 1> keys = {{
      Key("odd", "A", ".A line | with \\ and -x", "1-2"),
  }};
  // Only the pipe is escaped here, since a bare one would end the table cell.
  EXPECT_THAT(SettingsMarkdown(keys), HasSubstr("| .A line \\| with \\ and -x |"));
  const std::string man = ManSettingsSection(keys);
  // In roff a line that begins with a dot is a request, so the zero-width \& goes before it, and a
  // backslash is written \e to be printed instead of starting an escape.
  EXPECT_THAT(man, HasSubstr("\n\\&.A line | with \\e and -x\n"));
  EXPECT_THAT(man, HasSubstr("Default: \\fB1\\-2\\fR."));
}

TEST(SettingsDoc, OnlyTheSettingsSectionOfTheManPageIsMadeAnew) {
  const std::array<OptionKey, 1> keys = {Key("k", "A", "K.")};
  const std::string section = ManSettingsSection(keys);
  const std::string head = ".TH ZELKO 1\n.SH NAME\nzelko\n";
  const std::string tail = ".SH FILES\n.B ZELKO.CFG\n.SH ENVIRONMENT\nnone\n";
  // The old section holds an .SS of its own: replacement has to run past subheadings and stop at
  // the next .SH.
  const std::string stale = head + ".SH SETTINGS\nold text\n.SS Old\n" + tail;
  EXPECT_EQ(WithManSettings(stale, keys), head + section + tail);
  EXPECT_EQ(WithManSettings(head + tail, keys), head + section + tail) << "put before FILES";
  EXPECT_EQ(WithManSettings(head, keys), head + section) << "a page without FILES";
  const std::string made = WithManSettings(stale, keys);
  // A second run over its own result changes nothing, so repeated runs neither duplicate the
  // section nor add blank lines.
  EXPECT_EQ(WithManSettings(made, keys), made);
  EXPECT_THAT(made, Not(HasSubstr("old text")));
}

}  // namespace
}  // namespace zelko
