#include "core/files_folder.h"

#include <gtest/gtest.h>

namespace zelko {
namespace {

TEST(FilesFolderTest, TheCommandLineAloneDecides) {
  const struct {
    std::optional<std::string> dir;
    const char* xdg;
    const char* home;
    const char* path;
  } cases[] = {
      // From a shell: the current directory, whatever the environment says.
      {std::nullopt, "/cfg", "/home/me", ""},
      {"/srv/irc", "/cfg", "/home/me", "/srv/irc"},
      {"rel/dir", "", "", "rel/dir"},
      // From the desktop entry (--dir=).
      {"", "/cfg", "/home/me", "/cfg/zelko"},
      {"", "", "/home/me", "/home/me/.config/zelko"},
      {"", "relative/cfg", "/home/me", "/home/me/.config/zelko"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const FolderChoice choice = ChooseFilesFolder(c.dir, c.xdg, c.home);
    EXPECT_EQ(choice.path, c.path);
    EXPECT_EQ(choice.problem, "");
  }
}

TEST(FilesFolderTest, NoHomeIsAProblemNotAGuess) {
  for (const char* home : {"", "not/absolute"}) {
    const FolderChoice choice = ChooseFilesFolder(std::string(), "", home);
    EXPECT_EQ(choice.path, "");
    EXPECT_NE(choice.problem.find("no home folder"), std::string::npos);
  }
}

}  // namespace
}  // namespace zelko
