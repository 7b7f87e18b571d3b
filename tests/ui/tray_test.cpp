// The tray icon's part that needs no tray: the mark while a highlight or a
// private message waits unread, its menu (show or hide the frame, away,
// exit) and close_to_tray. Offscreen there is no tray to show it in; the
// icon in a real tray is tested under Xvfb with trayer (tests/e2e).
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QTest>

#include "core/core_context.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/frame/tray_icon.h"

namespace zelko {
namespace {

class TrayTest : public DesktopFixture {
 protected:
  QAction* Item(const QString& text) {
    for (QAction* action : frame->Tray().Menu()->actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }
  // Red pixels of an icon's 32-pixel picture.
  static int RedPixels(const QIcon& icon) {
    const QImage picture = icon.pixmap(32, 32).toImage();
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        red += c.red() > 180 && c.green() < 50 && c.blue() < 50 && c.alpha() > 200;
      }
    }
    return red;
  }
};

TEST_F(TrayTest, AMessageForTheUserMarksTheIconUntilTheyComeBack) {
  StartConnected();
  TTrayIcon& tray = frame->Tray();
  const int plainRed = RedPixels(tray.CurrentIcon());
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  ASSERT_FALSE(frame->isActiveWindow());
  Join("#chan");
  ServerSends({":bob!b@h PRIVMSG #chan :nothing for you"});
  EXPECT_FALSE(tray.Marked()) << "a line not meant for the user";
  ServerSends({":bob!b@h PRIVMSG me :psst"});
  EXPECT_TRUE(tray.Marked());
  EXPECT_GT(RedPixels(tray.CurrentIcon()), plainRed + 20);
  QApplication::setActiveWindow(frame.get());
  QApplication::processEvents();
  EXPECT_FALSE(tray.Marked());
  EXPECT_EQ(RedPixels(tray.CurrentIcon()), plainRed);
}

TEST_F(TrayTest, TheMenuShowsAndHidesTheFrameSetsAwayAndExits) {
  StartConnected();
  QMenu* menu = frame->Tray().Menu();
  emit menu->aboutToShow();
  ASSERT_NE(Item("&Hide the window"), nullptr);
  Item("&Hide the window")->trigger();
  EXPECT_FALSE(frame->isVisible());
  emit menu->aboutToShow();
  ASSERT_NE(Item("&Show the window"), nullptr);
  Item("&Show the window")->trigger();
  EXPECT_TRUE(frame->isVisible());

  Item("Set &away")->trigger();
  Item("&Back (clear away)")->trigger();
  Tick(3);
  const std::vector<std::string> sent = TakeWritten();
  EXPECT_EQ(sent, (std::vector<std::string>{"AWAY :Away from the keyboard", "AWAY :"}));

  Item("E&xit")->trigger();
  Tick(3);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(context->ClosingDown);
}

// The window's close button hides the frame only when asked to and only
// where the tray shows the icon to bring it back.
TEST_F(TrayTest, CloseToTrayNeedsTheSettingAndAShownIcon) {
  StartConnected();
  context->options.closeToTray = true;
  QCloseEvent close;
  QApplication::sendEvent(frame.get(), &close);
  EXPECT_TRUE(close.isAccepted()) << "no tray here: the frame closes as it always did";
  EXPECT_FALSE(frame->Tray().Shown());
}

}  // namespace
}  // namespace zelko
