// The windows that hold no conversation: the DCC transfers window comes
// forward when a transfer starts, and it and the channel list window are
// listed under "&Window" while they are open.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <fstream>

#include "tests/ui/desktop_fixture.h"
#include "ui/display/frame_menu.h"
#include "ui/windows/dcc_transfers_window.h"
#include "ui/windows/input_line.h"

namespace zelko {
namespace {

class ToolWindowsTest : public DesktopFixture {
 protected:
  // The Window menu's item of that text, as the menu shows it when opened.
  QAction* WindowMenuItem(const QString& text) {
    QMenu* menu = frame->Popup(kWindowListPopup);
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }
  QMdiSubWindow* Active() const { return frame->WindowArea()->activeSubWindow(); }
};

TEST_F(ToolWindowsTest, TransfersComeForwardAndBothAreListedUnderWindow) {
  StartConnected();
  context->options.dccOwnAddress = "127.0.0.1";
  TIrcWindow* channel = Join("#a");
  frame->WindowArea()->setActiveSubWindow(channel);
  EXPECT_EQ(WindowMenuItem(kTransfersWindowTitle), nullptr);  // not open
  const std::string file = (directory / "notes.txt").string();
  std::ofstream(file) << "some notes";
  channel->InputLine()->setText(QString::fromStdString("/dcc send bob " + file));
  QTest::keyClick(channel->InputLine(), Qt::Key_Return);
  Tick();
  QMdiSubWindow* transfers = Active();
  ASSERT_NE(transfers, nullptr);
  EXPECT_EQ(transfers->windowTitle(), kTransfersWindowTitle) << "forward at the start";
  frame->WindowArea()->setActiveSubWindow(channel);
  QAction* item = WindowMenuItem(kTransfersWindowTitle);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_EQ(Active(), transfers);

  frame->DispatchCommand(CommandId::ListChannels, channel);
  QMdiSubWindow* list = Active();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->windowTitle(), "Channel list (127.0.0.1)");
  frame->WindowArea()->setActiveSubWindow(channel);
  ASSERT_NE(WindowMenuItem("Channel list (127.0.0.1)"), nullptr);
  WindowMenuItem("Channel list (127.0.0.1)")->trigger();
  EXPECT_EQ(Active(), list);
  EXPECT_TRUE(WindowMenuItem("Channel list (127.0.0.1)")->isChecked());
}

}  // namespace
}  // namespace zelko
