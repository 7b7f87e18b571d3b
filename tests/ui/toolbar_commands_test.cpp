// Toolbar buttons in the real windows: the command travels from the button to
// its window's handler, through the prompt, to the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/prompt_dialog.h"
#include "ui/tool_bar.h"
#include "ui/tool_item.h"
#include "ui/windows/name_list.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

// A click on the button of `command`, delivered to the toolbar itself (the
// window it sits in may be partly covered by others).
bool ClickButton(TToolBar* bar, CommandId command) {
  for (const auto& item : bar->Items()) {
    auto* button = dynamic_cast<TToolButton*>(item.get());
    if (!button || !button->HasCommand(command)) continue;
    const QPointF at = button->Rect().center() + bar->ClientOrigin();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QApplication::sendEvent(bar, &release);
    return true;
  }
  return false;
}

class ToolBarCommands : public DesktopFixture {
 protected:
  // Every line the commands send goes out at once.
  ToolBarCommands() {
    context->connection.SetPacing(Pacing::Unlimited());
    QObject::connect(&modalPoll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !onModal_) return;
      std::exchange(onModal_, nullptr)(modal);
    });
    modalPoll_.start(2);
  }

  // The next modal widget to come up gets `action` (once); the poll belongs
  // to the test, so nothing of it outlives the test.
  void OnModal(std::function<void(QWidget*)> action) { onModal_ = std::move(action); }

  // Clicks the button of `command` on the window's toolbar and lets the
  // posted command run. A prompt that comes up is answered with `answer`
  // (nothing: Cancel; a null text: OK on what it offers); its resource and
  // initial text are kept in `prompted`.
  void Click(TIrcWindow* window, CommandId command, std::optional<QString> answer = std::nullopt) {
    ASSERT_NE(window, nullptr);
    prompted.clear();
    OnModal([this, answer](QWidget* modal) {
      auto* prompt = qobject_cast<TPromptDialog*>(modal);
      if (!prompt) {
        modal->close();
        return;
      }
      prompted = prompt->objectName() + " " + prompt->Field()->text();
      if (!answer) {
        QTest::mouseClick(prompt->CancelButton(), Qt::LeftButton);
        return;
      }
      if (!answer->isNull()) prompt->Field()->setText(*answer);
      QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(ClickButton(window->ToolBar(), command)) << "no button " << CommandName(command);
    Tick();
    onModal_ = nullptr;
  }

  QString prompted;

 private:
  QTimer modalPoll_;
  std::function<void(QWidget*)> onModal_;
};

TEST_F(ToolBarCommands, ChannelBarActsOnItsChannel) {
  StartConnected();
  TIrcWindow* channel = Join("#a");
  ASSERT_NE(channel, nullptr);
  ServerSends({":irc.test 353 me = #a :@bob carl", ":irc.test 366 me #a :End of /NAMES list."});
  TakeWritten();
  channel->NameList()->Select(0);
  ASSERT_EQ(channel->SelectedName(), "@bob ") << "as the NAMES reply leaves it";

  Click(channel, CommandId::Op, "bob");
  EXPECT_EQ(prompted, "OPDLG bob");
  Click(channel, CommandId::Kick);  // cancelled
  EXPECT_EQ(prompted, "KICKDLG bob");
  Click(channel, CommandId::ChangeTopic, "new topic");
  Click(channel, CommandId::Invite, "carl");
  Click(channel, CommandId::LockTopic);
  Click(channel, CommandId::MakeInviteOnly);
  EXPECT_EQ(TakeWritten(), (Lines{"mode #a +ooo bob", "TOPIC #a :new topic", "INVITE carl #a",
                                  "mode #a +t", "mode #a +i"}));
  Click(channel, CommandId::LeaveChannel);
  EXPECT_EQ(TakeWritten(), Lines{"PART #a"});
}

TEST_F(ToolBarCommands, ServerBarAsksThroughTheFrame) {
  StartConnected();
  Click(ServerWindow(), CommandId::ExamineUser, "bob");
  EXPECT_EQ(prompted, "EXAMINEDLG ");
  Click(ServerWindow(), CommandId::JoinChannel, "#x");
  Click(ServerWindow(), CommandId::ListChannels);
  EXPECT_EQ(TakeWritten(), (Lines{"WHOIS bob", "JOIN #x", "LIST"}));
}

// The DCC buttons ask for the nick; a chat offer opens the "+nick" window
// with the DCC icon, also after a query window has fixed the query icon.
TEST_F(ToolBarCommands, DccButtonsAskForTheNickAndOffer) {
  StartConnected();
  context->options.dccOwnAddress = "127.0.0.1";
  ServerSends({":bob!b@host PRIVMSG me :hi"});
  TIrcWindow* query = Window("bob");
  ASSERT_NE(query, nullptr);
  Click(query, CommandId::DccChat, QString());  // OK on the partner it offers
  EXPECT_EQ(prompted, "DCCCHATDLG bob");
  const Lines written = TakeWritten();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].rfind("PRIVMSG bob :\001DCC CHAT chat 2130706433 ", 0), 0u) << written[0];
  TIrcWindow* chat = Window("+bob");
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->windowTitle(), "+bob");
  const auto icon = [](const char* name) {
    return QIcon(QString(":/icons/") + name).pixmap(32).toImage();
  };
  EXPECT_EQ(chat->windowIcon().pixmap(32).toImage(), icon("DCCicon"));
  EXPECT_EQ(query->windowIcon().pixmap(32).toImage(), icon("Privateicon"));
  Click(ServerWindow(), CommandId::DccSend);  // cancelled: nothing
  EXPECT_EQ(prompted, "DCCSENDDLG ");
  EXPECT_TRUE(TakeWritten().empty());
}

TEST_F(ToolBarCommands, QueryBarActsOnItsPartner) {
  StartConnected();
  ServerSends({":bob!b@host PRIVMSG me :hi"});
  TIrcWindow* query = Window("bob");
  ASSERT_NE(query, nullptr);
  TakeWritten();
  Click(query, CommandId::CtcpQuery, QString());
  EXPECT_EQ(prompted, "CTCPDLG bob PING");
  Click(query, CommandId::ExamineUser);
  EXPECT_EQ(TakeWritten(), (Lines{"PRIVMSG bob :\x01PING\x01", "WHOIS bob"}));
}

// The channel goes while its kick prompt is open: the prompt goes with it and
// nothing is sent.
TEST_F(ToolBarCommands, PromptOfAWindowThatClosesSendsNothing) {
  StartConnected();
  TIrcWindow* channel = Join("#a");
  ASSERT_NE(channel, nullptr);
  TakeWritten();
  bool asked = false;
  OnModal([this, &asked](QWidget* modal) {
    auto* prompt = qobject_cast<TPromptDialog*>(modal);
    ASSERT_NE(prompt, nullptr);
    asked = true;
    prompt->Field()->setText("bob");
    ServerSends({":me!me@host PART #a"});
  });
  ASSERT_TRUE(ClickButton(channel->ToolBar(), CommandId::Kick));
  ASSERT_TRUE(WaitUntil([&] { return asked && Window("#a") == nullptr; }));
  Tick(3);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the prompt went with its window";
  EXPECT_TRUE(TakeWritten().empty());
}

}  // namespace
}  // namespace zelko
