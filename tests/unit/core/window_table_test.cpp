#include "core/window_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/recording_desktop.h"

namespace zelko {
namespace {

// The server window, '#a', '#b' and 'bob' at entries 1 to 4.
class WindowTableTest : public ::testing::Test {
 protected:
  WindowTableTest() {
    for (const char* name : {"", "#a", "#b", "bob"}) {
      ConversationView* view = desktop.CreateConversationWindow(WindowKind::Query, name);
      views.push_back(view);
      table.Add(name, view);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int k = 1; k <= table.ConversationCount(); ++k) names.push_back(table.Entry(k).name);
    return names;
  }

  RecordingDesktop desktop;
  std::vector<ConversationView*> views;
  WindowTable table;
};

// Servers allow channel names of 50 to 64 characters and more: an entry
// keeps the whole name, up to what a received line can bring.
TEST_F(WindowTableTest, AddAppendsAndKeepsTheWholeName) {
  EXPECT_EQ(table.ConversationCount(), 4);
  EXPECT_EQ(table.ServerWindow(), views[0]);
  const std::string longName = "#" + std::string(63, 'x');
  EXPECT_EQ(table.Add(longName, nullptr), 5);
  EXPECT_EQ(table.Entry(5).name, longName);
  EXPECT_EQ(table.FindEntryByName(longName, 2), 5);
  EXPECT_FALSE(table.FindEntryByName(longName.substr(0, 40), 2)) << "a cut name is another name";
  table.Add(std::string(300, 'y'), nullptr);
  EXPECT_EQ(table.Entry(6).name, std::string(255, 'y'));
}

TEST_F(WindowTableTest, RemoveEntryMovesTheLaterEntriesDown) {
  table.RemoveEntry(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "#b", "bob"}));
  EXPECT_EQ(table.Entry(2).window, views[2]);
  EXPECT_EQ(table.Entry(3).window, views[3]);
  table.RemoveEntry(3);  // the last: nothing moves
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "#b"}));
  table.RemoveEntry(0);  // no such entries: nothing changes
  table.RemoveEntry(3);
  EXPECT_EQ(table.ConversationCount(), 2);
}

TEST_F(WindowTableTest, FindEntryByNameFoldsAsciiCaseOnly) {
  table.Add("#Stra\xC3\237e", nullptr);
  struct Row {
    std::string name;
    int first;
    std::optional<int> entry;
  };
  const std::vector<Row> rows = {
      {"#A", 1, 2},
      {"#b", 2, 3},
      {"BOB", 1, 4},
      {"Bob", 2, 4},
      {"", 1, 1},
      {"", 2, std::nullopt},  // the server window's empty name, only from 1
      {"bo", 1, std::nullopt},
      {"bob ", 1, std::nullopt},  // no trimming, no prefixes
      {"#STRA\xC3\237E", 1, 5},
      {"#stra\xC3\237e", 1, 5},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(table.FindEntryByName(row.name, row.first), row.entry) << "'" << row.name << "'";
  }
}

// Every received message looks up its window by name: trimmed, ASCII case
// folded, never the server window, never an entry still being opened, and
// the first of equal names; renames and removals are seen at once.
TEST_F(WindowTableTest, FindConversationFollowsRenamesAndRemovals) {
  struct Row {
    std::string name;
    std::optional<int> entry;
  };
  const std::vector<Row> rows = {
      {"#a", 2},
      {"#A", 2},
      {"  bob ", 4},
      {"BOB", 4},
      {"", std::nullopt},  // the server window's empty name
      {"bo", std::nullopt},
      {"#c", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(table.FindConversation(row.name), row.entry) << "'" << row.name << "'";
  }
  table.Rename(4, "Bobby");
  EXPECT_EQ(table.FindConversation("bob"), std::nullopt);
  EXPECT_EQ(table.FindConversation("BOBBY"), 4);
  EXPECT_EQ(table.Entry(4).name, "Bobby");
  table.Rename(4, "bobby");  // a change of case is a rename too
  EXPECT_EQ(table.Entry(4).name, "bobby");
  EXPECT_EQ(table.FindConversation("Bobby"), 4);
  table.RemoveEntry(2);
  EXPECT_EQ(table.FindConversation("#b"), 2);
  EXPECT_EQ(table.FindConversation("bobby"), 3);
  table.Add(" #b", views[1]);  // a second entry of that name: the first wins
  EXPECT_EQ(table.FindConversation("#b"), 2);
  table.RemoveEntry(2);
  EXPECT_EQ(table.FindConversation("#b"), 3);
  table.Add("carl", nullptr);  // being opened: no window yet
  EXPECT_EQ(table.FindConversation("carl"), std::nullopt);
  table.Entry(4).window = views[3];
  EXPECT_EQ(table.FindConversation("carl"), 4);
  table.Rename(9, "nobody");  // no such entry: nothing changes
  EXPECT_EQ(table.FindConversation("nobody"), std::nullopt);
}

// The same rules when the table is too large to be looked through.
TEST_F(WindowTableTest, FindConversationInATableOfManyWindows) {
  for (int n = 0; n < 40; ++n) table.Add("nick" + std::to_string(n), views[3]);
  for (int n = 0; n < 40; ++n) {
    EXPECT_EQ(table.FindConversation(" NICK" + std::to_string(n)), 5 + n) << n;
  }
  EXPECT_EQ(table.FindConversation("#A"), 2);
  EXPECT_EQ(table.FindConversation("nick40"), std::nullopt);
  table.Rename(5, "Renamed");
  EXPECT_EQ(table.FindConversation("nick0"), std::nullopt);
  EXPECT_EQ(table.FindConversation("renamed"), 5);
  table.RemoveEntry(2);  // every later entry moves down
  EXPECT_EQ(table.FindConversation("renamed"), 4);
  EXPECT_EQ(table.FindConversation("nick39"), 43);
  table.Add("NICK39", views[3]);  // a second of that name: the first wins
  EXPECT_EQ(table.FindConversation("nick39"), 43);
  table.RemoveEntry(43);
  EXPECT_EQ(table.FindConversation("nick39"), 43);
  table.Add("opening", nullptr);
  EXPECT_EQ(table.FindConversation("opening"), std::nullopt);
}

TEST_F(WindowTableTest, FindEntryByWindowFindsTheFirstHolder) {
  EXPECT_EQ(table.FindEntryByWindow(views[3]), 4);
  table.RemoveEntry(1);
  EXPECT_EQ(table.FindEntryByWindow(views[3]), 3);
  EXPECT_EQ(table.FindEntryByWindow(views[0]), std::nullopt);
  EXPECT_EQ(table.FindEntryByWindow(nullptr), std::nullopt);
  table.Add("opening", nullptr);  // a window being opened holds no view yet
  EXPECT_EQ(table.FindEntryByWindow(nullptr), 4);
}

}  // namespace
}  // namespace zelko
