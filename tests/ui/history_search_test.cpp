// The search window of the history, driven as a person would: Ctrl+Shift+F,
// a query and Enter, a result opened in its window at that line; and the
// history cleared from a window's context menu and from the Options dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "core/window_history.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/history_search_dialog.h"
#include "ui/dialogs/options_dialog.h"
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
  // The lines of the store a search for `text` finds.
  int Found(const QString& text) {
    frame->ShowHistorySearch();
    THistorySearchDialog* search = frame->HistorySearch();
    Query(*search, text);
    return search->Results()->topLevelItemCount();
  }
  // The question of a "Clear history" answered with the button `answer`;
  // its text, once asked.
  void Answer(const QString& answer, QString& asked) {
    WhenModalOf<QMessageBox>([answer, &asked](QMessageBox& box) {
      asked = box.text();
      for (QAbstractButton* button : box.buttons()) {
        if (button->text() == answer) button->click();
      }
    });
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

// The window's context menu asks first: Cancel keeps its stored lines,
// Clear removes them (and only them).
TEST_F(HistorySearchTest, ClearHistoryInAWindowsMenuAsksAndClearsThatWindow) {
  ServerSends({":bob!b@h PRIVMSG me :the fox in a query"});
  ASSERT_EQ(Found("fox"), 2);
  TOutputPane* pane = Window("#a")->OutputPane();
  struct {
    const char* answer;
    int foundAfter;
  } const cases[] = {{"Cancel", 2}, {"&Clear", 1}};
  for (const auto& c : cases) {
    QString asked;
    Answer(c.answer, asked);
    // The menu as a right click opens it; its item chosen.
    QTimer::singleShot(0, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* item : menu->actions()) {
        if (item->text() == "Clear &history...") item->trigger();
      }
      menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            pane->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(pane->viewport(), &click);
    QApplication::processEvents();
    EXPECT_EQ(asked, "Remove every line of #a from the history? This cannot be undone.");
    EXPECT_EQ(Found("fox"), c.foundAfter) << c.answer;
  }
  EXPECT_TRUE(PaneText(Window("#a")).contains("[CLIENT] The history of #a was cleared"));
  EXPECT_EQ(Found("query"), 1) << "another window's lines stay";
}

// The Options dialog's button asks the same, for every window.
TEST_F(HistorySearchTest, ClearHistoryInOptionsAsksAndClearsEverything) {
  struct {
    const char* answer;
    int foundAfter;
  } const cases[] = {{"Cancel", 1}, {"&Clear", 0}};
  for (const auto& c : cases) {
    QString asked;
    WhenModalOf<TOptionsDialog>([&](TOptionsDialog& dialog) {
      Answer(c.answer, asked);
      auto* clear = dialog.findChild<QPushButton*>("clearHistory");
      if (clear) QTest::mouseClick(clear, Qt::LeftButton);
      dialog.reject();
    });
    frame->CommandAction(CommandId::Options)->trigger();
    EXPECT_EQ(asked, "Remove every line of every window from the history? This cannot be undone.");
    EXPECT_EQ(Found("fox"), c.foundAfter) << c.answer;
  }
  EXPECT_TRUE(PaneText(ServerWindow()).contains("[CLIENT] The history was cleared"));
}

}  // namespace
}  // namespace zelko
