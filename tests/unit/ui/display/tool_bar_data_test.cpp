// The toolbar layouts' byte format, read without any window: a layout that
// is shorter than its count says is refused whole.
#include "ui/display/tool_bar_data.h"

#include <gtest/gtest.h>

#include <string_view>

#include "core/command_id.h"

namespace zelko {
namespace {

TEST(ToolBarData, ParsesEntriesAndRefusesShortData) {
  using namespace std::string_view_literals;
  EXPECT_FALSE(ParseToolBarData(""sv));
  EXPECT_FALSE(ParseToolBarData("\x01"sv));
  EXPECT_FALSE(ParseToolBarData("\x02\x00\xf5\x01\x65\x00"sv))
      << "two entries announced, one given";
  ASSERT_TRUE(ParseToolBarData("\x00\x00"sv));
  EXPECT_TRUE(ParseToolBarData("\x00\x00"sv)->empty());
  const auto entries = ParseToolBarData("\x02\x00\xf5\x01\x65\x00\x00\x00\x12\x00trailing"sv);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].picture, 501);
  EXPECT_EQ((*entries)[0].second, CommandNumber(CommandId::Connect));
  EXPECT_EQ((*entries)[1].picture, 0);
  EXPECT_EQ((*entries)[1].second, 18);
}

}  // namespace
}  // namespace zelko
