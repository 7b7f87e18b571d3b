// What the output pane draws of a line beyond its text: formatting codes,
// timestamps, wrapping with a hanging indent, nick colours, marked lines,
// links, search marks, the line limit, and text that tries to confuse it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/option_keys.h"
#include "ui/pane/output_pane.h"

namespace zelko {
namespace {

constexpr int kMargin = 2;

class PaneDisplayTest : public ::testing::Test {
 protected:
  PaneDisplayTest() {
    settings.timestamps = TimestampForm::Off;
    settings.nickColours = false;
    pane.SetDisplaySettings(settings);
    pane.SetTimeSource([this] { return now; });
    pane.resize(400, 200);
    pane.show();
  }
  void Apply() { pane.SetDisplaySettings(settings); }
  void Line(const std::string& text) {
    pane.AppendOutput(text);
    pane.AppendOutput("\r\n");
  }
  QImage Shot() {
    pane.Flush();
    QApplication::processEvents();
    return pane.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  int LineHeight() const { return pane.fontMetrics().lineSpacing(); }
  // The rows [first, first + count) of the view.
  QRect Rows(int first, int count = 1) const {
    return QRect(0, kMargin + first * LineHeight(), pane.viewport()->width(), count * LineHeight());
  }
  QColor Base() const { return pane.palette().color(QPalette::Base); }
  // Leftmost and rightmost inked column in `area`, or -1, -1.
  std::pair<int, int> Ink(const QImage& image, QRect area) const {
    int left = -1, right = -1;
    const QRgb base = Base().rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixel(x, y) == base) continue;
        if (left < 0 || x < left) left = x;
        right = std::max(right, x);
      }
    }
    return {left, right};
  }
  int Count(const QImage& image, QRect area, const std::function<bool(QColor)>& wanted) const {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) n += wanted(QColor(image.pixel(x, y)));
    }
    return n;
  }
  static bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           60;
  }

  DisplaySettings settings = DisplaySettingsOf(DefaultOptions());
  std::int64_t now = 1700000000;
  TOutputPane pane{nullptr};
};

// A pane keeps the key table's display defaults before a window gives it
// the settings.
TEST(PaneDefaultsTest, ANewPaneShowsAsTheDefaultsSay) {
  TOutputPane pane(nullptr);
  EXPECT_EQ(pane.Settings(), DisplaySettingsOf(DefaultOptions()));
}

TEST_F(PaneDisplayTest, CodesAreDrawnAndNeverShown) {
  Line("\002bold\x02 \x1fline\x1f \00304,12red\x03 \004FF8000x\x04");
  EXPECT_EQ(pane.PlainText().section('\n', 0, 0), QString("bold line red x"));
  pane.SelectAll();
  EXPECT_EQ(pane.SelectedText(), QString("bold line red x\n"));
  pane.ClearOutput();

  Line("abcdef");
  Line("\002abcdef");
  Line("\00304abcdef");
  Line("abcdef");
  Line("\026abcdef");
  const QImage shot = Shot();
  const auto plain = Ink(shot, Rows(0));
  EXPECT_GT(Ink(shot, Rows(1)).second, plain.second) << "bold is wider";
  const auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  EXPECT_GT(Count(shot, Rows(2), red), 10) << "red is red";
  EXPECT_EQ(Count(shot, Rows(0), red), 0);
  const auto dark = [](QColor c) { return c.lightness() < 60; };
  EXPECT_GT(Count(shot, Rows(4), dark), 2 * Count(shot, Rows(3), dark)) << "reverse fills behind";

  // Without colours the codes go and the text is plain.
  settings.showColours = false;
  Apply();
  const QImage stripped = Shot();
  EXPECT_EQ(stripped.copy(Rows(1)), stripped.copy(Rows(0)));
  EXPECT_EQ(stripped.copy(Rows(2)), stripped.copy(Rows(0)));
}

TEST_F(PaneDisplayTest, TimestampsComeFromTheLinesTimeAndStayOutOfTheText) {
  const std::int64_t first = now;
  Line("<bob> hello");
  now = first + 3 * 3600 + 60;  // another hour and minute
  Line("<bob> hello");
  const auto off = Ink(Shot(), Rows(0));
  settings.timestamps = TimestampForm::HoursMinutes;
  Apply();
  const QImage minutes = Shot();
  const int stamp =
      pane.fontMetrics().horizontalAdvance(StampText(first, TimestampForm::HoursMinutes));
  EXPECT_NEAR(Ink(minutes, Rows(0).adjusted(kMargin + stamp, 0, 0, 0)).first, off.first + stamp, 1);
  const QRect stampArea(0, 0, kMargin + stamp, LineHeight());
  EXPECT_NE(minutes.copy(stampArea.translated(0, Rows(0).top())),
            minutes.copy(stampArea.translated(0, Rows(1).top())));
  EXPECT_EQ(minutes.copy(Rows(0).adjusted(kMargin + stamp, 0, 0, 0)),
            minutes.copy(Rows(1).adjusted(kMargin + stamp, 0, 0, 0)));
  settings.timestamps = TimestampForm::HoursMinutesSeconds;
  Apply();
  EXPECT_GT(Ink(Shot(), Rows(0)).second, Ink(minutes, Rows(0)).second);
  EXPECT_EQ(pane.PlainText(), QString("<bob> hello\n<bob> hello\n"));
}

TEST_F(PaneDisplayTest, LongLinesWrapWithAHangingIndentAndRewrap) {
  std::string words = "<bob>";
  for (int k = 0; k < 40; ++k) words += " word" + std::to_string(k);
  Line(words);
  const std::int64_t number = pane.Text().FirstLineNumber();
  pane.Flush();
  const int rows = pane.RowsOf(number);
  EXPECT_GE(rows, 3);
  const QImage shot = Shot();
  const int indent = kMargin + pane.fontMetrics().horizontalAdvance("<bob> ");
  for (int row = 1; row < rows; ++row) {
    const auto ink = Ink(shot, Rows(row));
    EXPECT_NEAR(ink.first, indent, 2) << "row " << row;
    EXPECT_LT(ink.second, pane.viewport()->width() - kMargin) << "row " << row;
  }
  EXPECT_EQ(pane.horizontalScrollBar()->maximum(), 0);
  pane.resize(800, 200);
  pane.Flush();
  EXPECT_LT(pane.RowsOf(number), rows);
  settings.wrap = false;
  Apply();
  pane.Flush();
  EXPECT_EQ(pane.RowsOf(number), 1);
  EXPECT_GT(pane.horizontalScrollBar()->maximum(), 0);
}

TEST_F(PaneDisplayTest, MarkedLinesAndNickColours) {
  bool markNext = true;
  pane.SetLineEnded([&markNext](OutputText::Line& line) {
    line.highlight = markNext;
    markNext = false;
  });
  Line("<bob> hello me");
  Line("<bob> hello me");
  const QImage shot = Shot();
  const QColor mark(0xFF, 0xD8, 0xD8);
  const auto marked = [&](QColor c) { return c == mark; };
  EXPECT_GT(Count(shot, Rows(0), marked), Rows(0).width() * Rows(0).height() / 2);
  EXPECT_EQ(Count(shot, Rows(1), marked), 0);
  const auto ink = [](QColor c) { return c.lightness() < 100; };
  EXPECT_GT(Count(shot, Rows(0), ink), Count(shot, Rows(1), ink) * 11 / 10)
      << "marked lines are bold";

  settings.nickColours = true;
  Apply();
  pane.ClearOutput();
  Line("<carol> a");
  Line("<carol> b");
  Line("* carol c");
  const QImage coloured = Shot();
  const auto colourful = [](QColor c) { return c.saturation() > 80 && c.lightness() > 20; };
  const int nick = kMargin + pane.fontMetrics().horizontalAdvance("<carol");
  for (int row = 0; row < 3; ++row) {
    EXPECT_GT(Count(coloured, QRect(0, Rows(row).top(), nick, LineHeight()), colourful), 10) << row;
  }
  const int text = kMargin + pane.fontMetrics().horizontalAdvance("<carol> ");
  EXPECT_EQ(Count(coloured, Rows(0).adjusted(text, 0, 0, 0), colourful), 0);
}

TEST_F(PaneDisplayTest, OneClickOnALinkOpensIt) {
  pane.resize(800, 200);
  QSignalSpy opened(&pane, &TOutputPane::LinkActivated);
  Line("<bob> see www.example.org/x_(y)). now and javascript:alert(1) or #chat!");
  Shot();
  const QFontMetrics metrics = pane.fontMetrics();
  const auto at = [&](const QString& before) {
    return QPoint(kMargin + metrics.horizontalAdvance(before) + 3, kMargin + LineHeight() / 2);
  };
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, at("<bob> see "));
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).toString(), QString("http://www.example.org/x_(y)"));
  EXPECT_EQ(opened.at(0).at(1).value<LinkKind>(), LinkKind::Web);
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, at("<bob> see www.example.org/x_(y)"));
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {},
                    at("<bob> see www.example.org/x_(y)). now and javas"));
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, at("<b"));
  EXPECT_EQ(opened.count(), 1) << "punctuation, javascript: and plain text open nothing";
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {},
                    at("<bob> see www.example.org/x_(y)). now and javascript:alert(1) or #c"));
  ASSERT_EQ(opened.count(), 2);
  EXPECT_EQ(opened.at(1).at(0).toString(), QString("#chat"));
  // A drag that starts on a link selects; it opens nothing.
  QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, at("<bob> see "));
  QTest::mouseMove(pane.viewport(), at("<bob> see www.exa"));
  QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, at("<bob> see www.exa"));
  EXPECT_EQ(opened.count(), 2);
  EXPECT_EQ(pane.SelectedText(), QString("www.exa"));
}

TEST_F(PaneDisplayTest, SearchMarksAndMovesBetweenMatches) {
  for (int k = 0; k < 200; ++k)
    Line("line " + std::to_string(k) + (k % 50 == 7 ? " the Needle here" : ""));
  pane.Flush();
  pane.SetSearch("needle", Qt::CaseInsensitive);
  ASSERT_TRUE(pane.Find(true));  // upwards from the end: line 157
  const auto shows = [&](int k) {
    const std::int64_t line = pane.Text().FirstLineNumber() + k;
    return pane.TopLine() <= line && line < pane.TopLine() + pane.VisibleRows();
  };
  EXPECT_TRUE(shows(157));
  const QColor current(0xFF, 0x96, 0x32);
  const QImage shot = Shot();
  EXPECT_GT(Count(shot, shot.rect(), [&](QColor c) { return Near(c, current); }), 20);
  ASSERT_TRUE(pane.Find(true));
  EXPECT_TRUE(shows(107));
  ASSERT_TRUE(pane.Find(false));
  EXPECT_TRUE(shows(157));
  ASSERT_TRUE(pane.Find(false));  // round the end to the first
  EXPECT_TRUE(shows(7));
  pane.SetSearch("needle", Qt::CaseSensitive);
  EXPECT_FALSE(pane.Find(false));
  EXPECT_FALSE(pane.HasCurrentMatch());
}

TEST_F(PaneDisplayTest, KeepsItsLastLinesAndTheReadersPlace) {
  settings.scrollbackLines = 100;
  Apply();
  for (int k = 0; k < 250; ++k) Line("line " + std::to_string(k));
  pane.Flush();
  EXPECT_EQ(pane.Text().LineCount(), 101u);
  EXPECT_EQ(pane.Text().LineAt(0).bytes, "line 150");
  QScrollBar* vertical = pane.verticalScrollBar();
  vertical->setValue(30);  // reading "line 180"
  const auto top = [&] { return pane.Text().LineByNumber(pane.TopLine())->bytes; };
  EXPECT_EQ(top(), "line 180");
  for (int k = 0; k < 20; ++k) Line("more " + std::to_string(k));
  pane.Flush();
  EXPECT_EQ(top(), "line 180");
  for (int k = 0; k < 100; ++k) Line("much more " + std::to_string(k));
  pane.Flush();
  EXPECT_EQ(pane.TopLine(), pane.Text().FirstLineNumber()) << "its line went: the oldest kept";
  vertical->setValue(vertical->maximum());
  Line("newest");
  pane.Flush();
  EXPECT_EQ(vertical->value(), vertical->maximum());
}

// Text that tries to confuse the pane is drawn, and the parts before it stay
// where they are.
TEST_F(PaneDisplayTest, HostileTextIsDrawnInItsPlace) {
  settings.timestamps = TimestampForm::HoursMinutes;
  Apply();
  Line("<abc> xyz");
  Line("<abc> \xE2\x80\256xyz");                       // right-to-left override
  Line("<abc> \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D xyz");  // right-to-left letters
  Line("<a\xE2\x80\213bc> xyz");                       // a zero-width space in the nick
  std::string codes;
  for (int k = 0; k < 2000; ++k) codes += "\x02\003123\x1d";
  for (std::size_t at = 0; at < codes.size(); at += 7 * 36)
    pane.AppendOutput(codes.substr(at, 7 * 36));
  pane.AppendOutput("\r\n");
  Line("\x03 \x03, \003999 \x04 \00412");
  pane.Flush();
  pane.verticalScrollBar()->setValue(0);
  const QImage shot = Shot();
  const int prefix = kMargin + pane.fontMetrics().horizontalAdvance(
                                   StampText(now, TimestampForm::HoursMinutes) + "<abc> ");
  const QRect before(0, 0, prefix, LineHeight());
  for (int row = 1; row < 3; ++row) {
    EXPECT_EQ(shot.copy(before.translated(0, Rows(row).top())),
              shot.copy(before.translated(0, Rows(0).top())))
        << "row " << row;
  }
  EXPECT_GT(Ink(shot, Rows(1)).second, Ink(shot, Rows(0)).second)
      << "the override is drawn as a mark";
  EXPECT_GT(Ink(shot, Rows(3)).second, Ink(shot, Rows(0)).second) << "so is the zero-width space";
  const QStringList lines = pane.PlainText().split('\n');
  EXPECT_EQ(lines[1], QString::fromUtf8("<abc> \u202Exyz"));
  EXPECT_EQ(lines[4], QString(2000, u'3'));
  EXPECT_EQ(lines[5], QString(" , 9  12"));
}

TEST_F(PaneDisplayTest, HugeWordsAndLinksWrapWithinThePane) {
  std::string word;
  while (word.size() < 20000) word += std::string(250, 'w');
  for (std::size_t at = 0; at < word.size(); at += 250) pane.AppendOutput(word.substr(at, 250));
  pane.AppendOutput("\r\n");
  const std::string url = "http://example.com/" + std::string(5000 - 19, 'u');
  for (std::size_t at = 0; at < url.size(); at += 250) pane.AppendOutput(url.substr(at, 250));
  pane.AppendOutput("\r\n");
  pane.Flush();
  const std::int64_t first = pane.Text().FirstLineNumber();
  const int rowWidth = pane.viewport()->width() - 2 * kMargin;
  const int wordRows = pane.RowsOf(first);
  EXPECT_GE(wordRows, 20000 * pane.fontMetrics().horizontalAdvance('w') / rowWidth);
  EXPECT_GT(pane.RowsOf(first + 1), 5);
  const QImage shot = Shot();
  for (int row = 0; row < pane.VisibleRows(); ++row) {
    EXPECT_LE(Ink(shot, Rows(row)).second, pane.viewport()->width() - kMargin) << row;
  }
  QSignalSpy opened(&pane, &TOutputPane::LinkActivated);
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {},
                    QPoint(kMargin + 20, Rows(pane.VisibleRows() - 3).center().y()));
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).toString().toStdString(), url);
}

}  // namespace
}  // namespace zelko
