// A channel window's bars: the topic bar above the pane (formatting drawn,
// links, changed in place where the channel allows), the member and
// operator counts above the name list, and the find bar below the pane's
// lines.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include "tests/ui/desktop_fixture.h"
#include "ui/pane/output_pane.h"
#include "ui/tool_bar.h"
#include "ui/windows/find_bar.h"
#include "ui/windows/input_line.h"
#include "ui/windows/member_counts.h"
#include "ui/windows/name_list.h"
#include "ui/windows/topic_bar.h"

namespace zelko {
namespace {

class ChannelWindowTest : public DesktopFixture {
 protected:
  TIrcWindow* Joined() {
    StartConnected();
    context->connection.SetPacing(Pacing::Unlimited());
    TIrcWindow* channel = Join("#a");
    EXPECT_NE(channel, nullptr);
    ServerSends({":irc.test 353 me = #a :me @op bob", ":irc.test 366 me #a :End of /NAMES list."});
    TakeWritten();
    return channel;
  }
  // A double click on the topic, as a person changes it.
  static void DoubleClickTopic(TTopicBar& bar) {
    QTest::mouseDClick(bar.Label(), Qt::LeftButton, {}, bar.Label()->rect().center());
  }
};

TEST_F(ChannelWindowTest, TheTopicBarShowsTheTopicAboveThePane) {
  TIrcWindow* channel = Joined();
  TTopicBar* bar = channel->TopicBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ServerWindow()->TopicBar(), nullptr);
  ServerSends(
      {":irc.test 332 me #a :\x02Welcome\x02 \x03"
       "04home\x03 see https://example.org or #b"});
  const QString html = bar->Label()->text();
  EXPECT_TRUE(html.contains("font-weight:bold;\">Welcome</span>")) << html.toStdString();
  EXPECT_TRUE(html.contains("color:#ff0000;\">home</span>")) << html.toStdString();
  EXPECT_TRUE(html.contains("<a href=\"https://example.org\">https://example.org</a>"));
  EXPECT_TRUE(html.contains("<a href=\"#b\">#b</a>"));
  EXPECT_EQ(channel->Title(), "#a (Welcome home see https://example.org or #b)");
  // One line between the toolbar and the pane, as wide as the pane.
  const QRect pane = channel->OutputPane()->geometry();
  EXPECT_LE(channel->ToolBar()->geometry().bottom(), bar->geometry().top());
  EXPECT_EQ(bar->geometry().bottom() + 1, pane.top());
  EXPECT_EQ(bar->width(), pane.width());
  EXPECT_LT(bar->height(), 2 * bar->fontMetrics().height());
  // Text is text: markup in a topic is shown as typed, never read.
  ServerSends({":irc.test 332 me #a :<b>not bold</b> & <a href=\"x\">no link</a>"});
  EXPECT_EQ(bar->Label()->text(),
            "&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;no link&lt;/a&gt;");
  // A channel link joins its channel.
  emit bar->Label()->linkActivated("#b");
  EXPECT_EQ(TakeWritten(), std::vector<std::string>{"JOIN #b"});
  // A change is a line of the channel too.
  ServerSends({":bob!b@h TOPIC #a :fresh"});
  EXPECT_EQ(bar->Topic(), "fresh");
  EXPECT_TRUE(PaneText(channel).contains("bob sets the topic: fresh"));
}

TEST_F(ChannelWindowTest, TheTopicIsChangedInPlaceWhereTheChannelAllows) {
  TIrcWindow* channel = Joined();
  TTopicBar* bar = channel->TopicBar();
  ServerSends({":irc.test 332 me #a :old words"});
  DoubleClickTopic(*bar);
  ASSERT_TRUE(bar->Editing());
  EXPECT_EQ(bar->Field()->text(), "old words");
  bar->Field()->setText("new words");
  QTest::keyClick(bar->Field(), Qt::Key_Return);
  EXPECT_FALSE(bar->Editing());
  EXPECT_EQ(TakeWritten(), std::vector<std::string>{"TOPIC #a :new words"});
  // Escape keeps the topic.
  DoubleClickTopic(*bar);
  bar->Field()->setText("never sent");
  QTest::keyClick(bar->Field(), Qt::Key_Escape);
  EXPECT_TRUE(TakeWritten().empty());
  // +t: only an operator may.
  struct Step {
    std::string line;
    bool editable;
  };
  const Step steps[] = {{":irc.test 324 me #a +nt", false},
                        {":op!o@h MODE #a +o me", true},
                        {":op!o@h MODE #a -o me", false},
                        {":op!o@h MODE #a -t", true}};
  for (const Step& step : steps) {
    ServerSends({step.line});
    DoubleClickTopic(*bar);
    EXPECT_EQ(bar->Editing(), step.editable) << step.line;
    if (bar->Editing()) QTest::keyClick(bar->Field(), Qt::Key_Escape);
  }
  EXPECT_TRUE(TakeWritten().empty());
  // By keyboard: F2 from the input line, Enter sends, the input line has the
  // typing again.
  frame->WindowArea()->setActiveSubWindow(channel);
  channel->InputLine()->setFocus();
  QTest::keyClick(channel->InputLine(), Qt::Key_F2);
  ASSERT_TRUE(bar->Editing());
  EXPECT_EQ(QApplication::focusWidget(), bar->Field());
  bar->Field()->setText("typed");
  QTest::keyClick(bar->Field(), Qt::Key_Return);
  EXPECT_EQ(TakeWritten(), std::vector<std::string>{"TOPIC #a :typed"});
  EXPECT_EQ(QApplication::focusWidget(), channel->InputLine());
}

TEST_F(ChannelWindowTest, TheNameListHeaderCountsMembersAndOperators) {
  TIrcWindow* channel = Joined();
  TMemberCounts* counts = channel->MemberCounts();
  ASSERT_NE(counts, nullptr);
  struct Step {
    std::string line;
    QString text;
  };
  const Step steps[] = {
      {":irc.test 332 me #a :topic", "3 members, 1 op"}, {":ann!a@h JOIN :#a", "4 members, 1 op"},
      {":op!o@h MODE #a +o ann", "4 members, 2 ops"},    {":op!o@h PART #a", "3 members, 1 op"},
      {":ann!a@h QUIT :bye", "2 members, 0 ops"},        {":bob!b@h PART #a", "1 member, 0 ops"},
  };
  for (const Step& step : steps) {
    ServerSends({step.line});
    EXPECT_EQ(counts->text(), step.text) << step.line;
  }
  // Above the list, not over it.
  EXPECT_LE(counts->geometry().bottom(), channel->NameList()->geometry().top());
  EXPECT_EQ(MemberCountsText(201, 3), "201 members, 3 ops");
}

// The find bar lies below the pane's lines: the last line stays in view.
TEST_F(ChannelWindowTest, TheFindBarNeverCoversThePanesLastLine) {
  TIrcWindow* channel = Joined();
  for (int k = 0; k < 60; ++k) ServerSends({":bob!b@h PRIVMSG #a :line " + std::to_string(k)});
  frame->WindowArea()->setActiveSubWindow(channel);
  channel->InputLine()->setFocus();
  QTest::keyClick(channel->InputLine(), Qt::Key_F, Qt::ControlModifier);
  TFindBar* bar = channel->FindBar();
  ASSERT_TRUE(bar->isVisible());
  TOutputPane* pane = channel->OutputPane();
  const auto apart = [&] {
    return !bar->geometry().intersects(pane->viewport()->geometry()) &&
           pane->rect().contains(bar->geometry());
  };
  EXPECT_TRUE(apart());
  channel->resize(channel->width() + 40, channel->height() - 30);
  QApplication::processEvents();
  EXPECT_TRUE(apart()) << "after a resize";
  const int open = pane->viewport()->height();
  QTest::keyClick(bar->Field(), Qt::Key_Escape);
  EXPECT_EQ(pane->viewport()->height(), open + bar->height());  // the room is given back
}

}  // namespace
}  // namespace zelko
