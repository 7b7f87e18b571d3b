// Spelling in the input line with Debian's en_US dictionary: misspelt words
// underlined in red as they are typed, the window's nicks, links, channel
// names and the command word left alone, and the context menu's
// corrections and "Add to dictionary".
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QTest>
#include <fstream>
#include <iterator>

#include "core/core_context.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/windows/input_line.h"

namespace zelko {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

class SpellingTest : public DesktopFixture {
 protected:
  // A channel where zelkofan is present, the input line holding `text` as typed.
  TInputLine* ChannelLineWith(const QString& text) {
    StartConnected();
    context->options.spellLanguages = {"en_US"};
    frame->ApplyComforts();
    TIrcWindow* channel = Join("#a");
    ServerSends({":irc.test 353 me = #a :me @zelkofan", ":irc.test 366 me #a :End"});
    TInputLine* input = channel->InputLine();
    QTest::keyClicks(input, text);
    return input;
  }
  static Ranges RangesOf(const QString& text, const QStringList& words) {
    Ranges ranges;
    for (const QString& word : words) {
      const int at = static_cast<int>(text.indexOf(word));
      ranges.emplace_back(at, at + static_cast<int>(word.size()));
    }
    return ranges;
  }
  // Red pixels below the text between the places of two characters.
  static int RedBetween(TInputLine* input, int fromX, int toX) {
    const QImage shot = input->grab().toImage();
    int red = 0;
    for (int y = shot.height() / 2; y < shot.height(); ++y) {
      for (int x = fromX; x < toX && x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    }
    return red;
  }
  static int XOf(TInputLine* input, int position) {
    const int cursor = input->cursorPosition();
    input->setCursorPosition(position);
    const int x = input->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    input->setCursorPosition(cursor);
    return x;
  }
};

TEST_F(SpellingTest, MisspeltWordsAreUnderlinedInRedAndNamesNever) {
  const QString text = "/msg zelkofan helo wrld https://exampel.com/pth #chanel good";
  TInputLine* input = ChannelLineWith(text);
  ASSERT_EQ(input->text(), text);
  EXPECT_EQ(input->Misspelt(), RangesOf(text, {"helo", "wrld"}));
  const int helo = static_cast<int>(text.indexOf("helo"));
  const int good = static_cast<int>(text.indexOf("good"));
  input->setCursorPosition(0);
  EXPECT_GT(RedBetween(input, XOf(input, helo) + 2, XOf(input, helo + 4) - 2), 3);
  EXPECT_EQ(RedBetween(input, XOf(input, good) + 2, XOf(input, good + 4) - 2), 0);
  EXPECT_EQ(RedBetween(input, XOf(input, 0), XOf(input, helo) - 2), 0);
  // Each key checks again: the word mended, its mark goes.
  input->setCursorPosition(helo + 3);
  QTest::keyClick(input, Qt::Key_L);
  EXPECT_EQ(input->Misspelt(), RangesOf(input->text(), {"wrld"}));
  // Off: nothing is marked.
  context->options.spellCheck = false;
  frame->ApplyComforts();
  EXPECT_TRUE(input->Misspelt().empty());
}

TEST_F(SpellingTest, TheContextMenuCorrectsOrAddsTheWord) {
  const QString text = "helo wrld";
  TInputLine* input = ChannelLineWith(text);
  const auto menuAt = [input](int position) {
    return input->MakeContextMenu(QPoint(XOf(input, position), input->height() / 2));
  };
  std::unique_ptr<QMenu> menu(menuAt(1));
  const QList<QAction*> items = menu->actions();
  ASSERT_GE(items.size(), 3);
  // The corrections, then the word added, then the editing items.
  const auto named = [&items](const QString& text) {
    return std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->text() == text; });
  };
  const auto hello = named("hello"), add = named("Add to dictionary");
  ASSERT_NE(add, items.end());
  ASSERT_LT(hello, add);
  EXPECT_TRUE((*(add + 1))->isSeparator());
  EXPECT_FALSE(menu->actions().last()->text().isEmpty()) << "the editing items stay";
  (*hello)->trigger();
  EXPECT_EQ(input->text(), "hello wrld");
  EXPECT_EQ(input->Misspelt(), RangesOf(input->text(), {"wrld"}));

  std::unique_ptr<QMenu> second(menuAt(static_cast<int>(input->text().indexOf("wrld")) + 2));
  for (QAction* item : second->actions()) {
    if (item->text() == "Add to dictionary") item->trigger();
  }
  EXPECT_TRUE(input->Misspelt().empty());
  std::ifstream list(directory / "dictionary.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), "wrld\n");
  // A correct word offers no spelling items.
  std::unique_ptr<QMenu> plain(menuAt(1));
  for (QAction* item : plain->actions()) EXPECT_NE(item->text(), "Add to dictionary");
}

}  // namespace
}  // namespace zelko
