// What a conversation window makes of its lines and typing beyond the
// described text: marked lines, who spoke last for Tab, links that join,
// pastes of several lines, the find bar.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <ctime>

#include "tests/ui/desktop_fixture.h"
#include "ui/display/frame_menu.h"
#include "ui/frame/desktop_notice.h"
#include "ui/frame/window_list_menu.h"
#include "ui/pane/output_pane.h"
#include "ui/windows/find_bar.h"
#include "ui/windows/input_line.h"
#include "ui/windows/name_list.h"
#include "ui/windows/window_display.h"

namespace zelko {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowDisplayTest : public DesktopFixture {
 protected:
  // Whether the pane line that holds `text` is marked for the user.
  static std::optional<bool> Marked(TIrcWindow* window, const std::string& text) {
    const OutputText& lines = window->OutputPane()->Text();
    for (std::size_t k = 0; k < lines.LineCount(); ++k) {
      if (lines.LineAt(k).bytes.find(text) != std::string::npos) return lines.LineAt(k).highlight;
    }
    return std::nullopt;
  }
  // Answers the paste question with the button whose text starts with `answer`.
  void AnswerPaste(const QString& answer, QString* question) {
    WhenModalOf<QMessageBox>([answer, question](QMessageBox& box) {
      *question = box.text();
      for (QAbstractButton* button : box.buttons()) {
        if (button->text().remove('&').startsWith(answer)) return button->click();
      }
    });
  }
};

TEST_F(WindowDisplayTest, LinesNamingTheUserAreMarkedAndCallForThem) {
  StartConnected();
  context->options.highlightWords = {"release"};
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  QSignalSpy calling(channel->Display(), &TWindowDisplay::CallingLine);
  ServerSends({":bob!b@h PRIVMSG #chan :hi ME, look", ":bob!b@h PRIVMSG #chan :hi meme",
               ":bob!b@h PRIVMSG #chan :the \x02release\x02 is out",
               ":me!me@h PRIVMSG #chan :me talking",
               ":bob!b@h PRIVMSG #chan :\001ACTION pokes me\x01"});
  EXPECT_EQ(Marked(channel, "hi ME, look"), true);
  EXPECT_EQ(Marked(channel, "hi meme"), false);
  EXPECT_EQ(Marked(channel, "is out"), true);
  EXPECT_EQ(Marked(channel, "me talking"), false);
  EXPECT_EQ(Marked(channel, "pokes me"), true);
  ASSERT_EQ(calling.count(), 3);
  EXPECT_EQ(calling.at(0).at(0).toString(), QString("bob"));
  EXPECT_EQ(calling.at(0).at(1).toString(), QString("hi ME, look"));
  EXPECT_EQ(calling.at(1).at(1).toString(), QString("the release is out"));
  // Every line of the other person in a query window calls; the client's own lines do not.
  ServerSends({":carol!c@h PRIVMSG me :psst"});
  TIrcWindow* query = Window("carol");
  ASSERT_NE(query, nullptr);
  QSignalSpy private_(query->Display(), &TWindowDisplay::CallingLine);
  ServerSends({":carol!c@h PRIVMSG me :are you there"});
  query->AppendOutput("[CLIENT] a line of the client's");
  query->AppendOutput("\r\n");
  ASSERT_EQ(private_.count(), 1);
  EXPECT_EQ(private_.at(0).at(0).toString(), QString("carol"));
  EXPECT_EQ(Marked(query, "are you there"), false);
}

// A line the server stamped (its time tag) shows that time; the next line,
// without one, the time it came.
TEST_F(WindowDisplayTest, ALineTakesTheTimeTheServerGaveIt) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  ServerSends({"@time=2020-01-02T03:04:05.678Z :bob!b@h PRIVMSG #chan :from the log",
               ":bob!b@h PRIVMSG #chan :live"});
  const OutputText& lines = channel->OutputPane()->Text();
  const auto timeOf = [&](const std::string& text) -> std::int64_t {
    for (std::size_t k = 0; k < lines.LineCount(); ++k) {
      if (lines.LineAt(k).bytes.find(text) != std::string::npos) return lines.LineAt(k).time;
    }
    return -1;
  };
  EXPECT_EQ(timeOf("from the log"), 1577934245);
  EXPECT_GE(timeOf("live"), before);
}

TEST_F(WindowDisplayTest, TabOffersWhoSpokeLastFirstAndKeepsTheFocus) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  ServerSends({":irc.test 353 me = #chan :me carl @carol +cathy bob",
               ":irc.test 366 me #chan :End of /NAMES list.", ":cathy!c@h PRIVMSG #chan :hello",
               ":carol!c@h PRIVMSG #chan :hello too"});
  frame->WindowArea()->setActiveSubWindow(channel);
  TInputLine* input = channel->InputLine();
  input->setFocus();
  QTest::keyClicks(input, "ca");
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_EQ(input->text(), QString("carol: "));
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_EQ(input->text(), QString("cathy: "));
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_EQ(input->text(), QString("carl: "));
  EXPECT_EQ(QApplication::focusWidget(), input);
  input->setText("/join #c");
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_EQ(input->text(), QString("/join #chan "));
  input->setText("/par");
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_EQ(input->text(), QString("/part "));
}

TEST_F(WindowDisplayTest, ChannelAndIrcLinksJoinHere) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  TakeWritten();
  channel->Display()->OpenLink("#other", LinkKind::Channel);
  channel->Display()->OpenLink("#a,0", LinkKind::Channel);  // would leave every channel
  channel->Display()->OpenLink("irc://127.0.0.1:6667/third,%23fourth", LinkKind::Irc);
  EXPECT_THAT(TakeWritten(), ElementsAre("JOIN #other", "JOIN #third,#fourth"));
  // Another server's link asks first, naming where it goes; "No" keeps
  // this connection.
  const std::pair<QString, QString> asked[] = {
      {"irc://irc.elsewhere.example/#x",
       "Leave this server and connect to irc.elsewhere.example port 6667 for the link?"},
      {"ircs://127.0.0.1/#x",
       "Leave this server and connect to 127.0.0.1 port 6697 (TLS) for the link?"},
  };
  for (const auto& [link, expected] : asked) {
    QString question;
    WhenModalOf<QMessageBox>([&question](QMessageBox& box) {
      question = box.text();
      box.button(QMessageBox::No)->click();
    });
    channel->Display()->OpenLink(link, LinkKind::Irc);
    EXPECT_EQ(question, expected);
    EXPECT_THAT(TakeWritten(), IsEmpty());
    EXPECT_TRUE(context->session.connected);
  }
}

TEST_F(WindowDisplayTest, APasteOfManyLinesAsksFirst) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  TakeWritten();
  context->connection.SetPacing(Pacing::Unlimited());
  TInputLine* input = channel->InputLine();
  input->Paste("one\ntwo\nthree");  // three lines go at once
  EXPECT_THAT(TakeWritten(),
              ElementsAre("PRIVMSG #chan :one", "PRIVMSG #chan :two", "PRIVMSG #chan :three"));
  QString question;
  AnswerPaste("Send", &question);
  input->Paste("a\nb\nc\nd\ne");
  EXPECT_EQ(question, QString("Send 5 lines to #chan?"));
  EXPECT_EQ(TakeWritten().size(), 5u);
  EXPECT_TRUE(input->text().isEmpty());
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->text(), QString("e"));
  input->clear();

  AnswerPaste("Cancel", &question);
  input->Paste("a\nb\nc\nd");
  EXPECT_THAT(TakeWritten(), IsEmpty());
  AnswerPaste("As one line", &question);
  input->Paste("a\nb\nc\nd");
  EXPECT_THAT(TakeWritten(), IsEmpty());
  EXPECT_EQ(input->text(), QString("a b c d"));
}

TEST_F(WindowDisplayTest, CtrlFFindsAndEscapeGivesTheInputLineBack) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  ServerSends({":bob!b@h PRIVMSG #chan :a needle here", ":bob!b@h PRIVMSG #chan :nothing"});
  frame->WindowArea()->setActiveSubWindow(channel);
  channel->InputLine()->setFocus();
  QTest::keyClick(channel->InputLine(), Qt::Key_F, Qt::ControlModifier);
  TFindBar* bar = channel->FindBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), bar->Field());
  QTest::keyClicks(bar->Field(), "NEEDLE");
  EXPECT_TRUE(bar->Found());
  EXPECT_TRUE(channel->OutputPane()->HasCurrentMatch());
  bar->MatchCase()->setChecked(true);
  EXPECT_FALSE(bar->Found());
  QTest::keyClick(bar->Field(), Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), channel->InputLine());
}

// A right click on a name offers what the toolbar does with a name; each
// goes through the toolbar's command with the name, asking nothing.
TEST_F(WindowDisplayTest, ARightClickOnANameOffersItsCommands) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  ServerSends(
      {":irc.test 353 me = #chan :me @carl bob", ":irc.test 366 me #chan :End of /NAMES list."});
  TakeWritten();
  TNameList* list = channel->NameList();
  ASSERT_EQ(list->NameAt(0), "@carl ");
  const auto choose = [&](const QString& item) {
    QStringList offered;
    QTimer::singleShot(0, [&offered, item] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions()) {
        offered << action->text().remove('&');
        if (action->text().remove('&') == item) action->trigger();
      }
      menu->close();
    });
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click);
    return offered;
  };
  EXPECT_EQ(choose("Kick"),
            (QStringList{"Query", "Whois", "Op", "Deop", "Kick", "Ban", "Ignore", "CTCP Version"}));
  EXPECT_THAT(TakeWritten(), ElementsAre("kick #chan carl"));
  choose("CTCP Version");
  EXPECT_THAT(TakeWritten(), ElementsAre("PRIVMSG carl :\x01VERSION\x01"));
  choose("Query");
  TIrcWindow* query = Window("carl");
  ASSERT_NE(query, nullptr);
  // Asked again, the open query comes forward, with no box.
  frame->WindowArea()->setActiveSubWindow(channel);
  choose("Query");
  EXPECT_EQ(frame->WindowArea()->activeSubWindow(), query);
}

// A window not looked at shows in its caption and the window list that
// lines came ("* ") or that one called for the user ("! "); looked at again,
// it shows its title alone. The title the client gave stays as it was.
TEST_F(WindowDisplayTest, WindowsShowWhatCameSinceTheyWereLookedAt) {
  StartConnected();
  TIrcWindow* chan = Join("#chan");
  TIrcWindow* other = Join("#other");
  ASSERT_TRUE(chan && other);
  frame->WindowArea()->setActiveSubWindow(other);
  ServerSends({":bob!b@h PRIVMSG #chan :plain words"});
  EXPECT_EQ(chan->windowTitle(), QString("* #chan"));
  EXPECT_EQ(chan->Title(), QString("#chan"));
  ServerSends({":bob!b@h PRIVMSG #other :seen at once"});
  EXPECT_EQ(other->windowTitle(), QString("#other"));
  ServerSends({":bob!b@h PRIVMSG #chan :are you there, me?", ":bob!b@h PRIVMSG #chan :more"});
  EXPECT_EQ(chan->windowTitle(), QString("! #chan"));
  frame->WindowList().Rebuild();
  QStringList listed;
  for (QAction* action : frame->Popup(kWindowListPopup)->actions()) listed << action->text();
  EXPECT_TRUE(listed.filter("! #chan").size() == 1) << listed.join(", ").toStdString();
  frame->WindowArea()->setActiveSubWindow(chan);
  EXPECT_EQ(chan->windowTitle(), QString("#chan"));
  // A private message in a query window not looked at calls too.
  ServerSends({":carol!c@h PRIVMSG me :psst"});
  TIrcWindow* query = Window("carol");
  ASSERT_NE(query, nullptr);
  frame->WindowArea()->setActiveSubWindow(chan);
  ServerSends({":carol!c@h PRIVMSG me :still there?"});
  EXPECT_EQ(query->windowTitle(), QString("! Query session to carol"));
}

// When the person looks elsewhere, a line calling for them asks the desktop:
// a notification names the window and the sender, not more than every few
// seconds a window, and not at all when notifications are off.
TEST_F(WindowDisplayTest, ALineCallingForTheUserNotifiesWhenTheFrameIsNotActive) {
  StartConnected();
  std::vector<NoticeText> notices;
  frame->SetNotifier([&notices](const NoticeText& notice) { notices.push_back(notice); });
  TIrcWindow* chan = Join("#chan");
  ASSERT_NE(chan, nullptr);
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  ASSERT_FALSE(frame->isActiveWindow());
  ServerSends({":bob!b@h PRIVMSG #chan :nothing for you"});
  EXPECT_TRUE(notices.empty());
  ServerSends({":bob!b@h PRIVMSG #chan :hi me <b>!</b>", ":bob!b@h PRIVMSG #chan :me again"});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].summary, QString("#chan"));
  EXPECT_EQ(notices[0].body, QString("&lt;bob&gt; hi me &lt;b&gt;!&lt;/b&gt;"));
  ServerSends({":carol!c@h PRIVMSG me :psst"});
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].summary, QString("carol"));
  context->options.notifications = false;
  ServerSends({":dave!d@h PRIVMSG me :hello"});
  EXPECT_EQ(notices.size(), 2u);
  context->options.notifications = true;
  QApplication::setActiveWindow(frame.get());
  ServerSends({":erin!e@h PRIVMSG me :hello"});
  EXPECT_EQ(notices.size(), 2u);
}

}  // namespace
}  // namespace zelko
