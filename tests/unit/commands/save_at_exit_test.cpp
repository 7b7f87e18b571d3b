// The end of the program's saving: a file that could not be written is
// reported in a box naming it and why, before the program ends.
#include "commands/save_at_exit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/settings_file.h"
#include "tests/support/recording_client.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

struct EndCase {
  const char* what;
  std::function<void(const std::string& folder)> plant;  // what stands in the folder
  std::string folder;                                    // below the test's folder
  Texts boxes;                                           // with FOLDER for the folder
};

TEST(SaveFilesAtExit, AFileThatCannotBeWrittenIsNamedInABoxWithTheReason) {
  const std::string settingsLost = ": the settings of this run are not kept";
  const std::string aliasesLost = ": the aliases changed in this run are not kept";
  const std::string noFolder = std::strerror(ENOENT);
  const std::string isFolder = std::strerror(EISDIR);
  const std::vector<EndCase> cases = {
      {"both written", [](const std::string&) {}, "", {}},
      {"no folder any more",
       [](const std::string&) {},
       "gone",
       {"FOLDER/ZELKO.INI could not be written (" + noFolder + ")" + settingsLost,
        "FOLDER/ALIASES.IRC could not be written (" + noFolder + ")" + aliasesLost}},
      {"folders in the files' places",
       [](const std::string& folder) {
         fs::create_directory(folder + "/ZELKO.INI");
         fs::create_directory(folder + "/ALIASES.IRC");
       },
       "",
       {"FOLDER/ZELKO.INI could not be written (" + isFolder + ")" + settingsLost,
        "FOLDER/ALIASES.IRC is not a regular file" + aliasesLost}},
  };
  for (const EndCase& c : cases) {
    TempDir dir;
    const std::string folder = c.folder.empty() ? dir.path : dir.File(c.folder);
    c.plant(folder);
    RecordingClient client;
    client.context.dataDirectory = folder;
    client.context.aliases.DefineAlias("j", "JOIN");
    SaveFilesAtExit(client.context);
    Texts expected;
    for (std::string box : c.boxes) {
      box.replace(0, 6, folder);
      expected.push_back("Error: " + box);
    }
    EXPECT_EQ(client.desktop.boxes, expected) << c.what;
    if (expected.empty()) {
      EXPECT_TRUE(fs::is_regular_file(folder + "/ZELKO.INI")) << c.what;
      EXPECT_TRUE(fs::is_regular_file(folder + "/ALIASES.IRC")) << c.what;
    }
  }
}

// In the current directory the box names the file alone.
TEST(SaveFilesAtExit, AFileOfTheCurrentDirectoryIsNamedAlone) {
  RecordingClient client;
  const FileWrite failed{FileError::Unwritable, "Disk quota exceeded"};
  EXPECT_EQ(UnsavedFileText(client.context, "ZELKO.INI", failed, "lost"),
            "ZELKO.INI could not be written (Disk quota exceeded): lost");
}

}  // namespace
}  // namespace zelko
