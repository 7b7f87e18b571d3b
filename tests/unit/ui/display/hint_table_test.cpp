// The hint table follows the command registry: every command has one hint,
// and every hint belongs to a command, so a command added or taken away
// without its hint shows here, not as an empty status line.
#include "ui/display/hint_table.h"

#include <gtest/gtest.h>

#include <map>

namespace zelko {
namespace {

TEST(HintTable, EveryCommandHasOneHint) {
  std::map<CommandId, int> rows;
  for (const CommandHint& hint : HintTable) ++rows[hint.command];
  for (const CommandInfo& command : kCommandRegistry) {
    EXPECT_EQ(rows[command.id], 1) << "hint rows of the command \"" << command.name << "\"";
    EXPECT_FALSE(HintFor(command.id).empty()) << command.name;
  }
}

TEST(HintTable, EveryHintNamesACommand) {
  for (const CommandHint& hint : HintTable) {
    const int number = CommandNumber(hint.command);
    EXPECT_EQ(CommandWithNumber(number), hint.command) << "the hint \"" << hint.text << "\"";
    EXPECT_FALSE(ListedWindowPosition(hint.command))
        << "the window list's items share kListedWindowHint: " << hint.text;
    EXPECT_NE(hint.command, CommandId::None) << hint.text;
    EXPECT_FALSE(hint.text.empty()) << CommandName(hint.command);
    EXPECT_LE(hint.text.size(), 80u) << "a hint holds 80 characters: " << hint.text;
  }
}

}  // namespace
}  // namespace zelko
