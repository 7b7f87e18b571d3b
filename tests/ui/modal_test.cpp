// Modal loops while the receive loop runs: ticks go on inside a box opened
// during a tick, and a dialog whose owner window closes meanwhile gives up
// without touching the window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <fstream>

#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/prompt_dialog.h"
#include "ui/dialogs/settings_dialogs.h"
#include "ui/pane/output_pane.h"
#include "ui/windows/input_line.h"

namespace zelko {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class ModalTest : public DesktopFixture {};

// The start-up script's "/query" (no nick: the server window's empty name
// matches) opens a box in the tick that handles the welcome.
TEST_F(ModalTest, LinesKeepArrivingWhileAStartupScriptBoxIsOpen) {
  std::ofstream(directory / "AUTOEXEC.IRC") << "/query\n/join #after\n";
  WriteSettings();
  ASSERT_TRUE(StartUp());
  bool seenDuringBox = false;
  QString boxText;
  WhenModalOf<QMessageBox>([&](QMessageBox& box) {
    boxText = box.text();
    connector.ServerSends(":irc.test NOTICE me :said while the box is open");
    seenDuringBox =
        WaitUntil([&] { return PaneText(ServerWindow()).contains("said while the box is open"); });
    box.accept();
  });
  // The frame's own timer takes the welcome, so the box opens inside its tick.
  connector.ServerSends(":irc.test 001 me :Welcome");
  EXPECT_TRUE(WaitUntil([&] { return !boxText.isEmpty(); }));
  EXPECT_EQ(boxText, "The query session with  is already started");
  EXPECT_TRUE(seenDuringBox);
  EXPECT_TRUE(WaitUntil([&] {
    const auto written = connector.Written();
    return std::find(written.begin(), written.end(), "JOIN #after\r\n") != written.end();
  }));
}

TEST_F(ModalTest, APromptWhoseWindowClosesGivesUpAndSendsNothing) {
  StartConnected();
  QPointer<TIrcWindow> channel(Join("#chan"));
  ASSERT_TRUE(channel);
  bool prompted = false;
  WhenModalOf<TPromptDialog>([&](TPromptDialog& prompt) {
    prompted = true;
    prompt.Field()->setText("a new topic");
    connector.ServerSends(":op!o@host KICK #chan me :out");  // closes the window meanwhile
    QTimer::singleShot(3000, &prompt, &QDialog::accept);     // never hangs the test
  });
  frame->DispatchCommand(CommandId::ChangeTopic, channel);  // change topic: asks in TOPICDLG
  EXPECT_TRUE(prompted);
  EXPECT_TRUE(WaitUntil([&] { return channel.isNull(); }));
  EXPECT_THAT(TakeWritten(), Not(Contains(HasSubstr("TOPIC"))));
}

TEST_F(ModalTest, ASettingsDialogWhoseWindowClosesDropsItsAnswer) {
  StartConnected();
  QPointer<TIrcWindow> channel(Join("#chan"));
  WhenModalOf<TServerDialog>([&](TServerDialog& dialog) {
    dialog.findChild<QLineEdit*>("101")->setText("elsewhere.example");
    connector.ServerSends(":me!me@host PART #chan");
    QTimer::singleShot(3000, &dialog, &QDialog::accept);
  });
  frame->DispatchCommand(CommandId::ServerOptions, channel);
  EXPECT_TRUE(WaitUntil([&] { return channel.isNull(); }));
  EXPECT_EQ(context->settings.serverHost, "127.0.0.1");
}

TEST_F(ModalTest, ABoxOutlivesTheWindowThatAskedForIt) {
  StartConnected();
  context->options.reconnect = false;  // the lost connection closes the windows
  ServerSends({":bob!b@host PRIVMSG me :hi"});
  QPointer<TIrcWindow> query(Window("bob"));
  ASSERT_TRUE(query);
  QString boxText;
  bool windowGoneMeanwhile = false;
  WhenModalOf<QMessageBox>([&](QMessageBox& box) {
    boxText = box.text();
    connector.ServerCloses();  // the lost connection closes the query window
    windowGoneMeanwhile = WaitUntil([&] { return query && query->IsClosed(); });
    box.accept();
  });
  query->InputLine()->setText("/query bob");
  QTest::keyClick(query->InputLine(), Qt::Key_Return);
  EXPECT_EQ(boxText, "The query session with bob is already started");
  EXPECT_TRUE(windowGoneMeanwhile);
  EXPECT_TRUE(WaitUntil([&] { return query.isNull(); }));
  EXPECT_TRUE(PaneText(ServerWindow()).contains("[CLIENT] Connection to server lost"));
}

}  // namespace
}  // namespace zelko
