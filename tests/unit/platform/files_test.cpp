// The client's own files: what is read under a name that is no regular file
// or too large, and the atomic write that never follows a planted link.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.File("ZELKO.INI"); }
  TempDir dir;
};

TEST_F(FilesTest, OnlyRegularFilesWithinTheCapAreRead) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
    FileError error;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"missing", [](const std::string&) {}, FileError::Missing, ""},
      {"regular", [](const std::string& p) { WriteBytes(p, "abc"); }, FileError::None, "abc"},
      {"empty", [](const std::string& p) { WriteBytes(p, ""); }, FileError::None, ""},
      {"at the cap", [](const std::string& p) { WriteBytes(p, std::string(16, 'x')); },
       FileError::None, std::string(16, 'x')},
      {"over the cap", [](const std::string& p) { WriteBytes(p, std::string(17, 'x')); },
       FileError::TooLarge, ""},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       FileError::NotRegular, ""},
      {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       FileError::NotRegular, ""},
      {"directory", [](const std::string& p) { fs::create_directory(p); }, FileError::NotRegular,
       ""},
      {"link to a regular file",
       [this](const std::string& p) {
         WriteBytes(dir.File("real"), "real");
         fs::create_symlink(dir.File("real"), p);
       },
       FileError::None, "real"},
  };
  for (const Case& c : cases) {
    fs::remove_all(Path());
    c.plant(Path());
    const FileRead read = ReadClientFile(Path(), 16);
    EXPECT_EQ(read.error, c.error) << c.what;
    EXPECT_EQ(read.content, c.content) << c.what;
  }
}

TEST_F(FilesTest, TheDefaultCapIsTenMegabytes) {
  WriteBytes(Path(), "");
  fs::resize_file(Path(), kMaxClientFileSize + 1);  // sparse: quick to make
  EXPECT_EQ(ReadClientFile(Path()).error, FileError::TooLarge);
  fs::resize_file(Path(), kMaxClientFileSize);
  EXPECT_EQ(ReadClientFile(Path()).content.size(), kMaxClientFileSize);
}

TEST_F(FilesTest, TheStartOfAFileIsReadWhateverItsSize) {
  WriteBytes(Path(), "0123456789");
  EXPECT_EQ(ReadFileStart(Path(), 4).content, "0123");
  EXPECT_EQ(ReadFileStart(Path(), 40).content, "0123456789");
  fs::remove(Path());
  EXPECT_EQ(ReadFileStart(Path(), 4).error, FileError::Missing);
  ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
  EXPECT_EQ(ReadFileStart(Path(), 4).error, FileError::NotRegular);
}

// A link planted under the name the temporary file used to have (or any
// other) is never written through; the target file is replaced, not its
// link's target.
TEST_F(FilesTest, AnAtomicWriteNeverFollowsAPlantedLink) {
  const std::string victim = dir.File("victim");
  WriteBytes(victim, "precious");
  fs::create_symlink(victim, Path() + ".tmp");
  ASSERT_TRUE(WriteFileAtomic(Path(), "record"));
  EXPECT_EQ(ReadBytes(victim), "precious");
  EXPECT_EQ(ReadBytes(Path()), "record");
  EXPECT_TRUE(fs::is_symlink(Path() + ".tmp"));

  fs::remove(Path());
  fs::create_symlink(victim, Path());
  ASSERT_TRUE(WriteFileAtomic(Path(), "again"));
  EXPECT_EQ(ReadBytes(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(Path()));
  EXPECT_EQ(ReadBytes(Path()), "again");
  // Nothing is left beside the file, and it has a new file's usual mode.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644 & ~mask);
}

// A failed write says why in the system's words, and leaves nothing behind.
TEST_F(FilesTest, AFailedAtomicWriteSaysWhyAndLeavesNothing) {
  const FileWrite noFolder = WriteFileAtomic(dir.File("no/such/folder/ZELKO.INI"), "x");
  EXPECT_EQ(noFolder.error, FileError::Unwritable);
  EXPECT_EQ(noFolder.reason, std::strerror(ENOENT));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 0);
  fs::create_directory(Path());
  const FileWrite overFolder = WriteFileAtomic(Path(), "x");
  EXPECT_EQ(overFolder.error, FileError::Unwritable);
  EXPECT_EQ(overFolder.reason, std::strerror(EISDIR));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  EXPECT_TRUE(WriteFileAtomic(dir.File("fine"), "x"));
  EXPECT_EQ(WriteFileAtomic(dir.File("fine"), "x").reason, "");
}

TEST(TextLines, SplitIntoAtMostSoManyLinesOfAtMostSoManyBytes) {
  struct Case {
    std::string content;
    std::size_t maxLines;
    std::vector<std::string> lines;
    std::size_t skipped;
  };
  const std::vector<Case> cases = {
      {"", 10, {}, 0},
      {"a\r\nb\n\nc", 10, {"a", "b", "", "c"}, 0},
      {"a\n", 10, {"a"}, 0},
      {"abcdefgh\n", 10, {"abcde"}, 0},
      {"1\n2\n3\n4\n5", 2, {"1", "2"}, 3},
      {"1\n2\n", 2, {"1", "2"}, 0},
  };
  for (const Case& c : cases) {
    std::size_t skipped = 99;
    EXPECT_EQ(SplitTextLines(c.content, 5, c.maxLines, skipped), c.lines) << c.content;
    EXPECT_EQ(skipped, c.skipped) << c.content;
  }
}

}  // namespace
}  // namespace zelko
