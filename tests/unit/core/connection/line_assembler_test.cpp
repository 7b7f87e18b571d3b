/*
 * Feeds byte streams to a LineAssembler in pieces of many sizes and checks the lines that come
 * out. Feed takes raw bytes, Finish ends a line that has no end mark, and NextLine moves the
 * oldest complete line into a ReceiveBuffer as numbered chunks. The helpers turn those chunks back
 * into plain strings, so most tests compare simple lists of lines. The rest look at the chunks
 * themselves, at the count of pending bytes, and at what a reset or a reused buffer leaves behind.
 */
#include "core/connection/line_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

// The whole line as the chunks carry it (continuation marks removed).
std::string Joined(const ReceiveBuffer& buffer) {
  std::string line;
  for (const std::string& chunk : buffer.chunks) {
    // A chunk longer than kChunkText has the continuation mark as its extra byte, so a chunk of
    // 255 bytes adds only its first 254 to the line.
    line += chunk.size() > kChunkText ? chunk.substr(0, kChunkText) : chunk;
  }
  return line;
}

// One buffer serves every line, so chunks left over from a longer line would show up in the next
// one.
Lines Drain(LineAssembler& assembler) {
  Lines lines;
  ReceiveBuffer buffer;
  while (assembler.NextLine(buffer)) lines.push_back(Joined(buffer));
  return lines;
}

// Finish is not called here, so text after the last line end is not returned.
Lines FeedAll(const std::vector<std::string>& pieces) {
  LineAssembler assembler;
  for (const std::string& piece : pieces) assembler.Feed(piece);
  return Drain(assembler);
}

struct FeedCase {
  const char* what;
  std::vector<std::string> pieces;
  Lines lines;
};

TEST(LineAssemblerTest, CrOrLfEndsALine) {
  // In "mixed ends" the final "\n\r" ends "d" and then an empty line, which is dropped, while "e"
  // has no end and stays inside. The NUL case gives the length 5 explicitly, because a string
  // built from the bare literal would stop after "a".
  const FeedCase cases[] = {
      {"CR LF", {"PING :x\r\n"}, {"PING :x"}},
      {"LF alone", {"PING :x\n"}, {"PING :x"}},
      {"CR alone", {"PING :x\r"}, {"PING :x"}},
      {"mixed ends", {"a\rb\nc\r\nd\n\re"}, {"a", "b", "c", "d"}},
      {"empty lines give nothing", {"\r\n\r\n\n\r"}, {}},
      {"split across feeds", {"PI", "NG :", "x\r", "\nPONG\r\n"}, {"PING :x", "PONG"}},
      {"no end yet", {"PING :x"}, {}},
      {"NUL and high bytes kept",
       {std::string("a\0b\xff\x05", 5) + "\n"},
       {std::string("a\0b\xff\x05", 5)}},
  };
  for (const FeedCase& c : cases) {
    EXPECT_EQ(FeedAll(c.pieces), c.lines) << c.what;
  }
}

TEST(LineAssemblerTest, ByteAtATimeEqualsAllAtOnce) {
  const std::string stream = ":a!b@c PRIVMSG #x :hello\r\n" + std::string(3000, 'y') +
                             "\n:srv 001 bob :hi\r\n";
  std::vector<std::string> bytes;
  for (char c : stream) bytes.emplace_back(1, c);
  EXPECT_EQ(FeedAll(bytes), FeedAll({stream}));
  // The 3000-byte line is longer than a buffer holds. Three lines in all show that its dropped
  // part does not come out as a line of its own.
  EXPECT_EQ(FeedAll(bytes).size(), 3u);
}

// Lines taken while more arrive: the held lines move inside the
// assembler's buffer, and every line still comes out whole, in order, with
// the byte count of what is held following.
TEST(LineAssemblerTest, LinesTakenWhileMoreArriveComeOutWhole) {
  LineAssembler assembler;
  std::string stream;
  for (int i = 0; i < 3000; ++i) {
    stream += ":n" + std::to_string(i) + "!u@h PRIVMSG #c :" + std::string(i % 97, 'x') + "\r\n";
  }
  Lines taken;
  ReceiveBuffer buffer;
  std::string whole;
  bool ended = false;
  // Piece sizes run 1, 8, 57, 400, 2801, 4599 and so on, so cuts fall at irregular places in the
  // lines. The position must advance by the old step before the new one is computed, or bytes
  // would be skipped; the added 1 keeps the step from becoming zero.
  for (std::size_t at = 0, step = 1; at < stream.size(); at += step, step = step * 7 % 5003 + 1) {
    assembler.Feed(std::string_view(stream).substr(at, step));
    // Taking at most three lines after each feed lets a backlog build up once the pieces are
    // large. This form of NextLine also hands out the line as one string, which must agree with
    // the chunks.
    for (int k = 0; k < 3 && assembler.NextLine(buffer, whole, ended); ++k) {
      EXPECT_EQ(Joined(buffer), whole);
      taken.push_back(whole);
    }
  }
  std::size_t held = 0;
  Lines rest;
  while (assembler.HasLine()) {
    held = assembler.PendingBytes();
    ASSERT_TRUE(assembler.NextLine(buffer));
    rest.push_back(Joined(buffer));
    // The count covers the text without its line end, so taking a line lowers it by exactly the
    // line's length.
    EXPECT_EQ(held - assembler.PendingBytes(), rest.back().size());
  }
  EXPECT_EQ(assembler.PendingBytes(), 0u);
  taken.insert(taken.end(), rest.begin(), rest.end());
  EXPECT_EQ(taken, FeedAll({stream}));
  EXPECT_EQ(taken.size(), 3000u);
}

struct ChunkCase {
  std::size_t length;
  std::vector<std::size_t> chunkSizes;  // with the mark where the line goes on
};

TEST(LineAssemblerTest, LongLinesFillChunksOf254WithAMark) {
  // 254 bytes fit one chunk without a mark, 255 become 254 plus the mark and then 1, and 2540 fill
  // ten chunks of which the last has no mark.
  const ChunkCase cases[] = {
      {254, {254}},
      {255, {255, 1}},
      {300, {255, 46}},
      {2540, {255, 255, 255, 255, 255, 255, 255, 255, 255, 254}},
  };
  for (const ChunkCase& c : cases) {
    LineAssembler assembler;
    std::string line;
    for (std::size_t i = 0; i < c.length; ++i) line += static_cast<char>('a' + i % 26);
    assembler.Feed(line + "\r\n");
    ReceiveBuffer buffer;
    ASSERT_TRUE(assembler.NextLine(buffer));
    // Chunks are numbered from 1. Those beyond the case's list must be empty, hence the expected
    // size 0.
    for (int n = 1; n <= kChunkCount; ++n) {
      const std::size_t expected = n <= static_cast<int>(c.chunkSizes.size()) ? c.chunkSizes[n - 1]
                                                                              : 0;
      EXPECT_EQ(buffer.Chunk(n).size(), expected) << c.length << " chunk " << n;
      const bool marked = expected == kChunkText + 1;
      EXPECT_EQ(!buffer.Chunk(n).empty() && buffer.Chunk(n).back() == kContinuationMark, marked);
    }
    EXPECT_EQ(Joined(buffer), line);
  }
}

// 10 KB in one line: the first 2,540 bytes are kept, the rest up to the line
// end vanishes, and the next line is whole.
TEST(LineAssemblerTest, OverlongLineKeepsItsStartAndDropsTheRest) {
  const std::string head(2540, 'h');
  const std::string tail(10'000 - 2540, 't');
  // With pieces of 100 the limit of 2540 falls inside a piece, and 20,000 delivers the whole
  // stream in a single feed.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{100}, std::size_t{20'000}}) {
    const std::string stream = head + tail + "\r\nPING :x\r\n";
    LineAssembler assembler;
    for (std::size_t at = 0; at < stream.size(); at += piece)
      assembler.Feed(stream.substr(at, piece));
    EXPECT_EQ(Drain(assembler), (Lines{head, "PING :x"})) << "pieces of " << piece;
  }
}

// A cut at 2,540 bytes that falls inside a UTF-8 character moves back to
// the character's start, whether the line comes whole or a byte at a time,
// with or without tags; bytes of 8-bit text are characters of their own.
TEST(LineAssemblerTest, OverlongLineIsCutAtAWholeCharacter) {
  const auto repeat = [](std::string_view unit, std::size_t count) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += unit;
    return text;
  };
  struct CutCase {
    const char* what;
    std::string line;
    std::size_t kept;  // bytes of the line's text left
  };
  // The limit is rounded down to whole characters: 846 * 3 = 2538, since the next euro sign would
  // end at 2541; 1 + 1269 * 2 = 2539; 1 + 634 * 4 = 2537. A row of E9 bytes has no continuation
  // bytes, so nothing moves the cut back.
  const CutCase cases[] = {
      {"900 euro signs: 846 whole", repeat("\xE2\x82\xAC", 900), 2538},
      {"two-byte characters: the cut falls between two", repeat("\xC3\xA9", 1300), 2540},
      {"one byte in, a two-byte character", "x" + repeat("\xC3\xA9", 1300), 2539},
      {"four-byte characters", repeat("\xF0\x9F\x98\x80", 700), 2540},
      {"four-byte characters, one byte in", "x" + repeat("\xF0\x9F\x98\x80", 700), 2537},
      {"8-bit text is cut at the byte", repeat("\xE9", 3000), 2540},
  };
  for (const CutCase& c : cases) {
    // The expected line has no tags and the same length in both rounds, so tags do not use up any
    // of the 2540 bytes.
    for (const std::string tags : {"", "@time=2027-01-03T10:00:00.000Z "}) {
      for (const std::size_t piece : {std::size_t{1}, std::size_t{20'000}}) {
        const std::string stream = tags + c.line + "\r\nPING :x\r\n";
        LineAssembler assembler;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
          assembler.Feed(stream.substr(at, piece));
        }
        EXPECT_EQ(Drain(assembler), (Lines{c.line.substr(0, c.kept), "PING :x"}))
            << c.what << " " << tags << " pieces of " << piece;
      }
    }
  }
}

TEST(LineAssemblerTest, FinishCompletesTheUnterminatedLine) {
  LineAssembler assembler;
  assembler.Feed("ERROR :Closing\r\n:srv NOTICE bob :cut sh");
  assembler.Finish();
  assembler.Finish();  // nothing more to complete
  EXPECT_EQ(Drain(assembler), (Lines{"ERROR :Closing", ":srv NOTICE bob :cut sh"}));
}

TEST(LineAssemblerTest, PendingBytesCountsCompleteLinesOnly) {
  LineAssembler assembler;
  assembler.Feed("abc\r\ndefg\npartial");
  // "abc" and "defg" make 7; the line ends and the unfinished "partial" are not counted.
  EXPECT_EQ(assembler.PendingBytes(), 7u);
  ReceiveBuffer buffer;
  ASSERT_TRUE(assembler.NextLine(buffer));
  EXPECT_EQ(assembler.PendingBytes(), 4u);
  assembler.Reset();
  EXPECT_EQ(assembler.PendingBytes(), 0u);
  EXPECT_FALSE(assembler.HasLine());
  // Had the partial text survived, this line end would complete it and HasLine would be true.
  assembler.Feed("\n");  // the partial line went with the reset
  EXPECT_FALSE(assembler.HasLine());
}

TEST(LineAssemblerTest, ReusedBufferHoldsOnlyTheNewLine) {
  LineAssembler assembler;
  // 600 bytes fill three chunks (254, 254 and 92), so the short line has to empty chunks 2 and 3.
  assembler.Feed(std::string(600, 'a') + "\nshort\n");
  ReceiveBuffer buffer;
  ASSERT_TRUE(assembler.NextLine(buffer));
  ASSERT_TRUE(assembler.NextLine(buffer));
  EXPECT_EQ(buffer.Chunk(1), "short");
  EXPECT_TRUE(buffer.Chunk(2).empty());
  EXPECT_TRUE(buffer.Chunk(3).empty());
}

}  // namespace
}  // namespace zelko
