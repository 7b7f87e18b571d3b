// The command registry: every command named once and found by its number;
// numbers that name no command are refused.
#include "core/command_id.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace zelko {
namespace {

TEST(CommandRegistry, EveryCommandIsNamedOnceAndFoundByItsNumber) {
  std::set<int> numbers;
  std::set<std::string_view> names;
  for (const CommandInfo& command : kCommandRegistry) {
    EXPECT_TRUE(numbers.insert(CommandNumber(command.id)).second) << command.name;
    EXPECT_TRUE(names.insert(command.name).second) << command.name;
    EXPECT_FALSE(command.name.empty());
    EXPECT_EQ(FindCommand(CommandNumber(command.id)), command.id) << command.name;
    EXPECT_EQ(CommandName(command.id), command.name);
    EXPECT_FALSE(ListedWindowPosition(command.id)) << command.name;
  }
}

TEST(CommandRegistry, TheWindowListIsARangeOfItsOwn) {
  for (int position = 0; position < kListedWindows; ++position) {
    const CommandId item = ListedWindowCommand(position);
    EXPECT_EQ(FindCommand(CommandNumber(item)), item);
    EXPECT_EQ(ListedWindowPosition(item), position);
  }
  EXPECT_FALSE(ListedWindowPosition(CommandId::MoreWindows)) << "the complete list is no item";
  EXPECT_FALSE(ListedWindowPosition(ListedWindowCommand(-1)));
}

TEST(CommandRegistry, NumbersOfNoCommandAreRefused) {
  for (int number : {-1, 0, 100, 129, 131, 142, 3840, 24339, 24341, 65536}) {
    EXPECT_FALSE(FindCommand(number)) << number;
    EXPECT_EQ(CommandName(static_cast<CommandId>(number)), "") << number;
  }
}

}  // namespace
}  // namespace zelko
