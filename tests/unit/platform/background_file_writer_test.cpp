// The file written in the background: everything handed over reaches the
// file, in order, also when the writer is dropped at once; a full disk is
// told at the next write and keeps what came before.
#include "platform/background_file_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/file_stream.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

// A disk with room for `room` bytes; slow, so that writes queue up.
class SmallDisk final : public FileWriter {
 public:
  SmallDisk(std::string& content, std::size_t room) : content_(content), room_(room) {}
  FileWriteStatus Write(std::string_view bytes) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::size_t fits = std::min(bytes.size(), room_ - std::min(room_, content_.size()));
    content_.append(bytes.substr(0, fits));
    return fits < bytes.size() ? FileWriteStatus::DiskFull : FileWriteStatus::Ok;
  }
  std::uint64_t Size() const override { return content_.size(); }

 private:
  std::string& content_;
  std::size_t room_;
};

TEST(BackgroundFileWriter, WritesEverythingInOrderEvenWhenDroppedAtOnce) {
  std::string content;
  std::string expected;
  {
    BackgroundFileWriter writer(std::make_unique<SmallDisk>(content, 1 << 20));
    for (int i = 0; i < 200; ++i) {
      const std::string block = std::to_string(i) + ",";
      expected += block;
      EXPECT_EQ(writer.Write(block), FileWriteStatus::Ok);
    }
    EXPECT_GT(writer.Pending(), 0u) << "the disk is slow: bytes wait";
  }
  EXPECT_EQ(content, expected);
}

TEST(BackgroundFileWriter, AFullDiskIsToldAndKeepsWhatCameBefore) {
  std::string content;
  BackgroundFileWriter writer(std::make_unique<SmallDisk>(content, 10));
  EXPECT_EQ(writer.Write("0123456"), FileWriteStatus::Ok);
  EXPECT_EQ(writer.Write("789abc"), FileWriteStatus::Ok);  // queued: not known yet
  EXPECT_EQ(writer.Write("def"), FileWriteStatus::Ok);
  for (int i = 0; i < 1000 && writer.Write({}) == FileWriteStatus::Ok; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(writer.Write("more"), FileWriteStatus::DiskFull);
  EXPECT_EQ(writer.Size(), 10u);
  EXPECT_EQ(content, "0123456789");
}

TEST(BackgroundFileWriter, TheStoreWritesRealFilesThisWay) {
  TempDir dir;
  PosixFileStore store;
  std::string error;
  {
    std::unique_ptr<FileWriter> file = store.CreateNew(dir.File("f"), error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->Write("hello "), FileWriteStatus::Ok);
    EXPECT_EQ(file->Write("world"), FileWriteStatus::Ok);
  }
  EXPECT_EQ(ReadBytes(dir.File("f")), "hello world");
  EXPECT_FALSE(store.CreateNew(dir.File("f"), error)) << "never over a file that is there";
  {
    std::unique_ptr<FileWriter> file = store.Append(dir.File("f"), error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->Size(), 11u);
    EXPECT_EQ(file->Write("!"), FileWriteStatus::Ok);
  }
  EXPECT_EQ(ReadBytes(dir.File("f")), "hello world!");
}

}  // namespace
}  // namespace zelko
