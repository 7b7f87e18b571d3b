// The program on a small screen and on a high-density one: at 800 x 600,
// tiled, every window keeps its input line and every toolbar button within
// reach, its controls not overlapping; at scale factor 2 the pictures are
// scaled by whole pixels. Screenshots of both are kept in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTest>
#include <string>
#include <vector>

#include "core/settings/settings_file.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/pane/output_pane.h"
#include "ui/tool_bar.h"
#include "ui/tool_item.h"
#include "ui/windows/input_line.h"
#include "ui/windows/name_list.h"

namespace zelko {
namespace {

// A rectangle of `widget` in the window area's coordinates.
QRect InArea(const QWidget& widget, const QMdiArea& area) {
  return QRect(widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size());
}

class ScreensTest : public DesktopFixture {
 protected:
  // The frame at 800 x 600 with three channels and a private conversation,
  // tiled from the Window menu.
  void TileOnASmallScreen() {
    WriteSettings();
    ASSERT_TRUE(StartUp());
    frame->showNormal();
    frame->resize(800, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ServerSends({":irc.test 001 me :Welcome"});
    for (const char* channel : {"#zelko", "#help", "#linux"}) Join(channel);
    ServerSends({":irc.test 353 me = #zelko :me @alice bob carol",
                 ":irc.test 366 me #zelko :End of /NAMES list.",
                 ":alice!a@h PRIVMSG #zelko :the toolbar wraps when the window is narrow",
                 ":bob!b@h PRIVMSG me :hello there"});
    frame->DispatchCommand(CommandId::Tile, ServerWindow());
    QApplication::processEvents();
  }

  // Each window's controls lie inside it without overlapping, and nothing
  // stacked above covers its input line or a toolbar button.
  void ExpectEverythingReachable() {
    QMdiArea& area = *frame->WindowArea();
    const QList<QMdiSubWindow*> stack = area.subWindowList(QMdiArea::StackingOrder);
    ASSERT_GE(stack.size(), 5);
    for (int k = 0; k < stack.size(); ++k) {
      auto* window = qobject_cast<TIrcWindow*>(stack[k]);
      ASSERT_NE(window, nullptr);
      SCOPED_TRACE(window->windowTitle().toStdString());
      std::vector<QRect> reachable{InArea(*window->InputLine(), area)};
      for (const auto& item : window->ToolBar()->Items()) {
        if (const auto* button = dynamic_cast<const TToolButton*>(item.get())) {
          reachable.push_back(button->Rect().translated(InArea(*window->ToolBar(), area).topLeft() +
                                                        window->ToolBar()->ClientOrigin()));
        }
      }
      const QRect client = InArea(*window->Client(), area);
      for (const QRect& place : reachable) {
        EXPECT_TRUE(area.viewport()->rect().contains(place)) << "off the area";
        EXPECT_TRUE(client.contains(place)) << "outside its window";
        for (int above = k + 1; above < stack.size(); ++above) {
          EXPECT_FALSE(stack[above]->geometry().intersects(place))
              << "covered by " << stack[above]->windowTitle().toStdString();
        }
      }
      const QRect input = window->InputLine()->geometry();
      EXPECT_FALSE(input.intersects(window->ToolBar()->geometry()));
      EXPECT_FALSE(input.intersects(window->OutputPane()->geometry()));
      EXPECT_FALSE(input.intersects(window->NameList()->geometry()));
      EXPECT_FALSE(window->ToolBar()->geometry().intersects(window->OutputPane()->geometry()));
      EXPECT_GE(input.height(), 25);
    }
  }

  void KeepScreenshot(const char* name) {
    const QString file = QString(ZELKO_UI_OUTPUT) + "/" + name;
    ASSERT_TRUE(frame->grab().save(file)) << file.toStdString();
  }
};

TEST_F(ScreensTest, At800x600TiledEveryInputLineAndButtonStaysReachable) {
  if (qApp->devicePixelRatio() != 1) GTEST_SKIP() << "the scale factor run checks its own";
  TileOnASmallScreen();
  ExpectEverythingReachable();
  KeepScreenshot("screen-800x600.png");
}

// Every 2 x 2 block of device pixels is one logical pixel: no smoothing.
void ExpectWholePixels(const QImage& image, const QRect& logical, const char* what) {
  int blurred = 0;
  for (int y = logical.top() * 2; y < (logical.bottom() + 1) * 2; y += 2) {
    for (int x = logical.left() * 2; x < (logical.right() + 1) * 2; x += 2) {
      const QRgb p = image.pixel(x, y);
      if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
          image.pixel(x + 1, y + 1) != p) {
        ++blurred;
      }
    }
  }
  EXPECT_EQ(blurred, 0) << what;
}

TEST_F(ScreensTest, AtScaleFactor2PicturesAreWholePixelsAndNothingOverlaps) {
  if (qApp->devicePixelRatio() != 2) GTEST_SKIP() << "run with QT_SCALE_FACTOR=2";
  TileOnASmallScreen();
  ExpectEverythingReachable();
  TIrcWindow* channel = Window("#zelko");
  const QImage bar = channel->ToolBar()->grab().toImage();
  ASSERT_EQ(bar.devicePixelRatio(), 2);
  for (const auto& item : channel->ToolBar()->Items()) {
    if (const auto* button = dynamic_cast<const TToolButton*>(item.get())) {
      ExpectWholePixels(bar, button->Rect().translated(channel->ToolBar()->ClientOrigin()),
                        "a toolbar button");
    }
  }
  TAboutDialog about(frame.get());
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  const QLabel* picture = about.findChild<QLabel*>("1101");
  ASSERT_NE(picture, nullptr);
  ExpectWholePixels(about.grab().toImage(), picture->geometry(), "the About picture");
  KeepScreenshot("screen-scale2.png");
}

}  // namespace
}  // namespace zelko
