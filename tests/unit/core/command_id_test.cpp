// The command registry: every command named once and found by its number and
// by its name; numbers and names of no command are refused.
#include "core/command_id.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {
namespace {

TEST(CommandRegistry, EveryCommandIsNamedOnceAndFoundByItsNumber) {
  std::set<int> numbers;
  std::set<std::string_view> names;
  for (const CommandInfo& command : kCommandRegistry) {
    EXPECT_TRUE(numbers.insert(CommandNumber(command.id)).second) << command.name;
    EXPECT_TRUE(names.insert(command.name).second) << command.name;
    EXPECT_FALSE(command.name.empty());
    EXPECT_EQ(CommandWithNumber(CommandNumber(command.id)), command.id) << command.name;
    EXPECT_EQ(CommandName(command.id), command.name);
    EXPECT_FALSE(ListedWindowPosition(command.id)) << command.name;
  }
}

TEST(CommandRegistry, TheWindowListIsARangeOfItsOwn) {
  for (int position = 0; position < kListedWindows; ++position) {
    const CommandId item = ListedWindowCommand(position);
    EXPECT_EQ(CommandWithNumber(CommandNumber(item)), item);
    EXPECT_EQ(ListedWindowPosition(item), position);
  }
  EXPECT_FALSE(ListedWindowPosition(CommandId::MoreWindows)) << "the complete list is no item";
  EXPECT_FALSE(ListedWindowPosition(ListedWindowCommand(-1)));
}

TEST(CommandRegistry, NumbersOfNoCommandAreRefused) {
  for (int number : {-1, 0, 100, 129, 131, 142, 3840, 24339, 24341, 65536}) {
    EXPECT_FALSE(CommandWithNumber(number)) << number;
    EXPECT_EQ(CommandName(static_cast<CommandId>(number)), "") << number;
  }
}

TEST(CommandRegistry, EveryCommandIsFoundByItsNameWhateverItsCase) {
  std::vector<CommandId> commands;
  for (const CommandInfo& command : kCommandRegistry) commands.push_back(command.id);
  for (int position = 0; position < kListedWindows; ++position) {
    commands.push_back(ListedWindowCommand(position));
  }
  for (CommandId id : commands) {
    const std::string name(CommandName(id));
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(CommandWithName(name), id) << name;
    EXPECT_EQ(CommandWithName(upper), id) << upper;
  }
  EXPECT_EQ(CommandName(ListedWindowCommand(1)), "listed window 2");
  EXPECT_EQ(CommandWithName("Kick"), CommandId::Kick);
  EXPECT_EQ(CommandWithName("server OPTIONS"), CommandId::ServerOptions);
}

TEST(CommandRegistry, NamesOfNoCommandAreRefused) {
  for (std::string_view name :
       {"", " ", "kick ", " kick", "kick bob", "kic", "serveroptions", "server  options",
        "listed window", "listed window 0", "listed window 10", "118", "Kick\t"}) {
    EXPECT_FALSE(CommandWithName(name)) << name;
  }
}

// A script names a command and then may give a prompt's answer: the name is
// read as the longest run of words that names a command, which is only
// unambiguous while no name is the first words of another.
TEST(CommandRegistry, NoNameIsTheFirstWordsOfAnother) {
  for (const CommandInfo& shorter : kCommandRegistry) {
    for (const CommandInfo& longer : kCommandRegistry) {
      const std::string prefix = std::string(shorter.name) + " ";
      EXPECT_FALSE(longer.name.starts_with(prefix)) << shorter.name << " / " << longer.name;
    }
  }
}

}  // namespace
}  // namespace zelko
