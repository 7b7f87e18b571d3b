// The search window of the history, driven as a person would: Ctrl+Shift+F,
// a query and Enter, a result opened in its window at that line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "core/window_history.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/history_search_dialog.h"
#include "ui/pane/output_pane.h"
#include "ui/windows/input_line.h"

namespace zelko {
namespace {

class HistorySearchTest : public DesktopFixture {
 protected:
  void SetUp() override {
    StartConnected();
    ServerSends({":irc.test 005 me NETWORK=UiNet :are supported", ":irc.test 376 me :End of MOTD"});
    Join("#a");
    ServerSends({":bob!b@h PRIVMSG #a :the \x02quick\x02 brown fox",
                 ":ann!a@h PRIVMSG #a :nothing to see"});
  }
  THistorySearchDialog* OpenSearch() {
    ServerWindow()->InputLine()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    return frame->HistorySearch();
  }
  void Query(THistorySearchDialog& search, const QString& text) {
    search.Query()->setText(text);
    QTest::keyClick(search.Query(), Qt::Key_Return);
  }
};

TEST_F(HistorySearchTest, AQueryFindsMarkedLinesAndEnterOpensTheirWindow) {
  THistorySearchDialog* search = OpenSearch();
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), search->Query());
  Query(*search, "QUICK nick:bob");
  ASSERT_EQ(search->Results()->topLevelItemCount(), 1);
  QTreeWidgetItem* found = search->Results()->topLevelItem(0);
  EXPECT_EQ(found->text(1), "UiNet");
  EXPECT_EQ(found->text(2), "#a");
  const auto* line = qobject_cast<QLabel*>(search->Results()->itemWidget(found, 3));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(
      line->text(),
      "&lt;bob&gt; the <span style=\"font-weight:bold;background-color:#ffe066;\">quick</span>"
      " brown fox");

  search->Results()->setFocus();
  QTest::keyClick(search->Results(), Qt::Key_Return);
  EXPECT_EQ(frame->WindowArea()->activeSubWindow(), Window("#a"));
  TOutputPane* pane = Window("#a")->OutputPane();
  EXPECT_TRUE(pane->HasCurrentMatch());
  EXPECT_TRUE(PaneText(Window("#a")).contains(Text(kFoundMark.substr(4))));

  Query(*search, "unheard");
  EXPECT_EQ(search->Results()->topLevelItemCount(), 0);
  EXPECT_EQ(search->Status()->text(), "Nothing found");
  Query(*search, "\"");
  EXPECT_EQ(search->Results()->topLevelItemCount(), 0);
}

// A channel no longer joined cannot show the line: the lines around it are
// shown in the search window.
TEST_F(HistorySearchTest, ALineOfAWindowNotOpenIsShownWithItsNeighbours) {
  ServerSends({":me!me@h PART #a"});
  ASSERT_TRUE(WaitUntil([&] { return Window("#a") == nullptr; }));
  THistorySearchDialog* search = OpenSearch();
  ASSERT_NE(search, nullptr);
  Query(*search, "fox");
  ASSERT_EQ(search->Results()->topLevelItemCount(), 1);
  emit search->Results()->itemActivated(search->Results()->topLevelItem(0), 0);
  EXPECT_TRUE(search->Around()->isVisible());
  const QString around = search->Around()->toPlainText();
  EXPECT_TRUE(around.contains("<bob> the quick brown fox"));
  EXPECT_TRUE(around.contains("<ann> nothing to see"));
  EXPECT_EQ(Window("#a"), nullptr);
}

}  // namespace
}  // namespace zelko
