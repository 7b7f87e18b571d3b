#include "platform/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 01000;
}

TEST(PrivateFolderTest, MissingFoldersAreMadePrivateAndExistingOnesLeftAlone) {
  TempDir top;
  const std::string config = top.File("home/.config");
  const std::string zelko = config + "/zelko";
  EXPECT_EQ(MakePrivateFolder(zelko), "");
  EXPECT_EQ(ModeOf(top.File("home")), 0700u);
  EXPECT_EQ(ModeOf(zelko), 0700u);
  ::chmod(zelko.c_str(), 0750);
  EXPECT_EQ(MakePrivateFolder(zelko), "");
  EXPECT_EQ(ModeOf(zelko), 0750u);  // the person's own choice
  EXPECT_EQ(MakePrivateFolder(zelko + "/"), "");
}

TEST(PrivateFolderTest, FailuresSayWhereAndWhy) {
  TempDir top;
  WriteBytes(top.File("file"), "x");
  EXPECT_EQ(MakePrivateFolder(top.File("file")), top.File("file") + ": Not a directory");
  EXPECT_EQ(MakePrivateFolder(top.File("file/sub")), top.File("file/sub") + ": Not a directory");
  EXPECT_EQ(EnterFolder(top.File("none")), top.File("none") + ": No such file or directory");
  EXPECT_EQ(MakePrivateFolder(""), "No folder was named.");
}

TEST(PrivateFolderTest, EnteringMakesRelativeNamesLandThere) {
  TempDir top;
  char before[4096];
  ASSERT_TRUE(::getcwd(before, sizeof before));
  EXPECT_EQ(AbsolutePath("rec.txt"), std::string(before) + "/rec.txt");
  EXPECT_EQ(AbsolutePath("/abs"), "/abs");
  ASSERT_EQ(EnterFolder(top.path), "");
  WriteBytes("ZELKO.INI", "x");
  EXPECT_EQ(ReadBytes(top.File("ZELKO.INI")), "x");
  ASSERT_EQ(::chdir(before), 0);
}

TEST(PrivateFolderTest, RuntimeFolderIsSetWhenMissing) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", "/given", 1);
  EXPECT_EQ(PrepareRuntimeFolder(), "/given");
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string made = PrepareRuntimeFolder();
  EXPECT_TRUE(IsPrivateFolder(made)) << made;
  ASSERT_TRUE(std::getenv("XDG_RUNTIME_DIR"));
  EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), made);
  if (saved) ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace zelko
