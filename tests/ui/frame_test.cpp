// The main frame: the menu bar and what enables it, the placements of the
// status line, the window area and the server window, tiling and cascading,
// the shortcuts, and the status-line hints of the menus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <fstream>

#include "core/settings/settings_file.h"
#include "core/windows.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/display/frame_menu.h"
#include "ui/display/hint_table.h"
#include "ui/frame/menu_hint_tracker.h"
#include "ui/frame/status_line.h"
#include "ui/frame/window_list_menu.h"
#include "ui/tool_bar.h"
#include "ui/windows/input_line.h"

namespace zelko {
namespace {

const QString kIdle = Text(StatusIdleText);

class FrameTest : public DesktopFixture {
 protected:
  // The frame shown with a client area of that size, then the server window
  // opened (as the frame's set-up opens it, without sizing to the screen).
  void OpenInClientArea(QSize size) {
    WriteSettings();
    ASSERT_TRUE(ReadSettingsFile(*context));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    SizeClientArea(size);
    ASSERT_NE(OpenConversationWindow(*context), nullptr);
  }
  static QWidget* FindTopLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == name) return widget;
    }
    return nullptr;
  }
  QString Status() const { return frame->StatusLine()->Text(); }
  QAction* ActionAt(QMenu* menu, CommandId command) const {
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator() && action->data().toInt() == CommandNumber(command)) return action;
    }
    return nullptr;
  }
  void Hover(QMenu* menu, QAction* action) {
    QTest::mouseMove(menu, menu->actionGeometry(action).center());
    QApplication::processEvents();
  }
};

TEST_F(FrameTest, TheMenuBarHoldsEveryPopupItemLabelAndId) {
  StartConnected();
  const QList<QAction*> popups = frame->menuBar()->actions();
  ASSERT_EQ(popups.size(), static_cast<int>(kServerMenu.size()));
  for (std::size_t p = 0; p < kServerMenu.size(); ++p) {
    EXPECT_EQ(popups[static_cast<int>(p)]->text(), Text(kServerMenu[p].title));
    QList<QAction*> items = popups[static_cast<int>(p)]->menu()->actions();
    ASSERT_GE(items.size(), static_cast<int>(kServerMenu[p].items.size()));
    for (std::size_t k = 0; k < kServerMenu[p].items.size(); ++k) {
      const MenuItemData& item = kServerMenu[p].items[k];
      QAction* action = items[static_cast<int>(k)];
      EXPECT_EQ(action->isSeparator(), item.command == CommandId::None);
      if (item.command == CommandId::None) continue;
      EXPECT_EQ(action->text(), Text(item.label));
      EXPECT_EQ(action->data().toInt(), CommandNumber(item.command));
    }
  }
  EXPECT_EQ(frame->CommandAction(CommandId::Cascade)->shortcut(),
            QKeySequence(Qt::SHIFT | Qt::Key_F5));
  EXPECT_EQ(frame->CommandAction(CommandId::Tile)->shortcut(),
            QKeySequence(Qt::SHIFT | Qt::Key_F4));
  EXPECT_EQ(frame->windowTitle(), "Zelko Client for Windows (me)");
}

TEST_F(FrameTest, TheConnectionEnablesAndGraysItsCommands) {
  StartConnected();
  Tick();
  using enum CommandId;
  const std::vector<CommandId> sessionCommands{Disconnect, JoinChannel, QueryToUser, DccSend,
                                               DccChat,    CtcpQuery,   ListChannels};
  EXPECT_FALSE(frame->CommandAction(Connect)->isEnabled());
  for (CommandId id : sessionCommands) {
    EXPECT_TRUE(frame->CommandAction(id)->isEnabled()) << CommandName(id);
  }
  connector.ServerCloses();
  Tick(3);
  EXPECT_TRUE(frame->CommandAction(Connect)->isEnabled());
  for (CommandId id : sessionCommands) {
    EXPECT_FALSE(frame->CommandAction(id)->isEnabled()) << CommandName(id);
  }
  EXPECT_TRUE(frame->CommandAction(CommandId::ServerOptions)->isEnabled());
}

TEST_F(FrameTest, AGrayedItemDoesNothing) {
  StartConnected();
  Tick();
  frame->activateWindow();
  QMenu* server = frame->Popup(0);
  server->popup(frame->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(server));
  QAction* connect = ActionAt(server, CommandId::Connect);
  ASSERT_FALSE(connect->isEnabled());
  QTest::mouseClick(server, Qt::LeftButton, {}, server->actionGeometry(connect).center());
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no "Already connected"
  server->close();
}

TEST_F(FrameTest, StatusLineAndWindowAreaArePlacedOnSizeChangeAndRepaint) {
  OpenInClientArea(QSize(600, 400));
  const int h = frame->StatusLine()->LineHeight();
  frame->Layout().PlaceOnSizeChange();
  EXPECT_EQ(frame->StatusLine()->geometry(), QRect(-1, 400 - h, 602, h + 1));
  EXPECT_EQ(frame->WindowArea()->geometry(), QRect(0, 0, 600, 400 - h - 1));
  frame->Layout().PlaceOnRepaint();
  EXPECT_EQ(frame->StatusLine()->geometry(), QRect(0, 378, 600, 22));
}

TEST_F(FrameTest, TheServerWindowStartsAsABottomStripAndReturnsThereAfterTileAndCascade) {
  OpenInClientArea(QSize(600, 400));
  EXPECT_EQ(ServerWindow()->geometry(), QRect(2, 209, 596, 168));
  context->session.connected = true;  // channel windows stay only while connected
  context->PendingWindowText = "#a";
  OpenConversationWindow(*context);
  context->PendingWindowText = "#b";
  OpenConversationWindow(*context);
  frame->Arrange(Arrangement::Tile);
  EXPECT_EQ(ServerWindow()->geometry(), QRect(1, 214, 598, 163));
  EXPECT_EQ(frame->StatusLine()->geometry(), QRect(0, 378, 600, 22));
  const QRect a = Window("#a")->geometry(), b = Window("#b")->geometry();
  EXPECT_FALSE(a.intersects(b));  // tiled side by side or one above the other
  // Between them they fill the window area above the strip.
  const QSize viewport = frame->WindowArea()->viewport()->size();
  const QRect above(0, 0, viewport.width(), ServerWindow()->y());
  EXPECT_EQ(a.united(b), above);

  ServerWindow()->setGeometry(10, 10, 100, 100);
  frame->Arrange(Arrangement::Cascade);
  EXPECT_EQ(ServerWindow()->geometry(), QRect(1, 214, 598, 163));
  // One size for all, large enough to work in, above the strip; each title
  // bar stays in view.
  const QRect ca = Window("#a")->geometry(), cb = Window("#b")->geometry();
  EXPECT_EQ(ca.size(), cb.size());
  EXPECT_TRUE(above.contains(ca) && above.contains(cb));
  EXPECT_GE(ca.width(), above.width() / 2);
  EXPECT_GE(ca.height(), above.height() / 2);
  EXPECT_GE(std::abs(ca.y() - cb.y()), 20);
  EXPECT_EQ(ca.x() - cb.x(), ca.y() - cb.y());
}

TEST_F(FrameTest, ShiftF4TilesAndShiftF5Cascades) {
  OpenInClientArea(QSize(600, 400));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  ServerWindow()->setGeometry(10, 10, 100, 100);
  QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_EQ(ServerWindow()->geometry(), QRect(1, 214, 598, 163));
  ServerWindow()->setGeometry(10, 10, 100, 100);
  QTest::keyClick(frame.get(), Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(ServerWindow()->geometry(), QRect(1, 214, 598, 163));
}

TEST_F(FrameTest, ArrangeIconsLinesUpMinimisedWindowsAboveTheServerStrip) {
  OpenInClientArea(QSize(600, 400));
  context->session.connected = true;
  context->PendingWindowText = "#a";
  OpenConversationWindow(*context);
  TIrcWindow* channel = Window("#a");
  channel->showMinimized();
  channel->move(300, 20);
  ServerWindow()->raise();
  frame->Arrange(Arrangement::Icons);
  // Just above the server strip, over it and the other windows.
  EXPECT_EQ(channel->geometry().bottom(), ServerWindow()->y() - 1);
  EXPECT_EQ(channel->x(), 0);
  EXPECT_EQ(frame->WindowArea()->subWindowList(QMdiArea::StackingOrder).back(), channel);
}

// Minimising and restoring line the icons up again above the strip.
TEST_F(FrameTest, MinimisedWindowsStandAboveTheServerStrip) {
  OpenInClientArea(QSize(600, 400));
  context->session.connected = true;
  for (const char* name : {"#a", "#b"}) {
    context->PendingWindowText = name;
    OpenConversationWindow(*context);
  }
  Window("#a")->showMinimized();
  Window("#b")->showMinimized();
  QApplication::processEvents();
  for (const char* name : {"#a", "#b"}) {
    EXPECT_EQ(Window(name)->geometry().bottom(), ServerWindow()->y() - 1) << name;
  }
  EXPECT_FALSE(Window("#a")->geometry().intersects(Window("#b")->geometry()));
  Window("#a")->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(Window("#b")->geometry().bottom(), ServerWindow()->y() - 1);
  EXPECT_EQ(Window("#b")->x(), 0);
}

TEST_F(FrameTest, MenuHighlightsShowTheirHints) {
  StartConnected();
  frame->activateWindow();
  QMenu* server = frame->Popup(0);
  server->popup(frame->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(server));
  Hover(server, ActionAt(server, CommandId::ServerOptions));
  EXPECT_EQ(Status(), "Set server-related options");
  Hover(server, ActionAt(server, CommandId::Exit));
  EXPECT_EQ(Status(), "Leave the Zelko Client for Windows");
  Hover(server, ActionAt(server, CommandId::Options));
  EXPECT_EQ(Status(), "Set connection, logging, display and DCC options");
  QAction* separator = server->actions()[6];
  ASSERT_TRUE(separator->isSeparator());
  Hover(server, separator);
  EXPECT_EQ(Status(), kIdle);
  Hover(server,
        ActionAt(server, CommandId::Connect));  // grayed while connected, hinted all the same
  EXPECT_EQ(Status(), "Connect to server");
  server->close();
  EXPECT_TRUE(WaitUntil([&] { return Status() == kIdle; }));

  QMenu* window = frame->Popup(2);
  window->popup(frame->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QAction* listed = ActionAt(window, ListedWindowCommand(0));
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->text(), "&1 Server window (127.0.0.1)");
  Hover(window, listed);
  EXPECT_EQ(Status(), "Select this window");
  Hover(window, ActionAt(window, CommandId::Tile));
  EXPECT_EQ(Status(), "Tile all windows (except of Server window)");
  window->close();

  // The popups' titles, by their place in the menu bar.
  QMenuBar* bar = frame->menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[2]).center());
  EXPECT_TRUE(WaitUntil([&] { return Status() == "Window manipulating/selecting commands"; }));
  // By keyboard the next popup's title and then its first item are highlighted.
  QStringList shown;
  QObject::connect(frame->StatusLine(), &TStatusLine::TextChanged,
                   [&](const QString& text) { shown << text; });
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
  EXPECT_TRUE(WaitUntil([&] { return shown.contains("Help commands"); })) << Status().toStdString();
  EXPECT_EQ(Status(), "Read the user's guide");                       // the first item of Help
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);  // round to the first
  EXPECT_TRUE(WaitUntil([&] { return shown.contains("Server/client related commands"); }));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTest::keyClick(bar, Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return Status() == kIdle; }));
  // One Escape leaves the bar in keyboard use with its title's hint (on X11;
  // here the bar is put so by hand); the focus going back to a window ends
  // that use, and the hint with it.
  bar->setFocus(Qt::MenuBarFocusReason);
  frame->MenuHints().PopupHighlighted(2);
  ASSERT_EQ(Status(), "Window manipulating/selecting commands");
  ServerWindow()->InputLine()->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(WaitUntil([&] { return Status() == kIdle; })) << Status().toStdString();

  // The windows' own system menus are no part of the frame's menus.
  QMenu* system = ServerWindow()->systemMenu();
  system->popup(frame->mapToGlobal(QPoint(50, 50)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(system));
  const QString before = Status();
  Hover(system, system->actions().front());
  EXPECT_EQ(Status(), before);
  system->close();
}

// Only a menu in use gives hints: the mouse passing over the bar with no menu
// open shows none (nothing would bring the idle text back), a press does.
TEST_F(FrameTest, PassingOverTheMenuBarShowsNoHint) {
  StartConnected();
  frame->activateWindow();
  QMenuBar* bar = frame->menuBar();
  const auto moveOver = [&](int position, Qt::MouseButtons buttons) {
    const QPoint at = bar->actionGeometry(bar->actions()[position]).center();
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
  };
  for (int position : {0, 1, 3}) {
    moveOver(position, Qt::NoButton);
    EXPECT_EQ(Status(), kIdle) << position;
  }
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[1]).center());
  EXPECT_TRUE(WaitUntil([&] { return Status() == "IRC related commands"; }));
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  moveOver(3, Qt::NoButton);  // with a menu open the next title counts
  EXPECT_TRUE(WaitUntil([&] { return Status() == "Help commands"; }));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  if (QApplication::activePopupWidget()) {
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  }
  QTest::keyClick(bar, Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return Status() == kIdle; }));
}

TEST_F(FrameTest, TheWindowListNamesTheFirstNineAndOffersTheRest) {
  StartConnected();
  for (int k = 0; k < 10; ++k) Join("#c" + std::to_string(k));
  frame->WindowList().Rebuild();
  QMenu* window = frame->Popup(2);
  const QList<QAction*> items = window->actions();
  const qsizetype last = items.indexOf(ActionAt(window, ListedWindowCommand(kListedWindows - 1)));
  ASSERT_GE(last, 0);
  ASSERT_LT(last + 1, items.size());
  EXPECT_EQ(items[last + 1], ActionAt(window, CommandId::MoreWindows));
  frame->MenuHints().MenuHighlighted(CommandId::MoreWindows);
  EXPECT_EQ(Status(), "See the complete windows list and select the window");
  WhenModalOf<QDialog>([](QDialog& list) { list.reject(); });
  ActionAt(window, CommandId::MoreWindows)->trigger();
}

// An item of the list brings its window forward; one whose window closed
// after the list was built brings no other window forward in its place.
TEST_F(FrameTest, AWindowListItemActivatesItsOwnWindow) {
  StartConnected();
  Join("#a");
  Join("#b");
  Join("#c");
  frame->WindowList().Rebuild();
  QMenu* window = frame->Popup(2);
  ActionAt(window, ListedWindowCommand(2))->trigger();
  EXPECT_EQ(frame->ActiveWindow(), Window("#b"));
  ServerSends({":me!me@host PART #b"});
  ASSERT_EQ(Window("#b"), nullptr);
  ActionAt(window, ListedWindowCommand(1))->trigger();
  ASSERT_EQ(frame->ActiveWindow(), Window("#a"));
  ActionAt(window, ListedWindowCommand(2))->trigger();
  EXPECT_EQ(frame->ActiveWindow(), Window("#a")) << "not #c, which has moved into #b's place";
}

TEST_F(FrameTest, ToolbarHintsGoToTheStatusLine) {
  StartConnected();
  ServerWindow()->ToolBar()->ShowStatus(Text(HintFor(CommandId::JoinChannel)));
  EXPECT_EQ(Status(), "Join a channel");
}

// Help → User's guide shows the guide's first page, and a link to another
// page of it follows there; a second choice brings the same window back.
TEST_F(FrameTest, TheUsersGuideShowsTheInstalledPages) {
  StartConnected();
  std::filesystem::create_directories(directory / "guide" / "docs");
  std::ofstream(directory / "guide" / "README.md")
      << "# The guide\n\nSee [the windows](docs/windows.md).\n";
  std::ofstream(directory / "guide" / "docs" / "windows.md") << "# The windows page\n";
  frame->SetGuideFolder(QString::fromStdString((directory / "guide").string()));
  QMenu* help = frame->Popup(3);
  QAction* guide = ActionAt(help, CommandId::UserGuide);
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->text(), "&User's guide");
  EXPECT_EQ(help->actions().indexOf(guide) + 1,
            help->actions().indexOf(ActionAt(help, CommandId::About)));
  guide->trigger();
  auto* shown = qobject_cast<QTextBrowser*>(FindTopLevel("UserGuide"));
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(shown->toPlainText().startsWith("The guide")) << shown->toPlainText().toStdString();
  shown->setSource(shown->document()->baseUrl().resolved(QUrl("docs/windows.md")));
  EXPECT_TRUE(shown->toPlainText().startsWith("The windows page"))
      << shown->toPlainText().toStdString();
  shown->hide();
  guide->trigger();
  EXPECT_EQ(FindTopLevel("UserGuide"), shown);
  EXPECT_TRUE(shown->isVisible());
}

TEST_F(FrameTest, TheFrameStartsOnTheScreensAvailableArea) {
  StartConnected();
  EXPECT_EQ(frame->frameGeometry(), frame->screen()->availableGeometry());
}

}  // namespace
}  // namespace zelko
