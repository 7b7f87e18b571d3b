// The input line: long text, Enter, Up and Down through the lines entered,
// Tab completion that keeps the focus, the keys that insert formatting
// codes, and pastes of several lines.
#include "ui/windows/input_line.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <string>
#include <vector>

#include "ui/text_codec.h"

namespace zelko {
namespace {

// Types each character as a key press carrying it (QTest's helpers take
// ASCII only).
void Type(QWidget* widget, const QString& text) {
  for (const uint codePoint : text.toUcs4()) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1));
    QApplication::sendEvent(widget, &press);
  }
}

class InputLineTest : public ::testing::Test {
 protected:
  InputLineTest() {
    window.resize(300, 60);
    line.setGeometry(0, 0, 300, 25);
    other.setGeometry(0, 30, 300, 25);
    window.show();
    QApplication::setActiveWindow(&window);
    line.setFocus();
    QObject::connect(&line, &TInputLine::LineEntered,
                     [this](const std::string& text) { entered.push_back(text); });
    QObject::connect(
        &line, &TInputLine::LinesPasted,
        [this](const std::vector<std::string>& lines, const QString&) { pasted = lines; });
  }
  void Enter(const QString& text) {
    line.setText(text);
    QTest::keyClick(&line, Qt::Key_Return);
  }

  QWidget window;
  TInputLine line{&window};
  QLineEdit other{&window};  // where a Tab would move the focus
  std::vector<std::string> entered;
  std::vector<std::string> pasted;
};

TEST_F(InputLineTest, TakesLongTextAndHandsItOnAtEnter) {
  QTest::keyClick(&line, Qt::Key_Return);
  EXPECT_TRUE(entered.empty());  // an empty line calls nothing
  line.setText(QString(kMaxInputCharacters - 1, 'a'));
  Type(&line, QString::fromUtf8("😀") + "bc");
  EXPECT_EQ(CountCharacters(line.text()), kMaxInputCharacters);
  EXPECT_TRUE(line.text().endsWith(QString::fromUtf8("😀")));
  QTest::keyClick(&line, Qt::Key_Enter);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0],
            std::string(kMaxInputCharacters - 1, 'a') + "\xF0\x9F\x98\x80");  // as UTF-8
  EXPECT_TRUE(line.text().isEmpty());
  EXPECT_GE(kMaxInputCharacters, 2000);
}

TEST_F(InputLineTest, UpAndDownRecallWhatWasEntered) {
  Enter("first");
  Enter(QString::fromUtf8("zweite Zeile grüße"));
  Enter("third");
  line.setText("half typed");
  QTest::keyClick(&line, Qt::Key_Up);
  EXPECT_EQ(line.text(), QString("third"));
  QTest::keyClick(&line, Qt::Key_Up);
  EXPECT_EQ(line.text(), QString::fromUtf8("zweite Zeile grüße"));
  EXPECT_EQ(line.cursorPosition(), line.text().size());
  QTest::keyClick(&line, Qt::Key_Up);
  QTest::keyClick(&line, Qt::Key_Up);
  EXPECT_EQ(line.text(), QString("first"));
  QTest::keyClick(&line, Qt::Key_Down);
  QTest::keyClick(&line, Qt::Key_Down);
  QTest::keyClick(&line, Qt::Key_Down);
  EXPECT_EQ(line.text(), QString("half typed"));
  QTest::keyClick(&line, Qt::Key_Up);
  QTest::keyClick(&line, Qt::Key_Return);
  EXPECT_EQ(entered.back(), "third");
}

TEST_F(InputLineTest, TabCompletesAndKeepsTheFocus) {
  line.SetCompletionSources([] {
    CompletionSources sources;
    sources.nicks = {"carol", "carl", "bob"};
    sources.commands = {"JOIN", "QUERY"};
    return sources;
  });
  ASSERT_EQ(QApplication::focusWidget(), &line);
  QTest::keyClicks(&line, "ca");
  QTest::keyClick(&line, Qt::Key_Tab);
  EXPECT_EQ(line.text(), QString("carol: "));
  EXPECT_EQ(QApplication::focusWidget(), &line);
  QTest::keyClick(&line, Qt::Key_Tab);
  EXPECT_EQ(line.text(), QString("carl: "));
  QTest::keyClicks(&line, "hi b");
  QTest::keyClick(&line, Qt::Key_Tab);
  EXPECT_EQ(line.text(), QString("carl: hi bob "));
  QTest::keyClick(&line, Qt::Key_Backtab);
  QTest::keyClick(&line, Qt::Key_Tab);  // nothing more to complete
  EXPECT_EQ(line.text(), QString("carl: hi bob "));
  EXPECT_EQ(QApplication::focusWidget(), &line);
  line.setText("/qu");
  QTest::keyClick(&line, Qt::Key_Tab);
  EXPECT_EQ(line.text(), QString("/query "));
}

TEST_F(InputLineTest, CtrlKeysInsertCodesShownAsMarks) {
  QTest::keyClick(&line, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClicks(&line, "bold");
  QTest::keyClick(&line, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(&line, Qt::Key_K, Qt::ControlModifier);
  QTest::keyClicks(&line, "4red");
  QTest::keyClick(&line, Qt::Key_U, Qt::ControlModifier);
  QTest::keyClick(&line, Qt::Key_I, Qt::ControlModifier);
  QTest::keyClick(&line, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(line.text(), QString::fromUtf8("␂bold␂␃4red␟␝␏"));
  QTest::keyClick(&line, Qt::Key_Return);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0], "\002bold\x02\0034red\x1f\x1d\x0f");
  // Recalled, the codes are marks again; pasted codes become marks too.
  QTest::keyClick(&line, Qt::Key_Up);
  EXPECT_EQ(line.text(), QString::fromUtf8("␂bold␂␃4red␟␝␏"));
  line.clear();
  line.Paste("\002x\x1f");
  EXPECT_EQ(line.text(), QString::fromUtf8("␂x␟"));
}

TEST_F(InputLineTest, APasteOfSeveralLinesIsHandedOnAsLines) {
  line.setText("say: ");
  QApplication::clipboard()->setText("one\r\ntwo\n\nthree");
  QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(pasted, (std::vector<std::string>{"say: one", "two", "three"}));
  EXPECT_EQ(line.text(), QString("say: "));  // until the window empties it
  pasted.clear();
  line.clear();
  QApplication::clipboard()->setText("just one line");
  QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(pasted.empty());
  EXPECT_EQ(line.text(), QString("just one line"));
  // Answered "as one line", the breaks become spaces as they always did.
  line.clear();
  line.InsertAsOneLine("first\nsecond\r\nthird");
  QTest::keyClick(&line, Qt::Key_Return);
  EXPECT_EQ(entered.back(), "first second  third");
}

}  // namespace
}  // namespace zelko
