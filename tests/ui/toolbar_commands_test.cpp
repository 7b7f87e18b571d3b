// Toolbar buttons in the real windows: the command travels from the button to
// its window's handler, through the prompt, to the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/desktop_fixture.h"
#include "ui/name_list.h"
#include "ui/prompt_dialog.h"
#include "ui/tool_bar.h"
#include "ui/tool_item.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

class ToolBarCommands : public DesktopFixture {
 protected:
  // Clicks the button of `command` on the window's toolbar. A prompt that
  // comes up is answered with `answer` (nothing: Cancel); its resource and
  // initial text are kept.
  void Click(TIrcWindow* window, int command, std::optional<QString> answer = std::nullopt) {
    ASSERT_NE(window, nullptr);
    prompted.clear();
    WhenModal([this, answer](QWidget* modal) {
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
      prompt->Field()->setText(*answer);
      QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
    });
    TToolBar* bar = window->ToolBar();
    for (const auto& item : bar->Items()) {
      auto* button = dynamic_cast<TToolButton*>(item.get());
      if (!button || !button->HasCommand(command)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, button->Rect().center() + bar->ClientOrigin());
      Tick();
      return;
    }
    FAIL() << "no button " << command;
  }
  // Clicks a button whose prompt is answered with its own initial text.
  void ClickKeepingOffer(TIrcWindow* window, int command) {
    ASSERT_NE(window, nullptr);
    WhenModal([this](QWidget* modal) {
      auto* prompt = qobject_cast<TPromptDialog*>(modal);
      ASSERT_NE(prompt, nullptr);
      prompted = prompt->objectName() + " " + prompt->Field()->text();
      QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
    });
    Click(window, command, std::nullopt);
  }

  QString prompted;
};

TEST_F(ToolBarCommands, ChannelBarActsOnItsChannel) {
  StartConnected();
  TIrcWindow* channel = Join("#a");
  ASSERT_NE(channel, nullptr);
  ServerSends({":irc.test 353 me = #a :@bob carl", ":irc.test 366 me #a :End of /NAMES list."});
  TakeWritten();
  channel->NameList()->Select(0);
  ASSERT_EQ(channel->SelectedName(), "@bob");

  Click(channel, 112, "bob");
  EXPECT_EQ(prompted, "OPDLG bob");
  Click(channel, 118);  // cancelled
  EXPECT_EQ(prompted, "KICKDLG bob");
  Click(channel, 111, "new topic");
  Click(channel, 119, "carl");
  Click(channel, 125);
  Click(channel, 114);
  EXPECT_EQ(TakeWritten(), (Lines{"mode #a +ooo bob", "TOPIC #a :new topic", "INVITE carl #a",
                                  "mode #a +t", "mode #a +i"}));
  Click(channel, 123);
  EXPECT_EQ(TakeWritten(), Lines{"PART #a"});
}

TEST_F(ToolBarCommands, ServerBarAsksThroughTheFrame) {
  StartConnected();
  Click(ServerWindow(), 121, "bob");
  EXPECT_EQ(prompted, "EXAMINEDLG ");
  Click(ServerWindow(), 106, "#x");
  Click(ServerWindow(), 130);
  EXPECT_EQ(TakeWritten(), (Lines{"WHOIS bob", "JOIN #x", "LIST"}));
}

TEST_F(ToolBarCommands, DccButtonsSayTheyAreNotAvailable) {
  StartConnected();
  QString box;
  WhenModal([&box](QWidget* modal) {
    if (auto* message = qobject_cast<QMessageBox*>(modal)) box = message->text();
    modal->close();
  });
  TToolBar* bar = ServerWindow()->ToolBar();
  for (const auto& item : bar->Items()) {
    auto* button = dynamic_cast<TToolButton*>(item.get());
    if (button && button->HasCommand(108)) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, button->Rect().center() + bar->ClientOrigin());
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return !box.isEmpty(); }));
  EXPECT_EQ(box, "DCC is not available in this version");
  EXPECT_TRUE(TakeWritten().empty());
}

TEST_F(ToolBarCommands, QueryBarActsOnItsPartner) {
  StartConnected();
  ServerSends({":bob!b@host PRIVMSG me :hi"});
  TIrcWindow* query = Window("bob");
  ASSERT_NE(query, nullptr);
  TakeWritten();
  ClickKeepingOffer(query, 110);
  EXPECT_EQ(prompted, "CTCPDLG bob PING");
  Click(query, 121);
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
  WhenModal([this, &asked](QWidget* modal) {
    auto* prompt = qobject_cast<TPromptDialog*>(modal);
    ASSERT_NE(prompt, nullptr);
    asked = true;
    prompt->Field()->setText("bob");
    ServerSends({":me!me@host PART #a"});
  });
  TToolBar* bar = channel->ToolBar();
  for (const auto& item : bar->Items()) {
    auto* button = dynamic_cast<TToolButton*>(item.get());
    if (button && button->HasCommand(118)) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, button->Rect().center() + bar->ClientOrigin());
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return asked && Window("#a") == nullptr; }));
  Tick(3);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the prompt went with its window";
  EXPECT_TRUE(TakeWritten().empty());
}

}  // namespace
}  // namespace zelko
