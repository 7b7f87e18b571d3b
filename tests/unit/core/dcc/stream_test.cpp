// The byte streams of DCC once connected: chat lines, and the two ends of a
// file transfer with their acknowledgements.
#include <gtest/gtest.h>

#include "core/dcc/chat_stream.h"
#include "core/dcc/transfer_stream.h"
#include "protocol/dcc_ack.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_files.h"
#include "tests/support/memory_transport.h"

namespace zelko {
namespace {

// The string is built from a pointer and a length because an acknowledgement may hold zero bytes,
// which would end a plain C string early. Counts above 32 bits keep only their low part: 2^32 + 2
// gives the same four bytes as 2.
std::string Ack(std::uint64_t n) {
  const auto a = EncodeDccAck(n);
  return std::string(a.data(), a.size());
}

// A file of any size whose byte at position p is p % 251, read from anywhere.
class PatternReader final : public FileReader {
 public:
  // Because 251 does not divide a power of two, data taken from the wrong block rarely looks
  // right: position 0 holds 0, but position 256 holds 5. Nothing is stored, so a file of over 4
  // GiB costs no memory.
  explicit PatternReader(std::uint64_t size) : size_(size) {}
  std::optional<std::size_t> Read(char* buffer, std::size_t capacity) override {
    // The minimum is taken in 64 bits before narrowing, so a remainder above 4 GiB is not cut
    // first. The subtraction relies on at_ not being past size_. At the end of the file n is 0,
    // which is returned as a count and not as a failure.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size_ - at_));
    for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>((at_ + i) % 251);
    at_ += n;
    return n;
  }
  // A position equal to the size is accepted; the next Read then gives 0 bytes.
  bool Seek(std::uint64_t position) override {
    at_ = position;
    return position <= size_;
  }
  std::uint64_t Size() const override { return size_; }

 private:
  std::uint64_t size_, at_ = 0;
};

// The expected bytes come from the same formula as PatternReader, but from an absolute 64-bit
// position, so a test can check any stretch without reading through a file.
std::string Pattern(std::uint64_t from, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s += static_cast<char>((from + i) % 251);
  return s;
}

// The test and the transport share the peer, so the test can still feed incoming, change room and
// read written after the transport has been moved into a stream. Deadline is worked out from the
// clock at each call and so follows every Advance.
struct Pair {
  std::shared_ptr<MemoryPeer> peer = std::make_shared<MemoryPeer>();
  FakeClock clock;
  Clock::TimePoint Deadline() const { return clock.now + std::chrono::milliseconds(4); }
};

TEST(DccChatStream, LinesBothWays) {
  Pair p;
  DccChatStream chat(std::make_unique<MemoryTransport>(p.peer));
  // The blocks do not match the lines: "how " and "are you" must be joined, and "last" opens the
  // overlong line. That line is kMaxDccChatLine + 14 characters, so 14 are dropped, and "ok"
  // proves that reading picks up again after its newline.
  p.peer->incoming = {"hello\r\nhow ", "are you\nlast",
                      std::string(kMaxDccChatLine + 10, 'x') + "\nok\n"};
  std::vector<std::string> lines;
  EXPECT_TRUE(chat.Pump(lines, 100));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "hello");
  EXPECT_EQ(lines[1], "how are you");
  EXPECT_EQ(lines[2].size(), kMaxDccChatLine);  // cut, the rest of it dropped
  EXPECT_EQ(lines[3], "ok");
  // The length 7 keeps the text going past its zero byte. CR, LF and NUL are taken out, so one
  // call cannot send more than one line.
  EXPECT_TRUE(chat.SendLine(std::string("a\r\nb\0cd", 7)));
  EXPECT_EQ(p.peer->written, "abcd\n");
  // What was on its way when the peer went is still given.
  p.peer->incoming = {"bye"};
  p.peer->closed = true;
  lines.clear();
  // "bye" has no newline: the close ends the line. Pump returns false for the closed peer and
  // still fills lines, so a caller must handle the lines before acting on the result.
  EXPECT_FALSE(chat.Pump(lines, 100));
  EXPECT_EQ(lines, std::vector<std::string>{"bye"});
}

TEST(DccChatStream, WaitsForRoomAndBoundsItsBacklog) {
  Pair p;
  p.peer->room = 3;
  DccChatStream chat(std::make_unique<MemoryTransport>(p.peer));
  EXPECT_TRUE(chat.SendLine("hello"));
  // With room for 3 bytes, "lo" and the newline stay in the backlog, and SendLine still succeeds.
  // The next Pump sends them, even though nothing has come in.
  EXPECT_EQ(p.peer->written, "hel");
  p.peer->room = 100;
  std::vector<std::string> lines;
  chat.Pump(lines, 10);
  EXPECT_EQ(p.peer->written, "hello\n");
  p.peer->room = 0;
  // With no room at all everything stays queued. The first line leaves less than 10 bytes below
  // the limit, so 20 more are refused.
  EXPECT_TRUE(chat.SendLine(std::string(kMaxDccChatBacklog - 10, 'x')));
  EXPECT_FALSE(chat.SendLine(std::string(20, 'y')));
}

struct ReceiveCase {
  const char* label;
  std::uint64_t size;
  std::vector<std::string> blocks;  // what the sender sends, in order
  bool closes;
  std::size_t disk;
  TransferStatus status;
  std::size_t kept;  // bytes in the file at the end
};

TEST(DccReceiver, StoresWhatWasOfferedAndNoMore) {
  // Stands for a disk that never fills, so only the "disk full" case meets a limit.
  const std::size_t big = std::numeric_limits<std::size_t>::max();
  const ReceiveCase cases[] = {
      {"whole", 10, {"01234", "56789"}, false, big, TransferStatus::Done, 10},
      {"empty file", 0, {}, false, big, TransferStatus::Done, 0},
      {"more in the last block", 10, {"0123456789abcde"}, false, big, TransferStatus::Oversent, 10},
      {"more after the end", 10, {"0123456789", "x"}, false, big, TransferStatus::Oversent, 10},
      {"closed early", 10, {"0123"}, true, big, TransferStatus::PeerClosed, 4},
      {"disk full", 10, {"0123456789"}, false, 6, TransferStatus::DiskFull, 6},
  };
  for (const ReceiveCase& c : cases) {
    SCOPED_TRACE(c.label);
    Pair p;
    MemoryFileStore store;
    store.diskSize = c.disk;
    std::string error;
    DccReceiver receiver(std::make_unique<MemoryTransport>(p.peer), store.CreateNew("f", error), 0,
                         c.size);
    // All blocks are queued before the first Pump. In "more after the end" the tenth byte
    // completes the file, yet the waiting "x" must still turn the result into Oversent.
    for (const std::string& b : c.blocks) p.peer->incoming.push_back(b);
    p.peer->closed = c.closes;
    TransferStatus status = TransferStatus::Running;
    // Five rounds are a bound: a receiver that never finishes fails the status check instead of
    // hanging the test.
    for (int i = 0; i < 5 && status == TransferStatus::Running; ++i) {
      status = receiver.Pump(p.clock, p.Deadline());
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(store.files["f"].size(), c.kept);
    EXPECT_EQ(store.files["f"], std::string("0123456789").substr(0, c.kept));
    // Only the last four bytes are compared, since earlier acknowledgements may come before them.
    // The empty file is left out because nothing need be written for it, and substr would throw on
    // a start that wrapped below zero.
    if (c.status == TransferStatus::Done && c.size > 0) {
      EXPECT_EQ(p.peer->written.substr(p.peer->written.size() - 4), Ack(c.size));
    }
  }
}

TEST(DccReceiver, AcknowledgesTheLow32BitsBeyond4GiB) {
  Pair p;
  MemoryFileStore store;
  std::string error;
  // The transfer starts 2 bytes below 2^32 and ends 2 above it, so "ab" reaches the boundary and
  // "cd" crosses it. Received counts from the start of the whole file, not from the resume point.
  const std::uint64_t start = (std::uint64_t{1} << 32) - 2;
  DccReceiver receiver(std::make_unique<MemoryTransport>(p.peer), store.CreateNew("f", error),
                       start, start + 4);
  p.peer->incoming = {"ab", "cd"};
  EXPECT_EQ(receiver.Pump(p.clock, p.Deadline()), TransferStatus::Done);
  EXPECT_EQ(receiver.Received(), start + 4);
  EXPECT_EQ(p.peer->written, Ack(start + 4));  // one acknowledgement for what one tick read
  EXPECT_EQ(Ack(start + 4), std::string("\0\0\0\2", 4));
}

TEST(DccSender, SendsAheadOfTheAcknowledgements) {
  Pair p;
  // The 5 extra bytes make the last block a short one.
  const std::uint64_t size = 3 * kDccBlock + 5;
  DccSender sender(std::make_unique<MemoryTransport>(p.peer), std::make_unique<PatternReader>(size),
                   0, size);
  // Everything goes before any acknowledgement has come.
  EXPECT_EQ(sender.Pump(p.clock, p.Deadline()), TransferStatus::Running);
  EXPECT_EQ(p.peer->written, Pattern(0, size));
  // One whole acknowledgement and half of the next arrive together. The two spare bytes must be
  // held back, not read as a count, so Acknowledged stays at one block.
  p.peer->incoming = {Ack(kDccBlock) + Ack(size).substr(0, 2)};
  EXPECT_EQ(sender.Pump(p.clock, p.Deadline()), TransferStatus::Running);
  EXPECT_EQ(sender.Acknowledged(), kDccBlock);
  p.peer->incoming = {Ack(size).substr(2)};  // the rest of a split acknowledgement
  EXPECT_EQ(sender.Pump(p.clock, p.Deadline()), TransferStatus::Done);
}

TEST(DccSender, ResumesAcross4GiBAndStopsAtASmallSocket) {
  Pair p;
  // The pattern tells a 64-bit position from a cut one: the byte at 2^32 is 123, while a position
  // wrapped to 0 would give 0. Six bytes lie before the boundary and six after.
  const std::uint64_t start = (std::uint64_t{1} << 32) - 6;
  const std::uint64_t size = start + 12;
  p.peer->room = 5;
  DccSender sender(std::make_unique<MemoryTransport>(p.peer), std::make_unique<PatternReader>(size),
                   start, size);
  EXPECT_EQ(sender.Pump(p.clock, p.Deadline()), TransferStatus::Running);
  EXPECT_EQ(p.peer->written, Pattern(start, 5));  // no more than the socket took, never blocking
  p.peer->room = 100;
  EXPECT_EQ(sender.Pump(p.clock, p.Deadline()), TransferStatus::Running);
  EXPECT_EQ(p.peer->written, Pattern(start, 12));
  p.peer->incoming = {Ack(size)};  // the low 32 bits: 6
  EXPECT_EQ(sender.Pump(p.clock, p.Deadline()), TransferStatus::Done);
  // The sender must widen the received 6 back to 2^32 + 6; taken as it stands, it would lie below
  // the resume point.
  EXPECT_EQ(sender.Acknowledged(), size);
}

TEST(DccSender, EndsAsThePeerAndTheFileAllow) {
  // In the second case all 100 bytes go out, but without an acknowledgement the sender cannot call
  // the transfer Done. In the third the reader gives 0 bytes after 50, short of the 100 offered.
  const struct {
    const char* label;
    std::uint64_t fileSize, offered;
    std::size_t room;
    TransferStatus status;
  } cases[] = {
      {"peer goes before the end", 100, 100, 40, TransferStatus::PeerClosed},
      {"peer goes after the end, unacknowledged", 100, 100, 1000, TransferStatus::PeerClosed},
      {"file shorter than offered", 50, 100, 1000, TransferStatus::FileFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Pair p;
    p.peer->room = c.room;
    DccSender sender(std::make_unique<MemoryTransport>(p.peer),
                     std::make_unique<PatternReader>(c.fileSize), 0, c.offered);
    TransferStatus status = sender.Pump(p.clock, p.Deadline());
    p.peer->closed = true;
    // A final status from the first Pump is kept; only a transfer still running is pumped again to
    // notice the close.
    if (status == TransferStatus::Running) status = sender.Pump(p.clock, p.Deadline());
    EXPECT_EQ(status, c.status);
  }
}

// A file that has not written what it was given yet, as a throttled disk.
class BehindWriter final : public FileWriter {
 public:
  // Write takes everything and only counts it, so pending grows until the test sets it by hand.
  FileWriteStatus Write(std::string_view bytes) override {
    pending += bytes.size();
    return FileWriteStatus::Ok;
  }
  std::uint64_t Size() const override { return 0; }
  std::size_t Pending() const override { return pending; }
  std::size_t pending = 0;
};

// When bytes last moved: what tells a peer that stopped from one that is slow.
TEST(DccSender, TellsWhenBytesLastMoved) {
  Pair p;
  p.peer->room = 10;
  DccSender sender(std::make_unique<MemoryTransport>(p.peer), std::make_unique<PatternReader>(20),
                   0, 20);
  // Each step advances 50 seconds, so MovedAt names the step that last moved bytes: 100 for the
  // rest of the file, 200 for the acknowledgement.
  const Clock::TimePoint start = p.clock.now;
  sender.Pump(p.clock, p.Deadline());
  EXPECT_EQ(sender.MovedAt(), start);
  // The receiver reads nothing and acknowledges nothing: nothing moves.
  p.peer->room = 0;
  p.clock.Advance(std::chrono::seconds(50));
  EXPECT_EQ(sender.Pump(p.clock, p.Deadline()), TransferStatus::Running);
  EXPECT_EQ(sender.MovedAt(), start);
  // It reads: the rest goes out.
  p.peer->room = 100;
  p.clock.Advance(std::chrono::seconds(50));
  sender.Pump(p.clock, p.Deadline());
  EXPECT_EQ(sender.Sent(), 20u);
  EXPECT_EQ(sender.MovedAt(), start + std::chrono::seconds(100));
  // Everything is out; only an acknowledgement moves it now.
  p.clock.Advance(std::chrono::seconds(50));
  sender.Pump(p.clock, p.Deadline());
  EXPECT_EQ(sender.MovedAt(), start + std::chrono::seconds(100));
  // Half of the 20 bytes are acknowledged: enough to count as movement, not enough to finish.
  p.peer->incoming = {Ack(10)};
  p.clock.Advance(std::chrono::seconds(50));
  EXPECT_EQ(sender.Pump(p.clock, p.Deadline()), TransferStatus::Running);
  EXPECT_EQ(sender.Acknowledged(), 10u);
  EXPECT_EQ(sender.MovedAt(), start + std::chrono::seconds(200));
}

TEST(DccReceiver, TellsWhenBytesLastMoved) {
  Pair p;
  auto file = std::make_unique<BehindWriter>();
  // The receiver takes ownership of the file; this pointer lets the test change pending while the
  // transfer runs.
  BehindWriter* disk = file.get();
  DccReceiver receiver(std::make_unique<MemoryTransport>(p.peer), std::move(file), 0, 20);
  const Clock::TimePoint start = p.clock.now;
  p.peer->incoming = {"0123456789"};
  receiver.Pump(p.clock, p.Deadline());
  EXPECT_EQ(receiver.MovedAt(), start);
  // The sender sends nothing more.
  p.clock.Advance(std::chrono::seconds(50));
  EXPECT_EQ(receiver.Pump(p.clock, p.Deadline()), TransferStatus::Running);
  EXPECT_EQ(receiver.MovedAt(), start);
  // More comes.
  p.peer->incoming = {"abc"};
  p.clock.Advance(std::chrono::seconds(50));
  receiver.Pump(p.clock, p.Deadline());
  EXPECT_EQ(receiver.Received(), 13u);
  EXPECT_EQ(receiver.MovedAt(), start + std::chrono::seconds(100));
  // Its own file holds it back: it does not read, and does not count the
  // time against the sender.
  disk->pending = kDccMaxPendingWrite + 1;
  p.peer->incoming = {"def"};
  p.clock.Advance(std::chrono::seconds(50));
  receiver.Pump(p.clock, p.Deadline());
  EXPECT_EQ(receiver.Received(), 13u);
  EXPECT_EQ(receiver.MovedAt(), start + std::chrono::seconds(150));
  // Everything is here and the file is still writing it: the same.
  disk->pending = 0;
  p.clock.Advance(std::chrono::seconds(50));
  // This replaces the queue, unread "def" included, so exactly 7 bytes arrive and 13 becomes 20.
  p.peer->incoming = {"defghij"};
  receiver.Pump(p.clock, p.Deadline());
  EXPECT_EQ(receiver.Received(), 20u);
  // All 20 bytes have been received, but a single byte still pending keeps the status at Running.
  disk->pending = 1;
  p.clock.Advance(std::chrono::seconds(50));
  EXPECT_EQ(receiver.Pump(p.clock, p.Deadline()), TransferStatus::Running);
  EXPECT_EQ(receiver.MovedAt(), start + std::chrono::seconds(250));
}

}  // namespace
}  // namespace zelko
