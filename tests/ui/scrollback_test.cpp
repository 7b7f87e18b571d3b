// How much text the windows keep: lines and bytes per window, and a budget
// over all windows that gives up the oldest lines of all first.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/option_keys.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/display/output_text.h"
#include "ui/display/scrollback_budget.h"
#include "ui/pane/output_pane.h"

namespace zelko {
namespace {

// A line of `size` bytes that names its number.
std::string NumberedLine(int number, std::size_t size) {
  std::string line = std::to_string(number) + ":";
  line.resize(size, 'x');
  return line;
}

void AppendLine(OutputText& text, const std::string& line) {
  text.Append(line);
  text.Append("\r\n");
}

// The number at the start of a kept line.
int NumberOf(const OutputText::Line& line) { return std::stoi(line.bytes); }

// With the default settings: ordinary lines keep the window's 10,000; lines
// of 2.4 KB are held to the window's bytes, the newest kept.
TEST(ScrollbackTest, AWindowKeepsItsLinesWithinItsBytes) {
  struct Case {
    std::size_t lineSize;
    int appended;
    std::size_t kept;
  };
  const std::size_t bytes = std::size_t{5} << 20;
  const Case cases[] = {
      {80, 12'000, 10'000},
      {510, 12'000, 10'000},  // the longest line a server sends still keeps 10,000
      {2'400, 10'000, bytes / 2'402},
  };
  for (const Case& c : cases) {
    TOutputPane pane(nullptr);
    pane.SetDisplaySettings(DisplaySettingsOf(DefaultOptions()));
    for (int k = 0; k < c.appended; ++k) {
      pane.AppendOutput(NumberedLine(k, c.lineSize));
      pane.AppendOutput("\r\n");
    }
    const OutputText& text = pane.Text();
    EXPECT_LE(text.Length(), bytes) << c.lineSize;
    EXPECT_EQ(text.LineCount() - 1, c.kept) << c.lineSize;
    EXPECT_EQ(NumberOf(text.LineAt(text.LineCount() - 2)), c.appended - 1) << c.lineSize;
  }
}

// Three panes in one budget, written in turns of different lengths: what
// they keep together is always the newest lines of all, within the budget.
TEST(ScrollbackTest, TheBudgetOfAllWindowsGivesUpTheOldestLinesFirst) {
  ScrollbackBudget budget;
  budget.SetLimit(20'000);
  OutputText texts[3];
  int trims[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) texts[k].ShareBudget(&budget, [&trims, k] { ++trims[k]; });
  const std::size_t lineBytes = 198 + 2;
  const int turns[][2] = {{0, 60}, {1, 30}, {2, 5}, {0, 10}, {1, 80}, {2, 200}, {0, 1}};
  int number = 0;
  for (const auto& turn : turns) {
    for (int k = 0; k < turn[1]; ++k) AppendLine(texts[turn[0]], NumberedLine(number++, 198));
    EXPECT_LE(budget.Total(), budget.Limit());
    // Every line kept is among the newest `kept` of all, and all of those are kept.
    std::vector<int> kept;
    for (const OutputText& text : texts) {
      for (std::size_t n = 0; n + 1 < text.LineCount(); ++n)
        kept.push_back(NumberOf(text.LineAt(n)));
    }
    std::sort(kept.begin(), kept.end());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back() - kept.front() + 1, static_cast<int>(kept.size()));
    EXPECT_EQ(kept.back(), number - 1);
    EXPECT_GE(kept.size(), std::min<std::size_t>(number, budget.Limit() / lineBytes - 1));
  }
  // 386 lines of which 100 fit: pane 2's 200 came last and hold the rest.
  EXPECT_EQ(texts[0].LineCount(), 2u);
  EXPECT_EQ(texts[1].LineCount(), 1u);
  EXPECT_GT(trims[0], 0);
  EXPECT_GT(trims[1], 0);  // its lines went for another pane's
  EXPECT_EQ(budget.Total(), texts[0].Length() + texts[1].Length() + texts[2].Length());
}

TEST(ScrollbackTest, PanesAndTheBudgetMayGoInEitherOrder) {
  auto budget = std::make_unique<ScrollbackBudget>();
  budget->SetLimit(1'000);
  auto first = std::make_unique<OutputText>();
  OutputText second;
  first->ShareBudget(budget.get());
  second.ShareBudget(budget.get());
  AppendLine(*first, NumberedLine(1, 300));
  AppendLine(second, NumberedLine(2, 300));
  EXPECT_EQ(budget->Members(), 2u);
  first.reset();
  EXPECT_EQ(budget->Members(), 1u);
  EXPECT_EQ(budget->Total(), second.Length());
  budget.reset();
  for (int k = 0; k < 10; ++k) AppendLine(second, NumberedLine(k, 300));  // on its own now
  EXPECT_EQ(second.LineCount(), 12u);
}

// A pane whose lines another window's text pushed out shows it: its scroll
// bar counts only the lines it still has.
TEST(ScrollbackTest, APaneTrimmedForAnotherIsShownAnew) {
  ScrollbackBudget budget;
  DisplaySettings settings = DisplaySettingsOf(DefaultOptions());
  settings.wrap = false;
  settings.scrollbackTotalBytes = 10'000;
  TOutputPane panes[2] = {TOutputPane(nullptr), TOutputPane(nullptr)};
  for (TOutputPane& pane : panes) {
    pane.ShareScrollback(&budget);
    pane.SetDisplaySettings(settings);
    pane.resize(300, 120);
    pane.show();
  }
  EXPECT_EQ(budget.Limit(), 10'000u);
  for (int k = 0; k < 40; ++k) {
    panes[0].AppendOutput(NumberedLine(k, 98));
    panes[0].AppendOutput("\r\n");
  }
  QApplication::processEvents();
  const int before = panes[0].verticalScrollBar()->maximum();
  for (int k = 0; k < 80; ++k) {
    panes[1].AppendOutput(NumberedLine(100 + k, 98));
    panes[1].AppendOutput("\r\n");
  }
  QApplication::processEvents();
  EXPECT_EQ(panes[0].Text().LineCount(), 21u);
  EXPECT_EQ(panes[0].verticalScrollBar()->maximum(), before - 20);
}

class ScrollbackWindowsTest : public DesktopFixture {};

// Through the windows as the program runs them: the frame's budget holds
// every window, and the options set its bytes.
TEST_F(ScrollbackWindowsTest, TheWindowsShareTheFramesBudget) {
  StartConnected();
  context->options.scrollbackMiB = 1;
  context->options.scrollbackTotalMiB = 1;
  TIrcWindow* a = Join("#a");
  TIrcWindow* b = Join("#b");
  ASSERT_TRUE(a && b);
  ScrollbackBudget* budget = frame->Scrollback();
  EXPECT_EQ(budget->Members(), 3u);  // the server window's pane too
  EXPECT_EQ(budget->Limit(), std::size_t{1} << 20);
  const std::string text(2'400, 'w');
  std::vector<std::string> lines;
  for (int k = 0; k < 300; ++k) lines.push_back(":bob!b@h PRIVMSG #a :" + std::to_string(k) + text);
  ServerSends(lines);
  lines.clear();
  for (int k = 0; k < 300; ++k) lines.push_back(":bob!b@h PRIVMSG #b :" + std::to_string(k) + text);
  ServerSends(lines);
  EXPECT_LE(budget->Total(), budget->Limit());
  // #b came last: it keeps more than #a, whose oldest went first.
  const OutputText& kept = b->OutputPane()->Text();
  EXPECT_GT(kept.LineCount(), a->OutputPane()->Text().LineCount());
  EXPECT_LT(a->OutputPane()->Text().LineCount(), 300u);
}

}  // namespace
}  // namespace zelko
