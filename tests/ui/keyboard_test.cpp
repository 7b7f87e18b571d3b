// The program without a mouse: moving between windows, closing one, ending
// the program, and every dialog answered from the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "core/core_context.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/prompt_dialog.h"
#include "ui/dialogs/settings_dialogs.h"
#include "ui/windows/input_line.h"

namespace zelko {
namespace {

class KeyboardTest : public DesktopFixture {
 protected:
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
  }
  TIrcWindow* Active() const {
    return qobject_cast<TIrcWindow*>(frame->WindowArea()->activeSubWindow());
  }
  void StartWithWindows() {
    StartConnected();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    Join("#a");
    Join("#b");
    ServerSends({":bob!b@h PRIVMSG me :hi"});
    frame->WindowArea()->setActiveSubWindow(Window("#b"));
    Window("#b")->InputLine()->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(KeyboardTest, CtrlTabMovesBetweenWindowsBothWays) {
  StartWithWindows();
  ASSERT_EQ(Active(), Window("#b"));
  std::vector<TIrcWindow*> visited;
  for (int k = 0; k < 4; ++k) {
    Key(Qt::Key_Tab, Qt::ControlModifier);
    visited.push_back(Active());
  }
  // Every window is reached, and the input line of each has the keys.
  EXPECT_EQ(std::set<TIrcWindow*>(visited.begin(), visited.end()).size(), 4u);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Active()->InputLine()));
  TIrcWindow* before = Active();
  Key(Qt::Key_Tab, Qt::ControlModifier);
  Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Active(), before);
}

// Alt+1 to Alt+9 pick the window the window list numbers so; Ctrl+PgDn and
// Ctrl+PgUp go round like Ctrl+Tab; the keys reach the input line after.
TEST_F(KeyboardTest, AltDigitsAndCtrlPageKeysMoveBetweenWindows) {
  StartWithWindows();
  const std::vector<TIrcWindow*> listed = frame->Windows().Live();
  ASSERT_EQ(listed.size(), 4u);
  for (int k = 3; k >= 0; --k) {
    Key(Qt::Key_1 + k, Qt::AltModifier);
    EXPECT_EQ(Active(), listed[static_cast<std::size_t>(k)]) << "Alt+" << k + 1;
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Active()->InputLine()));
  }
  Key(Qt::Key_9, Qt::AltModifier);  // no ninth window: nothing moves
  EXPECT_EQ(Active(), listed[0]);
  std::set<TIrcWindow*> visited;
  for (int k = 0; k < 4; ++k) {
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    visited.insert(Active());
  }
  EXPECT_EQ(visited.size(), 4u);
  TIrcWindow* before = Active();
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Active(), before);
}

TEST_F(KeyboardTest, CtrlWClosesTheActiveConversationWindowAndCtrlQEnds) {
  StartWithWindows();
  frame->WindowArea()->setActiveSubWindow(Window("bob"));
  Window("bob")->InputLine()->setFocus();
  Key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(WaitUntil([&] { return Window("bob") == nullptr; })) << "a query closes at once";
  TakeWritten();
  frame->WindowArea()->setActiveSubWindow(Window("#a"));
  Window("#a")->InputLine()->setFocus();
  Key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(TakeWritten(), std::vector<std::string>{"part #a"}) << "a channel asks to part";
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(WaitUntil([&] { return !frame->isVisible(); }));
  EXPECT_TRUE(context->ClosingDown);
}

// In the Options dialog Ctrl+Tab turns its pages, as in any tabbed dialog;
// the windows behind it stay as they were.
TEST_F(KeyboardTest, CtrlTabInTheOptionsDialogTurnsItsPages) {
  StartWithWindows();
  int pageAfter = -1;
  WhenModalOf<TOptionsDialog>([&](TOptionsDialog& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.activateWindow();
    dialog.Tabs()->tabBar()->setFocus();
    QTest::keyClick(dialog.Tabs()->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
    pageAfter = dialog.Tabs()->currentIndex();
    dialog.reject();
  });
  frame->CommandAction(CommandId::Options)->trigger();
  EXPECT_EQ(pageAfter, 1);
  EXPECT_EQ(Active(), Window("#b"));
}

struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QDialog>()> make;
  int fields;
};

// Every dialog: each button shows its whole label, Tab reaches each field
// in order, each field's label has a key that jumps to it, Enter accepts
// and Escape cancels.
TEST(DialogKeyboardTest, EveryDialogWorksFromTheKeyboard) {
  const SessionSettings settings{"irc.example.net", "6667", "me", "me", "Me Too"};
  std::vector<DialogCase> cases = {
      {"server", [&] { return std::make_unique<TServerDialog>(nullptr, settings); }, 2},
      {"personal", [&] { return std::make_unique<TPersonalDialog>(nullptr, settings); }, 3},
      {"about", [] { return std::make_unique<TAboutDialog>(nullptr); }, 0},
  };
  for (const char* prompt : {"JOINDLG", "KICKDLG", "CTCPDLG"}) {
    cases.push_back({prompt,
                     [prompt] {
                       return std::make_unique<TPromptDialog>(nullptr, *FindPromptResource(prompt),
                                                              "x");
                     },
                     1});
  }
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
      const std::unique_ptr<QDialog> dialog = c.make();
      dialog->show();
      dialog->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      }
      const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
      ASSERT_EQ(static_cast<int>(fields.size()), c.fields);
      std::set<QWidget*> reached;
      for (int k = 0; k < 2 * c.fields; ++k) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      }
      for (QLineEdit* field : fields)
        EXPECT_TRUE(reached.count(field)) << field->objectName().toStdString();
      for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->buddy()) continue;
        const QString text = label->text();
        const qsizetype amp = text.indexOf('&');
        ASSERT_GE(amp, 0) << text.toStdString();
        QTest::keyClick(QApplication::focusWidget(), text[amp + 1].toLatin1(), Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), label->buddy()) << text.toStdString();
      }
      // Enter in a field accepts (on a focused Cancel it cancels).
      if (!fields.empty()) fields.front()->setFocus();
      QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
      EXPECT_FALSE(dialog->isVisible());
      EXPECT_EQ(dialog->result(), key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
    }
  }
}

}  // namespace
}  // namespace zelko
