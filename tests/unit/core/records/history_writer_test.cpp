/*
 * Checks that a history writer stores the batches handed to it, and what it tells when the file
 * underneath is deleted, blocked, full, damaged or shared. A test fills a batch, hands it over
 * with Add, waits with Flush, then reads the notes and counts the stored lines through a separate
 * read connection. Flush comes before both looks, as it is what makes the outcome of an Add
 * certain. It also returns true while storing is paused, so the notes and the count, not Flush,
 * show whether lines reached the file.
 */
#include "core/records/history_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/records/history_store.h"
#include "tests/support/cramped_folder.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;

// The longest a Flush may take, ten seconds; a false return fails the test.
constexpr milliseconds kWait{10000};

// `count` lines of a window on "Net"; `from` numbers the first.
HistoryBatch Lines(std::string_view window, int count, std::size_t length = 40, int from = 0) {
  HistoryBatch lines;
  lines.network = "Net";
  for (int i = from; i < from + count; ++i) {
    const std::string text = "line " + std::to_string(i) + " " + std::string(length, 'x');
    lines.Add(HistoryLineView{window, "", text, "", 1000 + i});
  }
  return lines;
}

// A store that cannot be opened counts as 0 lines, so the caller's comparison fails with a number.
// The limit of a million is far above what a test here stores.
std::size_t Stored(const std::string& path, std::string_view window) {
  HistoryStore store;
  if (store.Open(path, HistoryStore::Mode::Read).error) return 0;
  SqlError error;
  return store.Backlog("Net", window, 1'000'000, 0, error).size();
}

// Keeps the order and drops nothing, so comparing with a list of one kind also proves that no
// other note came.
std::vector<HistoryNote::Kind> Kinds(const std::vector<HistoryNote>& notes) {
  std::vector<HistoryNote::Kind> kinds;
  for (const HistoryNote& note : notes) kinds.push_back(note.kind);
  return kinds;
}

// A store deleted while in use is made again, and one replaced by a folder
// pauses storing; no line handed over is lost either way.
TEST(HistoryWriterTest, StoreDeletedOrReplacedByAFolderLosesNoLine) {
  TempDir dir;
  const std::string path = dir.File("history.db");
  HistoryWriter writer(path);
  auto first = Lines("#a", 10);
  writer.Add(first);
  // Without this wait the store might not be on disk yet, and there would be nothing to delete.
  ASSERT_TRUE(writer.Flush(kWait));
  // SQLite keeps the -wal and -shm files beside the database, so all three have to go. Removing a
  // file that is not there is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  auto second = Lines("#b", 10);
  writer.Add(second);
  ASSERT_TRUE(writer.Flush(kWait));
  EXPECT_EQ(Kinds(writer.TakeNotes()), std::vector{HistoryNote::MadeAgain});
  EXPECT_EQ(Stored(path, "#b"), 10u);

  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  // A folder under the store's name keeps the writer from making the file again, unlike the plain
  // deletion above.
  std::filesystem::create_directory(path);
  auto third = Lines("#c", 10);
  writer.Add(third);
  ASSERT_TRUE(writer.Flush(kWait));
  const std::vector<HistoryNote> paused = writer.TakeNotes();
  ASSERT_EQ(Kinds(paused), std::vector{HistoryNote::Paused});
  EXPECT_EQ(HistoryNoteText(paused[0]),
            "[CLIENT] History paused: cannot write " + path +
                ": it is a folder (the lines wait and are tried again)");
  // This removes a folder only when it is empty, so it also relies on the writer having put
  // nothing inside.
  std::filesystem::remove(path);
  ASSERT_TRUE(writer.Flush(kWait));  // a flush tries again at once
  EXPECT_EQ(Kinds(writer.TakeNotes()), std::vector{HistoryNote::Resumed});
  EXPECT_EQ(Stored(path, "#c"), 10u);
}

// A full disk pauses storing with one note; with room again every waiting
// line is stored.
TEST(HistoryWriterTest, FullDiskPausesOnceAndLosesNothing) {
  TempDir dir;
  const std::string folder = dir.File("disk");
  std::filesystem::create_directory(folder);
  // The steps report by number instead of by ASSERT: each return code belongs to one check, and 0
  // means that all of them held.
  const int code = RunInCrampedFolder(folder, Cramped::FullDisk, 1 << 20, [&] {
    const std::string path = folder + "/history.db";
    {
      std::ofstream filler(folder + "/filler", std::ios::binary);
      const std::string block(4096, 'f');
      // 200 blocks of 4096 bytes are 819200 of the 1048576, which leaves 229376 for the store.
      for (int i = 0; i < 200; ++i) filler << block;  // most of the disk
    }
    HistoryWriter writer(path);
    int added = 0;
    std::vector<HistoryNote> notes;
    // A round hands over 500 lines of more than 200 characters, over 100000 bytes, so the room
    // left is gone after a few rounds. The limit of 40 only ends the loop if no note ever comes;
    // the empty list then fails as code 2.
    for (int round = 0; round < 40 && notes.empty(); ++round) {
      auto lines = Lines("#full", 500, 200, added);
      added += 500;
      writer.Add(lines);
      if (!writer.Flush(kWait)) return 1;
      notes = writer.TakeNotes();
    }
    if (Kinds(notes) != std::vector{HistoryNote::Paused}) return 2;
    auto more = Lines("#more", 5);
    writer.Add(more);
    if (!writer.Flush(kWait) || !writer.TakeNotes().empty()) return 3;  // told once
    std::filesystem::remove(folder + "/filler");
    if (!writer.Flush(kWait)) return 4;
    if (Kinds(writer.TakeNotes()) != std::vector{HistoryNote::Resumed}) return 5;
    // `added` includes the batch that met the full disk, so this count shows that it waited and
    // was stored later.
    if (Stored(path, "#full") != static_cast<std::size_t>(added)) return 6;
    return Stored(path, "#more") == 5u ? 0 : 7;
  });
  EXPECT_EQ(code, 0) << "with " << CrampedHow();
}

TEST(HistoryWriterTest, ReadOnlyFolderPausesStoring) {
  TempDir dir;
  const std::string folder = dir.File("ro");
  std::filesystem::create_directory(folder);
  const int code = RunInCrampedFolder(folder, Cramped::ReadOnly, 16384, [&] {
    HistoryWriter writer(folder + "/history.db");
    auto lines = Lines("#ro", 3);
    writer.Add(lines);
    if (!writer.Flush(kWait)) return 1;
    const std::vector<HistoryNote> notes = writer.TakeNotes();
    // The wording of the reason is left open; it only has to be there.
    return Kinds(notes) == std::vector{HistoryNote::Paused} && !notes[0].reason.empty() ? 0 : 2;
  });
  EXPECT_EQ(code, 0) << "with " << CrampedHow();
}

// A batch handed over comes back empty, whether new or one stored before
// and given back to be filled again; what is filled into it is stored as
// it was written.
TEST(HistoryWriterTest, ABatchFilledAgainHoldsOnlyItsNewLines) {
  TempDir dir;
  const std::string path = dir.File("history.db");
  HistoryWriter writer(path);
  HistoryBatch batch;
  std::vector<std::string> written;
  for (int round = 0; round < 4; ++round) {
    // Set again in each round, because Add hands the batch back with its network emptied too.
    batch.network = "Net";
    for (int i = 0; i < 3; ++i) {
      // The dots shrink from 30 to 20, 10 and 0, so each round's lines are shorter than the last
      // and any text left over from an earlier filling would show. The times run on from 1000 to
      // 1011, which keeps the backlog in the order of writing.
      written.push_back("round " + std::to_string(round) + std::string(10 * (3 - round), '.') +
                        " line " + std::to_string(i));
      batch.Add(HistoryLineView{"#a", "n", written.back(), "", 1000 + round * 3 + i});
    }
    writer.Add(batch);
    EXPECT_TRUE(batch.Empty() && batch.network.empty()) << round;
    ASSERT_TRUE(writer.Flush(kWait));
  }
  HistoryStore store;
  ASSERT_FALSE(store.Open(path, HistoryStore::Mode::Read).error);
  SqlError error;
  std::vector<std::string> stored;
  for (const HistoryLine& line : store.Backlog("Net", "#a", 100, 0, error)) {
    stored.push_back(line.text);
  }
  EXPECT_EQ(stored, written);
}

// Two clients on one folder: both store, neither loses a line.
TEST(HistoryWriterTest, TwoWritersOnOneStoreBothStoreEverything) {
  TempDir dir;
  const std::string path = dir.File("history.db");
  {
    // Both writers live in one process, and neither gets a Shared note; the next test shows that
    // note between two processes.
    HistoryWriter one(path), two(path);
    // Nothing is flushed between rounds, so both writers have work at the same time. 20 rounds of
    // 50 lines give the 1000 counted below.
    for (int round = 0; round < 20; ++round) {
      auto a = Lines("#one", 50, 40, round * 50);
      auto b = Lines("#two", 50, 40, round * 50);
      one.Add(a);
      two.Add(b);
    }
    ASSERT_TRUE(one.Flush(kWait));
    ASSERT_TRUE(two.Flush(kWait));
    EXPECT_TRUE(one.TakeNotes().empty());
    EXPECT_TRUE(two.TakeNotes().empty());
  }
  EXPECT_EQ(Stored(path, "#one"), 1000u);
  EXPECT_EQ(Stored(path, "#two"), 1000u);
}

// Two clients (processes) on one folder: each is told that the other
// writes the store too, once, and neither loses a line.
TEST(HistoryWriterTest, TwoClientsOnOneStoreAreEachToldAndKeepTheirLines) {
  TempDir dir;
  const std::string path = dir.File("history.db");
  // The child says on `ready` that it has stored alone; the parent says on `go` that it has stored
  // too. The two blocking reads fix the order, and with it which Flush must bring the note.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();  // before any thread of this process
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The inner block destroys the child's writer before _exit, which runs no destructors and
    // keeps the child out of the remaining tests. A later failure replaces an earlier code.
    int code = 0;
    {
      HistoryWriter two(path);
      auto first = Lines("#two", 10);
      two.Add(first);
      if (!two.Flush(kWait) || !two.TakeNotes().empty()) code = 1;  // alone so far
      char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) code = 2;
      auto second = Lines("#two", 10, 40, 10);
      two.Add(second);
      if (!two.Flush(kWait) || Kinds(two.TakeNotes()) != std::vector{HistoryNote::Shared}) code = 3;
    }
    ::_exit(code);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  {
    HistoryWriter one(path);
    for (int round = 0; round < 2; ++round) {
      auto lines = Lines("#one", 10, 40, round * 10);
      one.Add(lines);
      ASSERT_TRUE(one.Flush(kWait));
      const std::vector<HistoryNote> notes = one.TakeNotes();
      if (round == 0) {
        ASSERT_EQ(Kinds(notes), std::vector{HistoryNote::Shared});
        EXPECT_EQ(HistoryNoteText(notes[0]), "[CLIENT] History: another client writes " + path +
                                                 " too; both keep their lines");
      } else {
        EXPECT_TRUE(notes.empty()) << "told once";
      }
    }
    // Sent and waited for while `one` is still alive, so the child's second batch meets another
    // client that has the store in use.
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other client was told too, and stored its lines";
  }
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  EXPECT_EQ(Stored(path, "#one"), 20u);
  EXPECT_EQ(Stored(path, "#two"), 20u);
}

// A damaged store found at the start is moved aside, and said so.
TEST(HistoryWriterTest, DamagedStoreIsMovedAsideAndTold) {
  TempDir dir;
  const std::string path = dir.File("history.db");
  // 8192 equal bytes hold no SQLite header, so this cannot be opened as a store. The same bytes
  // are looked for later in the file moved aside, which shows it was kept unchanged.
  WriteBytes(path, std::string(8192, '\x13'));
  HistoryWriter writer(path);
  auto lines = Lines("#new", 2);
  writer.Add(lines);
  ASSERT_TRUE(writer.Flush(kWait));
  const std::vector<HistoryNote> notes = writer.TakeNotes();
  ASSERT_EQ(Kinds(notes), std::vector{HistoryNote::MovedAside});
  EXPECT_TRUE(notes[0].path.starts_with(path + ".broken-"));
  EXPECT_EQ(ReadBytes(notes[0].path), std::string(8192, '\x13'));
  EXPECT_EQ(Stored(path, "#new"), 2u);
}

}  // namespace
}  // namespace zelko
