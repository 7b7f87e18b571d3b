// The output pane as first described (no timestamps, no wrapping, trimming
// to its last 32,767 characters): line breaks only at CR LF, texts appended
// whole, what it shows, and select, copy and scroll.
#include "ui/pane/output_pane.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>

#include "core/settings/option_keys.h"

namespace zelko {
namespace {

class OutputPaneTest : public ::testing::Test {
 protected:
  OutputPaneTest() {
    DisplaySettings described = DisplaySettingsOf(DefaultOptions());
    described.timestamps = TimestampForm::Off;
    described.wrap = false;
    described.scrollbackLines = 0;
    pane.SetDisplaySettings(described);
    pane.resize(300, 120);
    pane.show();
  }
  void Line(const std::string& text) {
    pane.AppendOutput(text);
    pane.AppendOutput("\r\n");
  }
  TOutputPane pane{nullptr};
};

TEST_F(OutputPaneTest, AppendingToAFullPaneDropsTheOldestLinesFirst) {
  // 327 lines of 98 characters and a line break: 32,700 characters.
  for (int k = 0; k < 327; ++k) Line(std::string(96, 'a' + k % 26) + std::to_string(k % 10) + "x");
  ASSERT_EQ(pane.Text().Length(), 32700u);
  const std::string hundred(100, 'z');
  pane.AppendOutput(hundred);
  // Whole lines went until the new text fitted: one line of 100 went.
  EXPECT_EQ(pane.Text().Length(), 32700u);
  EXPECT_EQ(pane.Text().LineAt(pane.Text().LineCount() - 1).bytes, hundred);
  EXPECT_EQ(pane.Text().LineAt(0).bytes.substr(0, 1), "b");
}

TEST_F(OutputPaneTest, AFullPaneOfOneUnendedLineIsEmptiedFirst) {
  for (int k = 0; k < 163; ++k) pane.AppendOutput(std::string(200, 'q'));
  ASSERT_EQ(pane.Text().LineCount(), 1u);
  ASSERT_EQ(pane.Text().Length(), 32600u);
  pane.AppendOutput(std::string(250, 'n'));
  EXPECT_EQ(pane.Text().Length(), 250u);
  EXPECT_EQ(pane.Text().LineAt(0).bytes, std::string(250, 'n'));
}

// A long message is shown to its end; only what the whole pane cannot hold
// is cut, never inside a character.
TEST_F(OutputPaneTest, OneAppendAddsItsWholeTextWithinThePane) {
  pane.AppendOutput(std::string(2500, 'x'));
  EXPECT_EQ(pane.Text().Length(), 2500u);
  pane.ClearOutput();
  std::string accents;
  for (int k = 0; k < 20000; ++k) accents += "\xC3\xA9";  // é in UTF-8
  pane.AppendOutput(accents);
  EXPECT_EQ(pane.Text().Length(), kMaxPaneText - 1);
  EXPECT_EQ(pane.PlainText(), QString(static_cast<int>(kMaxPaneText / 2), QChar(0xE9)));
}

TEST_F(OutputPaneTest, ALineEndsOnlyAtCarriageReturnLineFeed) {
  pane.AppendOutput("a");
  pane.AppendOutput("b");
  pane.AppendOutput("\r");
  pane.AppendOutput("\nc\rd\ne\r\nf");
  EXPECT_EQ(pane.PlainText(), QString("ab\nc\rd\ne\nf"));
}

TEST_F(OutputPaneTest, ShowsUtf8OrElseWindows1252) {
  Line("caf\xC3\xA9 \xE2\x82\xAC");  // UTF-8
  Line("caf\xE9 \x80 \x96");         // not UTF-8: Windows-1252
  EXPECT_EQ(pane.PlainText(), QString::fromUtf8("café €\ncafé € –\n"));
}

TEST_F(OutputPaneTest, InsertTextReplacesTheSelection) {
  Line("hello world");
  pane.SelectAll();
  pane.InsertText("bye");
  EXPECT_EQ(pane.PlainText(), QString("bye"));
  pane.InsertText("\r\nnext");
  EXPECT_EQ(pane.PlainText(), QString("bye\nnext"));
}

TEST_F(OutputPaneTest, TypingChangesNothingAndSelectionCopies) {
  Line("first line");
  Line("second line");
  pane.Flush();
  QTest::keyClicks(pane.viewport(), "typed");
  EXPECT_EQ(pane.PlainText(), QString("first line\nsecond line\n"));
  // A drag from the start of the first line to the middle of the second.
  const int lineHeight = pane.fontMetrics().lineSpacing();
  QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, QPoint(1, 3));
  QTest::mouseMove(pane.viewport(),
                   QPoint(pane.fontMetrics().horizontalAdvance("second") + 2, 3 + lineHeight));
  QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {},
                      QPoint(pane.fontMetrics().horizontalAdvance("second") + 2, 3 + lineHeight));
  EXPECT_EQ(pane.SelectedText(), QString("first line\nsecond"));
  QApplication::clipboard()->clear();
  QTest::keyClick(pane.viewport(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("first line\nsecond"));
}

TEST_F(OutputPaneTest, KeepsTheNewestLineInView) {
  for (int k = 0; k < 100; ++k) Line("line " + std::to_string(k));
  pane.Flush();
  QScrollBar* vertical = pane.verticalScrollBar();
  EXPECT_GT(vertical->maximum(), 80);
  EXPECT_EQ(vertical->value(), vertical->maximum());
  EXPECT_EQ(pane.horizontalScrollBar()->value(), 0);
}

// Scrolled back to read, the view stays on the same text while lines arrive
// (also while the pane trims); back at the end it follows again.
TEST_F(OutputPaneTest, AViewScrolledBackStaysWhileLinesArrive) {
  for (int k = 0; k < 100; ++k) Line("line " + std::to_string(k));
  pane.Flush();
  QScrollBar* vertical = pane.verticalScrollBar();
  vertical->setValue(10);
  const auto shownFirst = [&] {
    return pane.Text().LineByNumber(pane.Text().FirstLineNumber() + vertical->value())->bytes;
  };
  EXPECT_EQ(shownFirst(), "line 10");
  for (int k = 0; k < 20; ++k) Line("more " + std::to_string(k));
  pane.Flush();
  EXPECT_EQ(shownFirst(), "line 10");
  for (int k = 0; k < 30; ++k) Line(std::string(250, 'f'));  // trims the oldest lines
  pane.Flush();
  EXPECT_LT(vertical->value(), vertical->maximum());
  vertical->setValue(vertical->maximum());
  Line("newest");
  pane.Flush();
  EXPECT_EQ(vertical->value(), vertical->maximum());
}

// Lines arriving leave the sideways scroll where the person put it; the
// thumb dragged to the end and let go follows the newest lines again, though
// more arrived while it was held.
TEST_F(OutputPaneTest, ArrivingLinesKeepTheSidewaysScrollAndALetGoThumbFollows) {
  for (int k = 0; k < 100; ++k) Line("line " + std::to_string(k) + std::string(200, 'w'));
  pane.Flush();
  QScrollBar* horizontal = pane.horizontalScrollBar();
  QScrollBar* vertical = pane.verticalScrollBar();
  horizontal->setValue(50);
  Line("one more");
  pane.Flush();
  EXPECT_EQ(horizontal->value(), 50);
  EXPECT_EQ(vertical->value(), vertical->maximum());

  vertical->setValue(0);
  vertical->setSliderDown(true);
  vertical->setSliderPosition(vertical->maximum());  // dragged to the end
  for (int k = 0; k < 5; ++k) Line("while held " + std::to_string(k));
  pane.Flush();
  EXPECT_LT(vertical->value(), vertical->maximum());
  vertical->setSliderDown(false);  // let go
  pane.Flush();
  EXPECT_EQ(vertical->value(), vertical->maximum());
}

// The sideways range is that of the widest line there is: it grows with a
// wide line, keeps its width while narrow lines arrive, and shrinks once the
// wide line has been trimmed away or the text has gone.
TEST_F(OutputPaneTest, TheSidewaysRangeFollowsTheWidestLine) {
  QScrollBar* horizontal = pane.horizontalScrollBar();
  for (int k = 0; k < 10; ++k) Line(std::string(80, 'n'));
  pane.Flush();
  const int narrow = horizontal->maximum();
  Line(std::string(250, 'W'));
  pane.Flush();
  const int wide = horizontal->maximum();
  EXPECT_GT(wide, narrow);
  for (int k = 0; k < 10; ++k) {
    Line(std::string(80, 'n'));
    pane.Flush();
  }
  EXPECT_EQ(horizontal->maximum(), wide);
  for (int k = 0; k < 400; ++k) Line(std::string(80, 'n'));  // the wide line is trimmed
  pane.Flush();
  EXPECT_EQ(horizontal->maximum(), narrow);
  pane.AppendOutput(std::string(240, 'W'));  // the unended last line grows wide
  pane.Flush();
  EXPECT_GT(horizontal->maximum(), narrow);
  pane.ClearOutput();
  pane.Flush();
  EXPECT_EQ(horizontal->maximum(), 0);
}

// The view moves the pixels it has and paints only the rows that changed:
// what is on the screen must still be what a full paint draws.
void ExpectTheScreenIsAFullPaint(TOutputPane& pane) {
  const auto line = [&pane](const std::string& text) {
    pane.AppendOutput(text);
    pane.AppendOutput("\r\n");
  };
  auto screen = [&pane] {
    for (int k = 0; k < 5; ++k) QApplication::processEvents();  // relayout, then paint
    const auto* image = dynamic_cast<const QImage*>(pane.backingStore()->paintDevice());
    if (!image) return QImage();
    const QPoint at = pane.viewport()->mapTo(&pane, QPoint(0, 0));
    return image->copy(QRect(at, pane.viewport()->size())).convertToFormat(QImage::Format_RGB32);
  };
  // Brought up to date first, then painted afresh beside what is shown.
  auto matches = [&] {
    const QImage shown = screen();
    return shown == pane.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_FALSE(screen().isNull());
  int n = 0;
  // Growing, filling, then trimming while the view follows the end; lines
  // ended within one append and unfinished lines that grow over two ticks.
  for (int tick = 0; tick < 60; ++tick) {
    for (int k = 0; k < tick % 4; ++k)
      line("line " + std::to_string(n++) + std::string(k * 40, 'x'));
    pane.AppendOutput("part " + std::to_string(n));
    if (tick % 3 == 0) pane.AppendOutput(" more\r\nnext " + std::to_string(n++));
    if (tick % 2 == 0) pane.AppendOutput("\r\n");
    for (int k = 0; k < 30 && tick == 40; ++k) line(std::string(300, 'y'));
    ASSERT_TRUE(matches()) << "after tick " << tick;
  }
  // Scrolling by hand, with a selection across lines.
  pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->value() - 3);
  ASSERT_TRUE(matches());
  pane.SelectAll();
  pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->value() + 2);
  line("after the selection");
  ASSERT_TRUE(matches());
}

TEST_F(OutputPaneTest, WhatIsOnTheScreenIsWhatAFullPaintDraws) {
  ExpectTheScreenIsAFullPaint(pane);
}

// The same with wrapping, timestamps and a line limit.
TEST(OutputPaneWrapped, WhatIsOnTheScreenIsWhatAFullPaintDraws) {
  TOutputPane pane(nullptr);
  DisplaySettings settings = DisplaySettingsOf(DefaultOptions());
  settings.scrollbackLines = 50;
  pane.SetDisplaySettings(settings);
  pane.resize(300, 120);
  pane.show();
  ExpectTheScreenIsAFullPaint(pane);
}

// What a screen reader reads of the pane follows every change of its text
// (new lines, lines dropped off the top, a cleared pane), yet the text is
// made from the lines once per change, however often it is asked for.
TEST_F(OutputPaneTest, TheReadTextFollowsChangesAndIsMadeOncePerChange) {
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&pane);
  ASSERT_NE(reader, nullptr);
  QAccessibleTextInterface* text = reader->textInterface();
  ASSERT_NE(text, nullptr);
  DisplaySettings kept = pane.Settings();
  kept.scrollbackLines = 2;
  struct Step {
    std::function<void()> change;
    QString read;
    QString newestLine;
    std::size_t builds;
  };
  const Step steps[] = {
      {[&] { Line("one"), Line("two"); }, "one\ntwo\n", "two\n", 1},
      {[] {}, "one\ntwo\n", "two\n", 0},
      {[&] { Line("\x02three"); }, "one\ntwo\nthree\n", "three\n", 1},
      {[&] { pane.SetDisplaySettings(kept), Line("four"); }, "three\nfour\n", "four\n", 1},
      {[&] { pane.ClearOutput(); }, "", "", 1},
  };
  for (const Step& step : steps) {
    step.change();
    const std::size_t before = pane.PlainTextBuilds();
    for (int ask = 0; ask < 20; ++ask) {
      ASSERT_EQ(text->text(0, text->characterCount()), step.read);
      int start = 0, end = 0;
      ASSERT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
                step.newestLine);
    }
    EXPECT_LE(pane.PlainTextBuilds() - before, step.builds) << step.read.toStdString();
  }
}

}  // namespace
}  // namespace zelko
