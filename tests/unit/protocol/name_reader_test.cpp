#include "protocol/name_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/server_line.h"

namespace zelko {
namespace {

DisplayTexts Texts(std::vector<std::string> texts) {
  DisplayTexts display;
  for (std::size_t i = 0; i < texts.size(); ++i) display[i] = texts[i];
  return display;
}

// Every name the word reader gives, as the names loop reads them.
std::vector<std::string> ReadAllNames(DisplayTexts display) {
  std::vector<std::string> names;
  for (int guard = 0; !display[0].empty() && guard < 1000; ++guard) {
    names.push_back(PeekName(display));
    DropName(display);
  }
  return names;
}

TEST(NameReader, ReadsWordsWithTheirEndingSpaceAndAcrossContinuationMarks) {
  const std::string mark(1, kContinuationMark);
  struct Row {
    std::vector<std::string> texts;
    std::vector<std::string> names;
  };
  const std::vector<Row> rows = {
      {{"@alice +bob carol"}, {"@alice ", "+bob ", "carol"}},
      {{"x"}, {"x"}},
      {{" a"}, {" ", "a"}},  // a leading space is a word of its own
      {{"a  b"}, {"a ", " ", "b"}},
      {{"bob al" + mark, "ice carl"}, {"bob ", "alice", "carl"}},  // joined at the mark
      {{"bob " + mark, "carl dave"}, {"bob ", "carl", "dave"}},    // the mark right after a space
      {{"only" + mark, ""}, {"only"}},
      {{"a", "", "b"}, {"a", "b"}},  // empty texts between are skipped
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ReadAllNames(Texts(row.texts)), row.names) << row.texts[0];
  }
  // A continuation mark in the last text has no text to go on in: dropped.
  DisplayTexts full;
  full.fill("x");
  full[9] = "last" + mark;
  std::vector<std::string> names = ReadAllNames(full);
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.back(), "last");
}

std::vector<std::string> ReadWithCursor(const DisplayTexts& display) {
  std::vector<std::string> names;
  NameCursor cursor(display);
  std::string name;
  for (int guard = 0; cursor.Next(name) && guard < 1000; ++guard) names.push_back(name);
  return names;
}

// The one-pass reader gives exactly what peeking and dropping give.
TEST(NameReader, TheCursorReadsWhatPeekAndDropRead) {
  const std::string mark(1, kContinuationMark);
  DisplayTexts full;
  full.fill("x y");
  full[9] = "last" + mark;
  DisplayTexts spread;
  spread[0] = "a" + mark;
  spread[1] = "b c" + mark;
  spread[2] = mark;
  spread[4] = "d ";
  const std::vector<DisplayTexts> cases = {
      Texts({"@alice +bob carol"}),
      Texts({"x"}),
      Texts({" a"}),
      Texts({"a  b"}),
      Texts({"bob al" + mark, "ice carl"}),
      Texts({"bob " + mark, "carl dave"}),
      Texts({"only" + mark, ""}),
      Texts({"a", "", "b"}),
      Texts({"", "hidden"}),
      Texts({"a" + mark, "b" + mark, "c"}),
      Texts({"a" + mark, " b"}),
      Texts({mark + mark, "x"}),
      Texts({"  ", " "}),
      full,
      spread,
  };
  for (const DisplayTexts& display : cases) {
    EXPECT_EQ(ReadWithCursor(display), ReadAllNames(display)) << display[0];
  }
}

TEST(NameReader, DropNameMovesTheTextsDown) {
  DisplayTexts display = Texts({"bob al" + std::string(1, kContinuationMark), "ice carl", "dave"});
  DropName(display);
  DropName(display);  // "alice" spans texts 1 and 2: both go
  EXPECT_EQ(display[0], "carl");
  EXPECT_EQ(display[1], "dave");
  EXPECT_EQ(display[2], "");
}

}  // namespace
}  // namespace zelko
