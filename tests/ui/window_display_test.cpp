// What a conversation window makes of its lines and typing beyond the
// described text: marked lines, who spoke last for Tab, links that join,
// pastes of several lines, the find bar.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/desktop_fixture.h"
#include "ui/find_bar.h"
#include "ui/input_line.h"
#include "ui/output_pane.h"
#include "ui/window_display.h"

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
  QSignalSpy arrived(channel->Display(), &TWindowDisplay::LineArrived);
  ServerSends({":bob!b@h PRIVMSG #chan :hi ME, look",
               ":bob!b@h PRIVMSG #chan :hi meme",
               ":bob!b@h PRIVMSG #chan :the \x02release\x02 is out",
               ":me!me@h PRIVMSG #chan :me talking",
               ":bob!b@h PRIVMSG #chan :\x01" "ACTION pokes me\x01"});
  EXPECT_EQ(Marked(channel, "hi ME, look"), true);
  EXPECT_EQ(Marked(channel, "hi meme"), false);
  EXPECT_EQ(Marked(channel, "is out"), true);
  EXPECT_EQ(Marked(channel, "me talking"), false);
  EXPECT_EQ(Marked(channel, "pokes me"), true);
  ASSERT_EQ(arrived.count(), 5);
  EXPECT_EQ(arrived.at(0).at(0).value<LineCall>(), LineCall::Attention);
  EXPECT_EQ(arrived.at(0).at(1).toString(), QString("bob"));
  EXPECT_EQ(arrived.at(0).at(2).toString(), QString("hi ME, look"));
  EXPECT_EQ(arrived.at(1).at(0).value<LineCall>(), LineCall::NewLine);
  // Every line of the other person in a query window calls; the client's own lines do not.
  ServerSends({":carol!c@h PRIVMSG me :psst"});
  TIrcWindow* query = Window("carol");
  ASSERT_NE(query, nullptr);
  QSignalSpy private_(query->Display(), &TWindowDisplay::LineArrived);
  ServerSends({":carol!c@h PRIVMSG me :are you there"});
  ASSERT_EQ(private_.count(), 1);
  EXPECT_EQ(private_.at(0).at(0).value<LineCall>(), LineCall::Attention);
  EXPECT_EQ(Marked(query, "are you there"), false);
}

TEST_F(WindowDisplayTest, TabOffersWhoSpokeLastFirstAndKeepsTheFocus) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  ServerSends({":irc.test 353 me = #chan :me carl @carol +cathy bob",
               ":irc.test 366 me #chan :End of /NAMES list.",
               ":cathy!c@h PRIVMSG #chan :hello",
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

TEST_F(WindowDisplayTest, ChannelLinksJoinHere) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  TakeWritten();
  for (const char* link : {"#other", "irc://irc.test/#third", "ircs://irc.test:6697/fourth",
                           "irc://irc.test/%23a%2C0"}) {
    channel->Display()->OpenLink(link, link[0] == '#' ? LinkKind::Channel : LinkKind::Irc);
  }
  EXPECT_THAT(TakeWritten(), ElementsAre("JOIN #other", "JOIN #third", "JOIN #fourth"));
}

TEST_F(WindowDisplayTest, APasteOfManyLinesAsksFirst) {
  StartConnected();
  TIrcWindow* channel = Join("#chan");
  ASSERT_NE(channel, nullptr);
  TakeWritten();
  context->connection.SetPacing(Pacing::Unlimited());
  TInputLine* input = channel->InputLine();
  input->Paste("one\ntwo\nthree");  // three lines go at once
  EXPECT_THAT(TakeWritten(), ElementsAre("PRIVMSG #chan :one", "PRIVMSG #chan :two",
                                         "PRIVMSG #chan :three"));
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

}  // namespace
}  // namespace zelko
