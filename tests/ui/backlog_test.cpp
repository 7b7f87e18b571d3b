// A window's backlog from the history, in the real window: shown when the
// window opens again, and a page more each time the person scrolls up past
// its top, the view staying on what it showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "core/window_history.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/pane/output_pane.h"

namespace zelko {
namespace {

class BacklogTest : public DesktopFixture {
 protected:
  void SetUp() override {
    StartConnected();
    ServerSends({":irc.test 005 me NETWORK=UiNet :are supported", ":irc.test 376 me :End of MOTD"});
    context->options.backlogLines = 10;
    std::vector<std::string> said;
    for (int i = 0; i < 25; ++i) said.push_back(":bob!b@h PRIVMSG me :line " + std::to_string(i));
    ServerSends(said);
    ASSERT_NE(Window("bob"), nullptr);
    Window("bob")->close();
    ASSERT_TRUE(WaitUntil([&] { return Window("bob") == nullptr; }));
    ServerSends({":bob!b@h PRIVMSG me :again"});
    ASSERT_NE(Window("bob"), nullptr);
    Window("bob")->showNormal();
    Window("bob")->resize(400, 200);  // fewer rows than lines
    QApplication::processEvents();
    pane = Window("bob")->OutputPane();
    pane->Flush();
  }
  // The wheel turned up over the text, and the page it asks for shown.
  void WheelUp() {
    QWheelEvent wheel(QPointF(10, 10), pane->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120 * 20), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane->viewport(), &wheel);
    QApplication::processEvents();
    pane->Flush();
  }
  std::string FirstLine() const { return pane->Text().LineAt(0).bytes; }

  TOutputPane* pane = nullptr;
};

TEST_F(BacklogTest, ScrollingUpPastTheTopShowsEarlierPages) {
  const std::string earlier(kEarlierLinePrefix);
  EXPECT_EQ(FirstLine(), earlier + "*bob* line 15");
  EXPECT_EQ(pane->Text().LineCount(), 13u);  // 10 earlier, the mark, "again", the open line
  WheelUp();
  EXPECT_EQ(FirstLine(), earlier + "*bob* line 5");
  EXPECT_EQ(pane->Text().LineCount(), 23u);
  ASSERT_LT(pane->VisibleRows(), 13);
  EXPECT_EQ(pane->TopLine(), pane->Text().FirstLineNumber() + 10) << "the view stays where it was";
  WheelUp();
  WheelUp();
  EXPECT_EQ(FirstLine(), earlier + "*bob* line 0");
  EXPECT_EQ(pane->Text().LineCount(), 28u);
  WheelUp();
  EXPECT_EQ(pane->Text().LineCount(), 28u) << "nothing older is stored";
  EXPECT_EQ(pane->Text().LineAt(26).bytes, "*bob* again");
}

}  // namespace
}  // namespace zelko
