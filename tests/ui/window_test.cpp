// The conversation windows as the user meets them: typing and Enter in each
// kind, closing (a channel asks to part and stays; the server window stays),
// Close all, the layout arithmetic and the icons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "tests/ui/desktop_fixture.h"
#include "ui/pane/output_pane.h"
#include "ui/tool_bar.h"
#include "ui/windows/input_line.h"
#include "ui/windows/member_counts.h"
#include "ui/windows/name_list.h"
#include "ui/windows/topic_bar.h"
#include "ui/windows/window_host.h"

namespace zelko {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowTest : public DesktopFixture {
 protected:
  void Enter(TIrcWindow* window, const QString& text) {
    QTest::keyClicks(window->InputLine(), text);
    QTest::keyClick(window->InputLine(), Qt::Key_Return);
    QApplication::processEvents();
  }
};

// After a click in the pane, what is typed goes to the input line (the
// focus with it) and Enter sends it; the pane's own keys stay its own.
TEST_F(WindowTest, TypingInThePaneWritesInTheInputLine) {
  StartConnected();
  TIrcWindow* channel = Join("#a");
  ServerSends({":bob!b@h PRIVMSG #a :copy me"});
  TOutputPane* pane = channel->OutputPane();
  pane->setFocus();
  pane->SelectAll();
  QApplication::clipboard()->clear();
  QTest::keyClick(pane->viewport(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().contains("copy me"));
  EXPECT_TRUE(pane->hasFocus());
  QTest::keyClick(pane->viewport(), Qt::Key_PageUp);
  EXPECT_TRUE(pane->hasFocus());
  EXPECT_TRUE(channel->InputLine()->text().isEmpty());
  QTest::keyClicks(pane->viewport(), "hi bob");
  EXPECT_EQ(channel->InputLine()->text(), "hi bob");
  EXPECT_TRUE(channel->InputLine()->hasFocus());
  QApplication::clipboard()->setText(" again");
  pane->setFocus();
  QTest::keyClick(pane->viewport(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(channel->InputLine()->text(), "hi bob again");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_THAT(TakeWritten(), ElementsAre("PRIVMSG #a :hi bob again"));
}

TEST_F(WindowTest, EnterHandsTheLineOnInEachKindOfWindow) {
  StartConnected();
  TIrcWindow* server = ServerWindow();
  Enter(server, "join #chan");
  EXPECT_THAT(TakeWritten(), ElementsAre("JOIN #chan"));
  EXPECT_TRUE(PaneText(server).contains("[me] /join #chan"));
  EXPECT_TRUE(server->InputLine()->text().isEmpty());

  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->Kind(), WindowKind::Channel);
  EXPECT_EQ(channel->windowTitle(), "#chan");
  Enter(channel, "hello");
  EXPECT_THAT(TakeWritten(), ElementsAre("PRIVMSG #chan :hello"));
  EXPECT_TRUE(PaneText(channel).contains("<me> hello"));

  ServerSends({":bob!b@host PRIVMSG me :hi there"});
  TIrcWindow* query = Window("bob");
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->windowTitle(), "Query session to bob");
  EXPECT_EQ(query->NameCount(), 1);
  EXPECT_EQ(query->NameAt(0), "bob");
  Enter(query, "hi");
  EXPECT_THAT(TakeWritten(), ElementsAre("PRIVMSG bob :hi"));
  EXPECT_TRUE(PaneText(query).contains("<*me*>hi"));

  Enter(query, "");  // an empty line sends nothing
  EXPECT_THAT(TakeWritten(), IsEmpty());
}

// A query the server opens while the person is typing in another window
// opens behind it: the rest of the line stays where it was being typed. With
// nothing typed, the new window comes forward as usual.
TEST_F(WindowTest, AWindowTheServerOpensDoesNotTakeAHalfTypedLine) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  frame->WindowArea()->setActiveSubWindow(channel);
  QTest::keyClicks(channel->InputLine(), "half of a");
  ServerSends({":stranger!s@host PRIVMSG me :psst"});
  ASSERT_NE(Window("stranger"), nullptr);
  EXPECT_EQ(frame->WindowArea()->activeSubWindow(), channel);
  EXPECT_EQ(QApplication::focusWidget(), channel->InputLine());
  QTest::keyClicks(QApplication::focusWidget(), " sentence");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_THAT(TakeWritten(), ElementsAre("PRIVMSG #chan :half of a sentence"));

  ServerSends({":friend!f@host PRIVMSG me :hello"});
  ASSERT_NE(Window("friend"), nullptr);
  EXPECT_EQ(frame->WindowArea()->activeSubWindow(), Window("friend"));
  EXPECT_EQ(QApplication::focusWidget(), Window("friend")->InputLine());

  // Several in one burst: the newest ends up in front, ready for typing.
  ServerSends(
      {":ann!a@host PRIVMSG me :1", ":ben!b@host PRIVMSG me :2", ":cid!c@host PRIVMSG me :3"});
  ASSERT_NE(Window("cid"), nullptr);
  EXPECT_EQ(frame->WindowArea()->activeSubWindow(), Window("cid"));
  EXPECT_EQ(QApplication::focusWidget(), Window("cid")->InputLine());
  EXPECT_FALSE(Window("ann")->windowState() & Qt::WindowActive);
  EXPECT_TRUE(Window("cid")->windowState() & Qt::WindowActive);
}

TEST_F(WindowTest, TypedAndShownTextIsUtf8) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  channel->InputLine()->setText(QString::fromUtf8("grüße"));
  QTest::keyClick(channel->InputLine(), Qt::Key_Return);
  EXPECT_THAT(TakeWritten(), ElementsAre("PRIVMSG #chan :gr\xC3\xBC\xC3\237e"));
  ServerSends({":bob!b@h PRIVMSG #chan :caf\xE9"});  // a Windows-1252 sender
  EXPECT_TRUE(PaneText(channel).contains(QString::fromUtf8("café")));
}

TEST_F(WindowTest, TheCaptionShowsATopicWithoutItsFormattingCodes) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ServerSends({":bob!b@h TOPIC #chan :\002Bold\x02 topic \0034red \0033,8green"});
  EXPECT_EQ(channel->windowTitle(), "#chan (Bold topic red green)");
}

TEST_F(WindowTest, ClosingAChannelAsksToPartAndWaitsForTheServer) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  QPointer<TIrcWindow> watched(channel);
  EXPECT_FALSE(channel->close());
  QApplication::processEvents();
  EXPECT_THAT(TakeWritten(), ElementsAre("part #chan"));
  ASSERT_TRUE(watched);
  EXPECT_TRUE(channel->isVisible());
  ServerSends({":me!me@host PART #chan :bye"});
  EXPECT_TRUE(WaitUntil([&] { return watched.isNull(); }));
  EXPECT_EQ(Window("#chan"), nullptr);
  EXPECT_EQ(frame->Windows().LiveCount(), 1);
}

TEST_F(WindowTest, TheServerWindowStaysAndAQueryWindowGoesAtOnce) {
  StartConnected();
  TIrcWindow* server = ServerWindow();
  EXPECT_FALSE(server->close());
  QApplication::processEvents();
  EXPECT_TRUE(server->isVisible());
  EXPECT_THAT(TakeWritten(), IsEmpty());

  ServerSends({":bob!b@host PRIVMSG me :hi"});
  QPointer<TIrcWindow> query(Window("bob"));
  ASSERT_TRUE(query);
  query->close();
  EXPECT_TRUE(WaitUntil([&] { return query.isNull(); }));
  EXPECT_EQ(context->windows.ConversationCount(), 1);
}

// Windows the server opens and closes for as long as the program runs leave
// nothing behind in the frame.
TEST_F(WindowTest, AChannelJoinedAndLeftManyTimesLeavesNoReferenceBehind) {
  StartConnected();
  for (int k = 0; k < 60; ++k) {
    ServerSends({":me!me@host JOIN :#chan", ":me!me@host PART #chan :bye"});
    // A window that agreed to close goes once the event loop gets to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_NE(Join("#chan"), nullptr);
  EXPECT_EQ(frame->Windows().LiveCount(), 2);
  EXPECT_EQ(frame->Windows().Referenced(), 2u);
}

// What a window asks of the frame goes through its host alone.
class RecordingHost : public WindowHost {
 public:
  void CommandChosen(CommandId command, TIrcWindow&) override { commands.push_back(command); }
  void NameListDoubleClicked(TIrcWindow&) override { ++doubleClicks; }
  void ShowStatusText(const QString& text) override { texts.push_back(text); }
  std::optional<int> RunModal(QDialog&, TIrcWindow&) override { return std::nullopt; }
  void CallForUser(TIrcWindow&, const QString&, const QString&) override {}
  std::vector<CommandId> commands;
  int doubleClicks = 0;
  std::vector<QString> texts;
};

TEST_F(WindowTest, AWindowAsksItsHostForCommandsHintsAndDoubleClicks) {
  RecordingHost host;
  TChannelWindow window(host, *context);
  emit window.ToolBar()->CommandPosted(CommandId::Op);
  emit window.ToolBar()->StatusText("a hint");
  emit window.NameList()->NameDoubleClicked();
  EXPECT_THAT(host.commands, ElementsAre(CommandId::Op));
  EXPECT_THAT(host.texts, ElementsAre("a hint"));
  EXPECT_EQ(host.doubleClicks, 1);
}

TEST_F(WindowTest, CloseAllClosesQueriesPartsChannelsAndLeavesTheServerWindow) {
  StartConnected();
  Join("#chan");
  ServerSends({":bob!b@host PRIVMSG me :hi"});
  QPointer<TIrcWindow> channel(Window("#chan")), query(Window("bob"));
  frame->CommandAction(CommandId::CloseAll)->trigger();
  EXPECT_TRUE(WaitUntil([&] { return query.isNull(); }));
  EXPECT_THAT(TakeWritten(), ElementsAre("part #chan"));
  EXPECT_TRUE(channel);
  EXPECT_TRUE(ServerWindow()->isVisible());
}

// Wide enough for the channel toolbar's row (413 pixels), the described
// arithmetic; narrower, the row wraps and the pane starts below it. A
// channel window's topic bar takes a line above the pane, and the counts
// a line above the name list.
TEST_F(WindowTest, ControlsFollowTheLayoutArithmetic) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  const int topic = channel->TopicBar()->height();
  const int counts = channel->MemberCounts()->height();
  ASSERT_GT(topic, 0);
  ASSERT_GT(counts, 0);
  const struct {
    QSize client;
    QRect bar, pane, names, input;
  } cases[] = {
      {{600, 300},
       {1, 1, 480, 30},
       {1, 33 + topic, 480, 237 - topic},
       {485, 1 + counts, 105, 270 - counts},
       {1, 275, 598, 25}},
      {{500, 300},
       {1, 1, 380, 56},
       {1, 59 + topic, 380, 211 - topic},
       {385, 1 + counts, 105, 270 - counts},
       {1, 275, 498, 25}},
  };
  for (const auto& c : cases) {
    channel->resize(channel->size() + (c.client - channel->Client()->size()));
    QApplication::processEvents();
    ASSERT_EQ(channel->Client()->size(), c.client);
    EXPECT_EQ(channel->ToolBar()->geometry(), c.bar);
    EXPECT_EQ(channel->OutputPane()->geometry(), c.pane);
    EXPECT_EQ(channel->NameList()->geometry(), c.names);
    EXPECT_EQ(channel->InputLine()->geometry(), c.input);
  }
  EXPECT_EQ(channel->InputLine()->objectName(), "201");
  EXPECT_EQ(channel->OutputPane()->objectName(), "202");
  EXPECT_EQ(channel->NameList()->objectName(), "204");
}

// Someone typing shows in a line under the input line, which moves up for
// it, and goes with that person's message; the user's own typing is told to
// the channel once for a burst of keys.
TEST_F(WindowTest, TypingShowsUnderTheInputLineWhileItLasts) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  channel->resize(channel->size() + (QSize(600, 300) - channel->Client()->size()));
  QApplication::processEvents();
  EXPECT_EQ(channel->TypingLine(), nullptr);
  ServerSends({"@+typing=active :bob!b@h TAGMSG #chan"});
  ASSERT_NE(channel->TypingLine(), nullptr);
  EXPECT_TRUE(channel->TypingLine()->isVisible());
  EXPECT_EQ(channel->TypingLine()->text(), QString::fromUtf8("bob is typing\u2026"));
  EXPECT_EQ(channel->TypingLine()->geometry(), QRect(1, 282, 598, 18));
  EXPECT_EQ(channel->InputLine()->geometry(), QRect(1, 257, 598, 25));
  EXPECT_EQ(channel->OutputPane()->geometry(), QRect(1, 53, 480, 199));
  ServerSends({":bob!b@h PRIVMSG #chan :there"});
  EXPECT_FALSE(channel->TypingLine()->isVisible());
  // What a server names as a nick is shown as it is, never as markup.
  ServerSends({"@+typing=active :<b>x</b>!b@h TAGMSG #chan"});
  EXPECT_EQ(channel->TypingLine()->textFormat(), Qt::PlainText);
  ServerSends({"@+typing=done :<b>x</b>!b@h TAGMSG #chan"});
  EXPECT_EQ(channel->InputLine()->geometry(), QRect(1, 275, 598, 25));
  EXPECT_EQ(channel->OutputPane()->geometry(), QRect(1, 53, 480, 217));

  ServerSends({":irc.test CAP me NEW :message-tags", ":irc.test CAP me ACK :message-tags"});
  TakeWritten();
  QTest::keyClicks(channel->InputLine(), "hello");
  channel->InputLine()->clear();
  QApplication::processEvents();
  EXPECT_THAT(TakeWritten(),
              ElementsAre("@+typing=active TAGMSG #chan", "@+typing=done TAGMSG #chan"));
}

// A window not yet seen keeps its names without a list view; the view
// comes with the names, in its place, when the window is first seen.
TEST_F(WindowTest, AWindowNotYetSeenShowsItsNamesOnceItIs) {
  StartConnected();
  frame->hide();  // nothing is painted
  ServerSends({":me!me@h JOIN :#chan", ":irc.test 353 me = #chan :me @carl bob",
               ":irc.test 366 me #chan :End of /NAMES list."});
  TIrcWindow* channel = Window("#chan");
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->findChildren<TNameList*>().isEmpty());
  EXPECT_EQ(channel->NameCount(), 3);
  EXPECT_EQ(channel->NameAt(0), "@carl ");
  EXPECT_EQ(channel->SelectedIndex(), -1);
  EXPECT_EQ(channel->SelectedName(), "");

  frame->show();
  for (int k = 0; k < 50 && channel->findChildren<TNameList*>().isEmpty(); ++k) {
    QApplication::processEvents();
    QTest::qWait(5);
  }
  const QList<TNameList*> lists = channel->findChildren<TNameList*>();
  ASSERT_EQ(lists.size(), 1);
  TNameList* list = lists.front();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list, channel->NameList());
  EXPECT_EQ(list->geometry(), channel->NameListRect());
  ASSERT_EQ(list->model()->rowCount(), 3);
  EXPECT_EQ(list->model()->index(1, 0).data().toString().trimmed(), "bob");
  list->Select(2);
  EXPECT_EQ(channel->SelectedName(), "me ");
}

// Filling a list moves each name into place a bounded number of times: a
// NAMES reply or a channel listing of n names does linear work, however the
// list is asked for its count on the way (the bound on listed names asks
// before every name).
TEST_F(WindowTest, FillingANameListOrAListingDoesLinearWork) {
  constexpr int kLines = 100, kPerLine = 20, kNames = kLines * kPerLine;
  StartConnected();
  Join("#chan");
  std::vector<std::string> names, listing;
  for (int line = 0; line < kLines; ++line) {
    std::string reply = ":irc.test 353 me = #chan :";
    for (int k = 0; k < kPerLine; ++k) reply += "m" + std::to_string(line * kPerLine + k) + " ";
    names.push_back(reply);
  }
  names.push_back(":irc.test 366 me #chan :End of /NAMES list.");
  for (int k = 0; k < kNames; ++k) {
    listing.push_back(":irc.test 322 me #c" + std::to_string(k) + " 3 :topic");
  }
  ServerSends(names);
  ServerSends(listing);
  for (TIrcWindow* window : {Window("#chan"), ServerWindow()}) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->NameCount(), kNames);
    EXPECT_FALSE(window->NameAt(kNames - 1).empty());
    const auto* model = qobject_cast<const NameListModel*>(window->NameList()->model());
    ASSERT_NE(model, nullptr);
    EXPECT_LE(model->MergeWork(), 3u * kNames) << window->windowTitle().toStdString();
  }
}

TEST_F(WindowTest, EachKindHasItsIconAndToolbar) {
  StartConnected();
  Join("#chan");
  ServerSends({":bob!b@host PRIVMSG me :hi"});
  const auto icon = [](const char* name) {
    return QIcon(QString(":/icons/") + name).pixmap(32).toImage();
  };
  EXPECT_EQ(ServerWindow()->windowIcon().pixmap(32).toImage(), icon("Servericon"));
  EXPECT_EQ(Window("#chan")->windowIcon().pixmap(32).toImage(), icon("Channelicon"));
  EXPECT_EQ(Window("bob")->windowIcon().pixmap(32).toImage(), icon("Privateicon"));
  EXPECT_NE(icon("Servericon"), icon("Channelicon"));
  EXPECT_FALSE(icon("DCCicon").isNull());
  EXPECT_EQ(ServerWindow()->ToolBar()->LayoutName(), "ServerBar");
  EXPECT_EQ(Window("#chan")->ToolBar()->LayoutName(), "ChannelBar");
  EXPECT_EQ(Window("bob")->ToolBar()->LayoutName(), "QueryBar");
}

// Each window's system menu and title bar take the style's standard icons:
// made once, they are the same icons in every window, not a fresh load of
// every picture size per window.
TEST_F(WindowTest, WindowsShareTheStandardIcons) {
  StartConnected();
  Join("#chan");
  ServerSends({":bob!b@host PRIVMSG me :hi"});
  const QList<QAction*> first = ServerWindow()->systemMenu()->actions();
  for (TIrcWindow* window : {Window("#chan"), Window("bob")}) {
    ASSERT_NE(window, nullptr);
    const QList<QAction*> actions = window->systemMenu()->actions();
    ASSERT_EQ(actions.size(), first.size());
    for (int k = 0; k < actions.size(); ++k) {
      if (first[k]->icon().isNull()) continue;
      EXPECT_EQ(actions[k]->icon().cacheKey(), first[k]->icon().cacheKey()) << k;
    }
  }
  const QIcon close = Window("bob")->style()->standardIcon(QStyle::SP_TitleBarCloseButton);
  EXPECT_FALSE(close.isNull());
  EXPECT_EQ(ServerWindow()->style()->standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey(),
            close.cacheKey());
}

TEST_F(WindowTest, TheServerWindowsPaneFollowsItsNewestLines) {
  StartConnected();
  std::vector<std::string> lines;
  for (int k = 0; k < 60; ++k) lines.push_back(":irc.test NOTICE me :line " + std::to_string(k));
  ServerSends(lines);
  TOutputPane* pane = ServerWindow()->OutputPane();
  pane->Flush();
  EXPECT_GT(pane->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(pane->verticalScrollBar()->value(), pane->verticalScrollBar()->maximum());
}

}  // namespace
}  // namespace zelko
