/*
 * Checks the settings record, a fixed block of 255 bytes, and the ZELKO.INI file that holds it.
 * The record tests encode and decode strings in memory, and pin down the slot order, the cut at
 * fifty characters and the handling of odd lengths. The file tests write and read through a
 * session context whose data directory is a temporary one. There a failed read must return false
 * and leave the settings already in the context alone.
 */
#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "tests/unit/core/session_stubs.h"

namespace zelko {
namespace {

// The order here is host, port, nick, whereas the record puts the nick second.
SessionSettings Bob() { return {"10.1.2.3", "6667", "bob", "bob", "Bob B"}; }

// Builds a slot by hand, independently of the encoder: a length byte, the text, then zero bytes.
// Five slots make 255 bytes, so each has 51, and "bob" becomes the byte 3, three letters and 47
// zeros. The text may have at most 50 characters, or the slot would grow.
std::string Slot(std::string_view text) {
  std::string slot(kSettingsSlotSize, '\0');
  slot[0] = static_cast<char>(text.size());
  slot.replace(1, text.size(), text);
  return slot;
}

bool operator==(const SessionSettings& a, const SessionSettings& b) {
  return a.serverHost == b.serverHost && a.portText == b.portText && a.ownNick == b.ownNick &&
         a.loginName == b.loginName && a.realName == b.realName;
}

// Slot order: host, nick, port, login, real name.
TEST(SettingsRecordTest, SlotsStandInTheFileOrder) {
  const std::string expected = Slot("10.1.2.3") + Slot("bob") + Slot("6667") + Slot("bob") +
                               Slot("Bob B");
  EXPECT_EQ(EncodeSettingsRecord(Bob()), expected);
  const std::optional<SessionSettings> decoded = DecodeSettingsRecord(expected);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(*decoded == Bob());
}

TEST(SettingsRecordTest, ValuesAreCutToFifty) {
  SessionSettings s = Bob();
  s.realName = std::string(80, 'r');
  const std::string record = EncodeSettingsRecord(s);
  EXPECT_EQ(record.size(), kSettingsRecordSize);
  // Of the 80 characters the first 50 remain, as many as fit behind the length byte.
  EXPECT_EQ(DecodeSettingsRecord(record)->realName, std::string(50, 'r'));
}

TEST(SettingsRecordTest, LengthByteAboveFiftyCountsAsFifty) {
  std::string record = EncodeSettingsRecord(Bob());
  record[0] = 60;
  // Fills bytes 1 to 50, the whole text part of the host slot; byte 51 is already the nick's
  // length.
  record.replace(1, 50, std::string(50, 'h'));
  EXPECT_EQ(DecodeSettingsRecord(record)->serverHost, std::string(50, 'h'));
  // As a signed char this byte is -1, so the length must be taken as unsigned before it is limited
  // to 50.
  record[0] = static_cast<char>(255);
  EXPECT_EQ(DecodeSettingsRecord(record)->serverHost, std::string(50, 'h'));
  // An excessive length in the first slot must not spill into the next one.
  EXPECT_EQ(DecodeSettingsRecord(record)->ownNick, "bob");
}

TEST(SettingsRecordTest, OnlyTheFirst255BytesCount) {
  const std::string record = EncodeSettingsRecord(Bob());
  EXPECT_TRUE(*DecodeSettingsRecord(record + "trailing junk") == Bob());
  // One byte short of a record is refused outright, not decoded in part.
  EXPECT_FALSE(DecodeSettingsRecord(record.substr(0, 254)));
  EXPECT_FALSE(DecodeSettingsRecord(""));
}

// Gives each test a fresh directory and session, with the session's data directory pointed at it.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.context.dataDirectory = dir.path; }
  std::string FilePath() const { return dir.File("ZELKO.INI"); }
  void WriteRaw(const std::string& bytes) const {
    std::ofstream(FilePath(), std::ios::binary) << bytes;
  }

  TempDir dir;
  SessionRig rig;
};

TEST_F(SettingsFileTest, WrittenFileIs255BytesAndReadsBack) {
  rig.context.settings = Bob();
  // A requested nick that differs from the one in the settings must not reach the file; the
  // comparison below expects bob.
  rig.context.RequestedNick = "wanted";
  ASSERT_TRUE(WriteSettingsFile(rig.context));
  EXPECT_EQ(std::filesystem::file_size(FilePath()), 255u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left beside it
  // Emptied so that the values compared below can come from the file alone.
  rig.context.settings = {};
  ASSERT_TRUE(ReadSettingsFile(rig.context));
  EXPECT_TRUE(rig.context.settings == Bob());
}

TEST_F(SettingsFileTest, WritingReplacesAnOldFile) {
  WriteRaw(std::string(1000, 'x'));
  rig.context.settings = Bob();
  ASSERT_TRUE(WriteSettingsFile(rig.context));
  // The old 1000 bytes must not leave a tail behind the new record.
  EXPECT_EQ(std::filesystem::file_size(FilePath()), 255u);
}

TEST_F(SettingsFileTest, MissingOrShortFileMeansFirstStart) {
  rig.context.settings.serverHost = "kept";
  EXPECT_FALSE(ReadSettingsFile(rig.context));
  WriteRaw(EncodeSettingsRecord(Bob()).substr(0, 200));
  EXPECT_FALSE(ReadSettingsFile(rig.context));
  // Neither the missing file nor the 200-byte one may overwrite what the context held.
  EXPECT_EQ(rig.context.settings.serverHost, "kept");
}

// A FIFO under the name would block the start for good: it is not read, the
// first start's questions run and the server window will say why.
TEST_F(SettingsFileTest, ANameThatIsNoRegularFileMeansFirstStartAndIsNamed) {
  ASSERT_EQ(::mkfifo(FilePath().c_str(), 0600), 0);
  EXPECT_FALSE(ReadSettingsFile(rig.context));
  EXPECT_EQ(
      rig.context.pendingServerLines,
      std::vector<std::string>{"[CLIENT] Settings not read: ZELKO.INI is not a regular file"});
  std::filesystem::remove(FilePath());
  // Cleared so that the last check sees only what the second read adds.
  rig.context.pendingServerLines.clear();
  EXPECT_FALSE(ReadSettingsFile(rig.context));  // simply missing: nothing to say
  EXPECT_TRUE(rig.context.pendingServerLines.empty());
}

TEST_F(SettingsFileTest, LongerFileUsesItsFirstRecord) {
  // Bytes past the first 255 are ignored, as in the decoder.
  WriteRaw(EncodeSettingsRecord(Bob()) + std::string(300, '\x7f'));
  ASSERT_TRUE(ReadSettingsFile(rig.context));
  EXPECT_TRUE(rig.context.settings == Bob());
}

TEST_F(SettingsFileTest, UnwritableDirectoryIsReportedAsFalse) {
  rig.context.dataDirectory = dir.path + "/no/such/dir";
  EXPECT_FALSE(WriteSettingsFile(rig.context));
}

}  // namespace
}  // namespace zelko
