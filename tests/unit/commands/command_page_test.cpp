// The user's page of every command (docs/commands.md) against the commands
// themselves: each row of the command table with its shortest form, and each
// /dcc word that `/dcc help` names. A command added, or a form changed, and
// not told on the page fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "commands/command_table.h"
#include "commands/typed_line.h"
#include "tests/support/recording_client.h"

namespace zelko {
namespace {

std::string CommandPage() {
  const char* root = std::getenv("ZELKO_SOURCE_DIR");
  if (!root) return {};
  std::ifstream in(std::string(root) + "/docs/commands.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lower(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The page writes a command as code: `/word` alone or `/word` and its
// arguments.
bool Tells(const std::string& page, std::string_view command) {
  const std::string code = "`" + std::string(command);
  return page.find(code + "`") != std::string::npos || page.find(code + " ") != std::string::npos;
}

TEST(CommandPage, TellsEveryCommandOfTheTableAndItsShortestForm) {
  const std::string page = CommandPage();
  ASSERT_FALSE(page.empty()) << "docs/commands.md not read (ZELKO_SOURCE_DIR)";
  for (const CommandEntry& entry : CommandTable()) {
    const std::string name = "/" + Lower(entry.name);
    EXPECT_TRUE(Tells(page, name)) << name;
    if (entry.shortest == kExactName) continue;
    const std::string shortest = name.substr(0, 1 + static_cast<std::size_t>(entry.shortest));
    EXPECT_TRUE(Tells(page, shortest)) << "the shortest form of " << name << ", " << shortest;
  }
}

TEST(CommandPage, TellsEveryDccWordTheHelpNames) {
  const std::string page = CommandPage();
  ASSERT_FALSE(page.empty()) << "docs/commands.md not read (ZELKO_SOURCE_DIR)";
  RecordingClient client;
  client.Start();
  HandleTypedLine(client.context, *client.desktop.ServerWindow(), "/dcc help");
  constexpr std::string_view kHead = "[CLIENT] /dcc ";
  int told = 0;
  for (const std::string& line : client.desktop.ServerWindow()->Lines()) {
    const std::size_t at = line.find(kHead);
    if (at == std::string::npos) continue;
    const std::size_t from = at + kHead.size();
    const std::string word = line.substr(from, line.find_first_of(" :", from) - from);
    EXPECT_TRUE(Tells(page, "/dcc " + word)) << "/dcc " << word;
    ++told;
  }
  EXPECT_GT(told, 0) << "/dcc help named no word";
}

}  // namespace
}  // namespace zelko
