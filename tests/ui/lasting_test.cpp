// What the frame does so that nothing is lost: settings on disk as soon as a
// dialog is accepted, a clean end however it is asked for (also with a
// dialog open, also by a signal or the desktop session's end), logs on, and
// the session recording started and stopped from the Server menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <csignal>
#include <fstream>

#include "core/opened_link.h"
#include "core/settings/config_file.h"
#include "core/settings/settings_file.h"
#include "platform/signals.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/settings_dialogs.h"

namespace zelko {
namespace {

class LastingFrameTest : public DesktopFixture {
 protected:
  std::optional<SessionSettings> SavedSettings() const {
    return DecodeSettingsRecord(ReadBytes((directory / "ZELKO.INI").string()));
  }
  // The frame closes as Exit closes it (its close event quits the loop).
  bool FrameCloses() {
    return WaitUntil([&] { return !frame->isVisible(); }, 5000);
  }
};

// OK in the server options writes ZELKO.INI at once, not only at the end.
TEST_F(LastingFrameTest, AcceptedSettingsAreOnDiskAtOnce) {
  StartConnected();
  WhenModalOf<TServerDialog>([](TServerDialog& dialog) {
    dialog.findChild<QLineEdit*>("101")->setText("irc.elsewhere.example");
    dialog.accept();
  });
  frame->DispatchCommand(CommandId::ServerOptions, ServerWindow());
  ASSERT_TRUE(SavedSettings());
  EXPECT_EQ(SavedSettings()->serverHost, "irc.elsewhere.example");
}

// A stop signal with a dialog open: the dialog goes, then the frame closes
// the way Exit closes it, and the end is marked as one nobody attends.
TEST_F(LastingFrameTest, AStopSignalEndsTheProgramThroughAnOpenDialog) {
  ASSERT_TRUE(CatchStopSignals());
  StartConnected();
  bool aboutOpen = false;
  WhenModalOf<TAboutDialog>([&](TAboutDialog&) {
    aboutOpen = true;
    std::raise(SIGTERM);
  });
  frame->ShowAbout();  // returns once the signal has dismissed it
  EXPECT_TRUE(aboutOpen);
  EXPECT_TRUE(FrameCloses());
  EXPECT_TRUE(frame->EndedUnattended());
  EXPECT_TRUE(context->ClosingDown);
}

// Sends SIGTERM once, as soon as a box or dialog opens. A box the program
// leaves open after that is closed here after three seconds and named in
// `left`, so that a test never hangs on it.
class StopSignalInBox {
 public:
  StopSignalInBox() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  QString seen;               // the object name of the box the signal came in
  std::vector<QString> left;  // boxes still open three seconds after it

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (seen.isEmpty()) {
      seen = modal->objectName();
      since_.start();
      std::raise(SIGTERM);
    } else if (since_.elapsed() > 3000) {
      left.push_back(modal->objectName());
      modal->close();
      since_.start();
    }
  }
  QTimer timer_;
  QElapsedTimer since_;
};

class StopAtStartTest : public LastingFrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CatchStopSignals());
    frame->HearStopSignals();
  }
  StopSignalInBox signal;
};

// The boxes of the first connection at start, before the ticks run: the
// signal dismisses them (and each box that follows), then the frame closes
// as Exit closes it. A dismissed certificate question trusts nothing.
struct FirstConnectionBox {
  const char* name;
  ConnectError error;
  const char* reason;
  const char* box;
};
void PrintTo(const FirstConnectionBox& box, std::ostream* out) { *out << box.name; }

class StopInFirstConnectionTest : public StopAtStartTest,
                                  public ::testing::WithParamInterface<FirstConnectionBox> {};

TEST_P(StopInFirstConnectionTest, EndsAsExitEnds) {
  ConnectFailure failure{GetParam().error, GetParam().reason};
  failure.fingerprint = std::string(64, 'a');
  connector.Failures().push_back(failure);
  WriteSettings();
  EXPECT_TRUE(StartUp());
  EXPECT_EQ(signal.seen, GetParam().box);
  EXPECT_TRUE(FrameCloses());
  EXPECT_TRUE(signal.left.empty()) << signal.left.front().toStdString();
  EXPECT_TRUE(frame->EndedUnattended());
  EXPECT_TRUE(TrustedFingerprints(context->options, "127.0.0.1").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, StopInFirstConnectionTest,
    ::testing::Values(FirstConnectionBox{"TlsHandshake", ConnectError::TlsFailed,
                                         "TLS handshake failed: wrong version number",
                                         "MessageBox"},
                      FirstConnectionBox{"CertificateQuestion", ConnectError::CertificateRefused,
                                         "self-signed certificate", "QuestionBox"}),
    [](const ::testing::TestParamInfo<FirstConnectionBox>& info) {
      return std::string(info.param.name);
    });

// A first-start dialog, and the box of a link that cannot be opened (shown
// before the start reads its settings): the start ends there, nothing
// written, nothing connected.
TEST_F(StopAtStartTest, AFirstStartDialog) {
  EXPECT_FALSE(StartUp());
  EXPECT_EQ(signal.seen, "Server options");
  EXPECT_TRUE(signal.left.empty()) << signal.left.front().toStdString();
  EXPECT_EQ(frame->EndRequested(), 0);
  EXPECT_FALSE(std::filesystem::exists(directory / "ZELKO.INI"));
  EXPECT_TRUE(connector.Attempts().empty());
}

TEST_F(StopAtStartTest, TheBoxOfALinkThatCannotBeOpened) {
  WriteSettings();
  EXPECT_FALSE(UsableLink(context->desktop, "irc://"));
  EXPECT_EQ(signal.seen, "MessageBox");
  EXPECT_FALSE(StartUp());
  EXPECT_TRUE(signal.left.empty()) << signal.left.front().toStdString();
  EXPECT_EQ(frame->EndRequested(), 0);
  EXPECT_TRUE(connector.Attempts().empty());
}

TEST_F(LastingFrameTest, TheSessionsEndWritesTheSettingsAndEnds) {
  StartConnected();
  std::filesystem::remove(directory / "ZELKO.INI");
  frame->SessionEnding();
  EXPECT_TRUE(SavedSettings());
  EXPECT_TRUE(FrameCloses());
  EXPECT_TRUE(frame->EndedUnattended());
}

// Logging is on by default: what the windows show is in the logs folder.
TEST_F(LastingFrameTest, LogsAreWrittenBesideTheSettings) {
  StartConnected();
  ServerSends({":irc.test 376 me :End of MOTD"});
  Join("#chan");
  ServerSends({":bob!b@h PRIVMSG #chan :logged?"});
  context->log.EndAll();
  EXPECT_NE(ReadBytes((directory / "logs/127.0.0.1/#chan.log").string()).find(" <bob> logged?\n"),
            std::string::npos);
}

// The Server menu's item starts a recording in the file chosen, shows it is
// on, and stops it again.
TEST_F(LastingFrameTest, RecordSessionFromTheServerMenu) {
  StartConnected();
  QAction* item = frame->CommandAction(CommandId::RecordSession);
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isCheckable());
  const std::string path = (directory / "bug.zr").string();
  WhenModalOf<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(path));
    static_cast<QDialog&>(dialog).accept();
  });
  item->trigger();
  EXPECT_TRUE(context->recorder.Recording());
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(PaneText(ServerWindow()).contains("[CLIENT] Recording the session in "));
  ServerSends({":bob!b@h PRIVMSG me :recorded"});
  item->trigger();
  EXPECT_FALSE(context->recorder.Recording());
  EXPECT_FALSE(item->isChecked());
  const std::string script = ReadBytes(path);
  EXPECT_NE(script.find("# Begun during a session"), std::string::npos);
  EXPECT_NE(script.find("\n< :bob!b@h PRIVMSG me :recorded\n"), std::string::npos);
}

}  // namespace
}  // namespace zelko
