// The text on screen (UTF-8, else Windows-1252; cuts at characters), the
// name list's order and selection, and the status line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "ui/display/hint_table.h"
#include "ui/frame/status_line.h"
#include "ui/text_codec.h"
#include "ui/windows/name_list.h"

namespace zelko {
namespace {

TEST(TextCodec, ShowsUtf8AndElseWindows1252) {
  struct Case {
    std::string bytes;
    QString shown;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9", QString::fromUtf8("été")},
      {"\xF0\x9F\x98\x80", QString::fromUtf8("😀")},
      {"\xE9t\xE9", QString::fromUtf8("été")},            // Latin-1 bytes
      {"\x80\x85\x99\x9F", QString::fromUtf8("€…™Ÿ")},    // the 1252 specials
      {"\x81\x8D", QString(QChar(0x81)) + QChar(0x8D)},   // undefined: kept one for one
      {"\xC0\xAF", QString::fromUtf8("À¯")},              // an overlong form is no UTF-8
      {"\xED\xA0\x80", QString::fromUtf8("í\xC2\xA0€")},  // nor is a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeForDisplay(c.bytes), c.shown) << c.bytes;
}

TEST(TextCodec, CutsNeverSplitAUtf8Character) {
  EXPECT_EQ(CutWholeCharacters("ab\xC3\xA9", 3), "ab");
  EXPECT_EQ(CutWholeCharacters("ab\xC3\xA9", 4), "ab\xC3\xA9");
  EXPECT_EQ(CutWholeCharacters("\xF0\x9F\x98\x80x", 3), "");
  EXPECT_EQ(CutWholeCharacters("ab\xE9\xE9", 3), "ab\xE9");  // Windows-1252: a byte a character
  EXPECT_EQ(LeftCharacters(QString::fromUtf8("😀😀😀"), 2), QString::fromUtf8("😀😀"));
  EXPECT_EQ(CountCharacters(QString::fromUtf8("a😀b")), 3);
}

TEST(NameList, SortsIgnoringAsciiCaseAndKeepsDuplicates) {
  TNameList list(nullptr);
  for (const char* name : {"Carl", "bob", "carl", "@alice ", "Bob", "zed", "Carl"}) {
    list.AddName(name);
  }
  std::vector<std::string> shown;
  for (int k = 0; k < list.NameCount(); ++k) shown.push_back(list.NameAt(k));
  EXPECT_EQ(shown,
            (std::vector<std::string>{"@alice ", "bob", "Bob", "Carl", "carl", "Carl", "zed"}));
  list.ClearNames();
  EXPECT_EQ(list.NameCount(), 0);
}

// The order holds where names share their first sixteen bytes, one is the
// start of another, case or a byte between the cases differs, or a byte is
// not ASCII; equal names of a later run follow those of an earlier one.
TEST(NameList, SortsLongSharedStartsAndEqualNamesOfTwoRuns) {
  TNameList list(nullptr);
  for (const char* name : {"channel-of-the-long-name-A", "zz", "_under"}) list.AddName(name);
  ASSERT_EQ(list.NameAt(0), "channel-of-the-long-name-A");  // merged: the first run
  for (const char* name :
       {"channel-of-the-long-name-b", "Channel-Of-The-Long-Name-a", "\xc3\xa9t\xc3\xa9",
        "channel-of-the-", "Zz", "[x", "channel-of-the", "channel-of-the-long-name"}) {
    list.AddName(name);
  }
  std::vector<std::string> shown;
  for (int k = 0; k < list.NameCount(); ++k) shown.push_back(list.NameAt(k));
  EXPECT_EQ(shown,
            (std::vector<std::string>{"channel-of-the", "channel-of-the-",
                                      "channel-of-the-long-name", "channel-of-the-long-name-A",
                                      "Channel-Of-The-Long-Name-a", "channel-of-the-long-name-b",
                                      "zz", "Zz", "[x", "_under", "\xc3\xa9t\xc3\xa9"}));
}

// The narrow list cuts long names off at its edge; the tool tip gives the
// whole name.
TEST(NameList, TheToolTipGivesTheWholeName) {
  TNameList list(nullptr);
  list.resize(105, 200);
  for (const char* name : {"member0123", "a-rather-long-member-name"}) list.AddName(name);
  list.show();
  QApplication::processEvents();  // the names are merged in
  ASSERT_EQ(list.model()->rowCount(), 2);
  EXPECT_EQ(list.model()->index(0, 0).data(Qt::ToolTipRole).toString(),
            "a-rather-long-member-name");
  EXPECT_EQ(list.model()->index(1, 0).data(Qt::ToolTipRole).toString(), "member0123");
}

// A member's look follows its nick whatever marks the entry has: away
// greyed, what is known as the tool tip; a plain look goes back to the name.
TEST(NameList, AwayMembersAreGreyAndTellWhatIsKnown) {
  NameListModel model;
  for (const char* name : {"@bob ", "ann ", "Carl"}) model.Add(name);
  QSignalSpy changed(&model, &NameListModel::dataChanged);
  model.SetLook("BOB", true, "bob (b@h)\nAway: lunch");
  model.SetLook("carl", false, "Carl (c@h)");
  QApplication::processEvents();
  EXPECT_EQ(changed.count(), 1);  // one repaint for the run
  const auto data = [&](int row, int role) { return model.index(row, 0).data(role); };
  ASSERT_EQ(model.NameAt(0), "@bob ");
  EXPECT_EQ(data(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
  EXPECT_EQ(data(0, Qt::ToolTipRole).toString(), "bob (b@h)\nAway: lunch");
  EXPECT_FALSE(data(2, Qt::ForegroundRole).isValid());
  EXPECT_EQ(data(2, Qt::ToolTipRole).toString(), "Carl (c@h)");
  EXPECT_EQ(data(1, Qt::ToolTipRole).toString(), "ann ");
  model.SetLook("bob", false, "");
  EXPECT_FALSE(data(0, Qt::ForegroundRole).isValid());
  EXPECT_EQ(data(0, Qt::ToolTipRole).toString(), "@bob ");
}

TEST(NameList, KeepsTheSelectedNameAsNamesArriveAndReportsDoubleClicks) {
  TNameList list(nullptr);
  list.resize(120, 200);
  list.show();
  list.AddName("mike");
  list.AddName("bob");
  EXPECT_EQ(list.SelectedIndex(), -1);
  EXPECT_EQ(list.SelectedName(), "");
  list.Select(1);
  ASSERT_EQ(list.SelectedName(), "mike");
  list.AddName("alice");
  list.AddName("carl");
  EXPECT_EQ(list.SelectedIndex(), 3);
  EXPECT_EQ(list.SelectedName(), "mike");
  list.AddName(std::string(60, 'x'));
  list.Select(4);
  EXPECT_EQ(list.SelectedName(), std::string(50, 'x'));

  QSignalSpy doubleClicks(&list, &TNameList::NameDoubleClicked);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const QRect first = list.visualRect(list.model()->index(0, 0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first.center());
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(doubleClicks.count(), 1);
  EXPECT_EQ(list.SelectedName(), "alice");
}

// A member who leaves takes exactly one entry out, whether merged in yet
// or not; the selected name stays selected.
TEST(NameList, RemovesOneExactEntryAndKeepsTheSelection) {
  TNameList list(nullptr);
  for (const char* name : {"ann ", "@bob ", "Carl", "carl", "dave"}) list.AddName(name);
  list.Select(4);
  ASSERT_EQ(list.SelectedName(), "dave");
  NameListModel& model = *qobject_cast<NameListModel*>(list.model());
  model.Remove("carl");
  model.Remove("bob ");  // no such entry: '@bob ' is another
  model.Remove("ann ");
  model.Add("erin");
  model.Remove("erin");  // not merged in yet
  std::vector<std::string> shown;
  for (int k = 0; k < list.NameCount(); ++k) shown.push_back(list.NameAt(k));
  EXPECT_EQ(shown, (std::vector<std::string>{"@bob ", "Carl", "dave"}));
  EXPECT_EQ(list.SelectedName(), "dave");
}

TEST(StatusLine, ComparesFirstAndKeeps120Characters) {
  TStatusLine status(nullptr);
  QFont bold = status.font();
  bold.setBold(true);
  EXPECT_EQ(status.LineHeight(), QFontMetrics(bold).height() + 8);
  EXPECT_EQ(status.Text(), QString::fromUtf8(StatusIdleText.data(), StatusIdleText.size()));
  const int before = status.RepaintRequests();
  status.SetText(status.Text());
  EXPECT_EQ(status.RepaintRequests(), before);
  status.SetText(QString(150, QChar(0xE9)));
  EXPECT_EQ(status.Text(), QString(120, QChar(0xE9)));
  EXPECT_EQ(status.RepaintRequests(), before + 1);
  status.SetText(QString(150, QChar(0xE9)));  // cuts to what it already shows
  EXPECT_EQ(status.RepaintRequests(), before + 1);
}

// The panel and the text stand in the client area, inside the one-pixel
// black border: with the client area (0, 0, w, h) the panel runs from
// (4, 2) to (w - 4, h - 3) and the text starts at (8, 3).
TEST(StatusLine, DrawsItsPanelAndTextInsideTheBorder) {
  TStatusLine status(nullptr);
  status.resize(302, 22);  // a client area of 300 x 20
  const QImage image = status.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor black(0, 0, 0), grey(192, 192, 192), shadow(128, 128, 128), white(255, 255, 255);
  const auto at = [&](int clientX, int clientY) {
    return image.pixelColor(clientX + 1, clientY + 1);
  };
  EXPECT_EQ(image.pixelColor(0, 10), black);
  EXPECT_EQ(image.pixelColor(301, 10), black);
  EXPECT_EQ(image.pixelColor(150, 21), black);
  EXPECT_EQ(at(3, 10), grey);
  EXPECT_EQ(at(4, 10), shadow);  // left edge
  EXPECT_EQ(at(150, 1), grey);
  EXPECT_EQ(at(150, 2), shadow);  // top edge
  EXPECT_EQ(at(296, 10), white);  // right edge, x = w - 4
  EXPECT_EQ(at(297, 10), grey);
  EXPECT_EQ(at(150, 17), white);  // bottom edge, y = h - 3
  EXPECT_EQ(at(150, 18), grey);
  // The text's dark pixels lie right of x 8 and below y 3 of the client area.
  int left = image.width(), top = image.height();
  for (int y = 4; y < 18; ++y) {
    for (int x = 6; x < 290; ++x) {
      if (image.pixelColor(x, y).lightness() < 64) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  EXPECT_GE(left, 8 + 1);
  EXPECT_LE(left, 8 + 1 + 3);
  EXPECT_GE(top, 3 + 1);
}

}  // namespace
}  // namespace zelko
