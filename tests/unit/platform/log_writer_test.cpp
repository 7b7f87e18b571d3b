#include "platform/log_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/cramped_folder.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;

unsigned Mode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Folders made on the way, private modes, order kept across files, and a
// file opened again goes on where it ended.
TEST(LogWriterTest, AppendsInOrderToPrivateFiles) {
  TempDir dir;
  const std::string a = dir.File("logs/Net/#a.log"), b = dir.File("logs/Net/bob.log");
  {
    LogWriter writer;
    const int fa = writer.Open(a), fb = writer.Open(b);
    EXPECT_EQ(writer.Open(a), fa);
    writer.Append(fa, "one\n");
    writer.Append(fb, "hi\n");
    writer.Append(fa, "two\n");
    writer.Close(fa);
    writer.Append(fa, "three\n");  // still open once more
    writer.Close(fa);
    ASSERT_TRUE(writer.Flush(milliseconds(5000)));
    EXPECT_EQ(writer.Waiting(), 0u);
    EXPECT_EQ(ReadBytes(a), "one\ntwo\nthree\n");
    const int again = writer.Open(a);
    writer.Append(again, "four\n");
  }  // the end writes what waits
  EXPECT_EQ(ReadBytes(a), "one\ntwo\nthree\nfour\n");
  EXPECT_EQ(ReadBytes(b), "hi\n");
  EXPECT_EQ(Mode(a), 0600u);
  EXPECT_EQ(Mode(dir.File("logs/Net")), 0700u);
}

// Nobody asks for a flush: the thread writes within about a second.
TEST(LogWriterTest, WritesWithoutBeingAsked) {
  TempDir dir;
  LogWriter writer;
  writer.Append(writer.Open(dir.File("x.log")), "line\n");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ReadBytes(dir.File("x.log")).empty() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(ReadBytes(dir.File("x.log")), "line\n");
}

// A folder that is a file and a planted link: each reported once, with the
// system's words; the other file is written all the same.
TEST(LogWriterTest, UnwritableFilesAreReportedOnceAndOthersGoOn) {
  TempDir dir;
  WriteBytes(dir.File("flat"), "I am a file");
  ASSERT_EQ(::symlink(dir.File("target").c_str(), dir.File("link.log").c_str()), 0);
  LogWriter writer;
  const int blocked = writer.Open(dir.File("flat/Net/#a.log"));
  const int linked = writer.Open(dir.File("link.log"));
  const int fine = writer.Open(dir.File("ok/#b.log"));
  for (int i = 0; i < 3; ++i) {
    writer.Append(blocked, "lost\n");
    writer.Append(linked, "lost\n");
    writer.Append(fine, "kept\n");
    ASSERT_TRUE(writer.Flush(milliseconds(5000)));
  }
  const std::vector<LogFailure> failures = writer.TakeFailures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].file, blocked);
  EXPECT_EQ(failures[0].path, dir.File("flat/Net/#a.log"));
  EXPECT_EQ(failures[0].reason, "Not a directory");
  EXPECT_EQ(failures[1].file, linked);
  EXPECT_EQ(failures[1].reason, "Too many levels of symbolic links");
  EXPECT_TRUE(writer.TakeFailures().empty());
  EXPECT_EQ(ReadBytes(dir.File("ok/#b.log")), "kept\nkept\nkept\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("target")));
}

// A FIFO at a log's path, read by nobody or by someone: refused at once and
// named, nothing goes into it, the other log is written and everything
// handed over is carried out (so the end is not held up either).
TEST(LogWriterTest, AFifoIsRefusedAndTheOtherLogsGoOn) {
  for (const bool read : {false, true}) {
    SCOPED_TRACE(read ? "with a reader" : "without a reader");
    TempDir dir;
    std::filesystem::create_directory(dir.File("Net"));
    const std::string fifo = dir.File("Net/#a.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = read ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    {
      LogWriter writer;
      const int piped = writer.Open(fifo), fine = writer.Open(dir.File("Net/bob.log"));
      for (int i = 0; i < 3; ++i) {
        writer.Append(piped, "lost\n");
        writer.Append(fine, "kept\n");
      }
      ASSERT_TRUE(writer.Flush(milliseconds(5000)));
      const std::vector<LogFailure> failures = writer.TakeFailures();
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0].file, piped);
      EXPECT_EQ(failures[0].path, fifo);
      EXPECT_EQ(failures[0].reason, "not a regular file");
      EXPECT_EQ(ReadBytes(dir.File("Net/bob.log")), "kept\nkept\nkept\n");
    }
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(::read(reader, &byte, 1), 0);
      ::close(reader);
    }
  }
}

// Folders below the user's own are never entered through a link, however
// deep; the user's own folder may be one (it is their choice).
TEST(LogWriterTest, LinkedFoldersBelowTheOwnFolderAreRefused) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("real/Net"));
  std::filesystem::create_directories(dir.File("elsewhere"));
  std::filesystem::create_directory_symlink(dir.File("real"), dir.File("own"));
  std::filesystem::create_directory_symlink(dir.File("elsewhere"), dir.File("real/Linked"));
  std::filesystem::create_directory_symlink(dir.File("elsewhere"), dir.File("real/Net/deep"));
  LogWriter writer;
  const int linked = writer.Open(dir.File("own"), "Linked/#a.log");
  const int deep = writer.Open(dir.File("own"), "Net/deep/#a.log");
  const int fine = writer.Open(dir.File("own"), "Net/#a.log");
  for (const int file : {linked, deep, fine}) writer.Append(file, "line\n");
  ASSERT_TRUE(writer.Flush(milliseconds(5000)));
  const std::vector<LogFailure> failures = writer.TakeFailures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].path, dir.File("own/Linked/#a.log"));
  EXPECT_EQ(failures[0].reason, "Too many levels of symbolic links");
  EXPECT_EQ(failures[1].path, dir.File("own/Net/deep/#a.log"));
  EXPECT_EQ(failures[1].reason, "Too many levels of symbolic links");
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere")));
  EXPECT_EQ(ReadBytes(dir.File("real/Net/#a.log")), "line\n");
}

// A full disk: one report, and once there is room again the log goes on
// with a line saying what is missing.
TEST(LogWriterTest, FullDiskIsReportedOnceAndTheGapMarked) {
  TempDir dir;
  const std::string folder = dir.File("disk");
  std::filesystem::create_directory(folder);
  const int code = RunInCrampedFolder(folder, Cramped::FullDisk, 16384, [&] {
    LogWriter writer;
    const int file = writer.Open(folder + "/Net/#a.log");
    const std::string line(1000, 'x');
    for (int i = 0; i < 40; ++i) writer.Append(file, line + "\n");
    if (!writer.Flush(milliseconds(5000))) return 1;
    const std::vector<LogFailure> failures = writer.TakeFailures();
    if (failures.size() != 1) return 2;
    if (failures[0].reason != "No space left on device" && failures[0].reason != "File too large") {
      return 3;
    }
    std::filesystem::resize_file(folder + "/Net/#a.log", 0);  // room again
    writer.Append(file, "back\n");
    if (!writer.Flush(milliseconds(5000))) return 4;
    const std::string content = ReadBytes(folder + "/Net/#a.log");
    if (content.find("bytes of this log could not be written (" + failures[0].reason + ")\n") ==
        std::string::npos) {
      return 5;
    }
    if (!content.ends_with("\nback\n")) return 6;
    return writer.TakeFailures().empty() ? 0 : 7;
  });
  EXPECT_EQ(code, 0) << "with " << CrampedHow();
}

TEST(LogWriterTest, ReadOnlyFolderIsReported) {
  TempDir dir;
  const std::string folder = dir.File("ro");
  std::filesystem::create_directory(folder);
  const int code = RunInCrampedFolder(folder, Cramped::ReadOnly, 16384, [&] {
    LogWriter writer;
    writer.Append(writer.Open(folder + "/Net/#a.log"), "x\n");
    if (!writer.Flush(milliseconds(5000))) return 1;
    const std::vector<LogFailure> failures = writer.TakeFailures();
    if (failures.size() != 1) return 2;
    return failures[0].reason == "Read-only file system" ||
                   failures[0].reason == "Permission denied"
               ? 0
               : 3;
  });
  EXPECT_EQ(code, 0) << "with " << CrampedHow();
}

}  // namespace
}  // namespace zelko
