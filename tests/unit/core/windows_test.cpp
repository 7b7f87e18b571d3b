#include "core/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_core.h"

namespace zelko {
namespace {

class WindowsTest : public ::testing::Test {
 protected:
  WindowsTest() {
    client.Start();
    client.desktop.ClearEvents();
    client.ClearSent();
  }
  CoreContext& context() { return client.context; }
  WindowTable& table() { return client.context.windows; }
  ConversationView* Open(std::string_view pending) {
    context().PendingWindowText = std::string(pending);
    return OpenConversationWindow(context());
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int k = 1; k <= table().ConversationCount(); ++k) names.push_back(table().Entry(k).name);
    return names;
  }

  RecordingCore client;
};

TEST_F(WindowsTest, TheFirstWindowIsTheServerWindowAndConnects) {
  ASSERT_EQ(table().ConversationCount(), 1);
  EXPECT_EQ(table().Entry(1).name, "");
  RecordingView* server = client.desktop.ServerWindow();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->Kind(), WindowKind::Server);
  EXPECT_TRUE(context().session.connected);
  EXPECT_EQ(server->Title(), "Server window (irc.test)");
  ASSERT_EQ(client.connector.Attempts().size(), 1u);
  EXPECT_EQ(client.connector.Attempts()[0].first, "irc.test");
  EXPECT_EQ(client.connector.Attempts()[0].second, 6667);
}

TEST_F(WindowsTest, ThePendingTextDecidesKindTitleAndName) {
  struct Row {
    std::string pending;
    std::optional<WindowKind> kind;  // nothing: no window opens
    std::string name;
  };
  const std::string sixty(60, 'q');
  const std::vector<Row> rows = {
      {"#a", WindowKind::Channel, "#a"},
      {"&local", WindowKind::Query, "&local"},  // only '#' makes a channel window
      {"Query session to bob", WindowKind::Query, "Query session to bob"},
      {"", WindowKind::Query, ""},
      {sixty, WindowKind::Query, sixty},
      {"\x01x", std::nullopt, ""},
      {"\x02", std::nullopt, ""},
      {"\x03x", std::nullopt, ""},
  };
  for (const Row& row : rows) {
    const int before = table().ConversationCount();
    ConversationView* window = Open(row.pending);
    if (!row.kind) {
      EXPECT_EQ(window, nullptr) << row.pending;
      EXPECT_EQ(table().ConversationCount(), before);
      continue;
    }
    ASSERT_NE(window, nullptr) << row.pending;
    EXPECT_EQ(window->Kind(), *row.kind) << row.pending;
    EXPECT_EQ(table().ConversationCount(), before + 1);
    EXPECT_EQ(table().Entry(before + 1).window, window);
    EXPECT_EQ(table().Entry(before + 1).name, row.name);
    EXPECT_EQ(static_cast<RecordingView*>(window)->Title(), row.pending);
  }
}

TEST_F(WindowsTest, AQueryWindowOfAPendingTextListsItsLastWord) {
  ConversationView* window = Open("Query session to bob");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(static_cast<RecordingView*>(window)->Names(), std::vector<std::string>{"bob"});
}

// Channel names of up to 64 characters are common: the whole name is the
// window's title and entry.
TEST_F(WindowsTest, AChannelWindowIsOpenedUnderItsWholeName) {
  const std::string name = "#" + std::string(63, 'c');
  ConversationView* channel = OpenChannelWindow(context(), name);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->Kind(), WindowKind::Channel);
  EXPECT_EQ(table().Entry(2).name, name);
  EXPECT_EQ(static_cast<RecordingView*>(channel)->Title(), name);
  ConversationView* local = OpenChannelWindow(context(), "&local");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->Kind(), WindowKind::Query) << "only '#' makes a channel window";
  EXPECT_EQ(static_cast<RecordingView*>(local)->Names(), std::vector<std::string>{"&local"});
}

TEST_F(WindowsTest, AQueryWindowIsOpenedOnceForTheWholeNick) {
  const std::string nick(45, 'n');
  const QueryOpening first = OpenQueryWindow(context(), nick, nullptr);
  ASSERT_NE(first.window, nullptr);
  EXPECT_FALSE(first.alreadyOpen);
  auto* query = static_cast<RecordingView*>(first.window);
  EXPECT_EQ(query->Title(), "Query session to " + nick);
  EXPECT_EQ(query->Names(), std::vector<std::string>{nick}) << "the partner, given whole";
  EXPECT_EQ(Names(), (std::vector<std::string>{"", nick}));
  const QueryOpening again = OpenQueryWindow(context(), std::string(45, 'N'), nullptr);
  EXPECT_EQ(again.window, nullptr);
  EXPECT_TRUE(again.alreadyOpen);
  EXPECT_EQ(client.desktop.boxes,
            std::vector<std::string>{"Error: The query session with " + std::string(45, 'N') +
                                     " is already started"});
  client.desktop.refuseWindows = true;
  const QueryOpening refused = OpenQueryWindow(context(), "carl", nullptr);
  EXPECT_EQ(refused.window, nullptr);
  EXPECT_FALSE(refused.alreadyOpen);
}

TEST_F(WindowsTest, NoWindowBeyondTheTablesRoom) {
  for (int k = 2; k <= kMaxConversationWindows; ++k) {
    ASSERT_NE(Open("#c" + std::to_string(k)), nullptr);
  }
  const int created = client.desktop.LiveWindowCount();
  EXPECT_EQ(Open("#one-too-many"), nullptr);
  EXPECT_EQ(table().ConversationCount(), kMaxConversationWindows);
  EXPECT_EQ(client.desktop.LiveWindowCount(), created);
}

TEST_F(WindowsTest, AWindowTheLayerCannotCreateLeavesNoEntry) {
  client.desktop.refuseWindows = true;
  EXPECT_EQ(Open("#a"), nullptr);
  EXPECT_EQ(table().ConversationCount(), 1);
}

// The server window, '#a', '#b' and 'bob' at entries 1 to 4.
class CloseRulesTest : public WindowsTest {
 protected:
  CloseRulesTest() {
    channelA = Open("#a");
    channelB = Open("#b");
    query = Open("bob");
    client.desktop.ClearEvents();
  }
  ConversationView* channelA;
  ConversationView* channelB;
  ConversationView* query;
};

TEST_F(CloseRulesTest, QueryClosesAtOnceChannelAsksToPartFirst) {
  query->Close();
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "#a", "#b"}));

  channelA->Close();
  using Typed = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(client.typed, (Typed{{"#a", "/part #a"}})) << "typed into the channel window";
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "#a", "#b"}));

  channelA->CloseConfirmed = true;  // the server confirmed the part
  channelA->Close();
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "#b"}));
  EXPECT_EQ(client.typed.size(), 1u);
  EXPECT_EQ(Open("carl"), table().Entry(3).window);
  EXPECT_TRUE(client.desktop.boxes.empty());
}

TEST_F(CloseRulesTest, TheServerWindowClosesOnlyWithTheProgram) {
  ConversationView* server = table().ServerWindow();
  server->Close();
  EXPECT_EQ(table().ConversationCount(), 4);
  EXPECT_FALSE(MayCloseWindow(context(), *server));
  context().ClosingDown = true;
  EXPECT_TRUE(MayCloseWindow(context(), *server));
}

TEST_F(CloseRulesTest, ClosingDownSendsNoPartRequests) {
  context().ClosingDown = true;
  channelB->Close();
  channelA->Close();
  query->Close();
  EXPECT_TRUE(client.typed.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{""});
  EXPECT_TRUE(client.desktop.boxes.empty());
}

TEST_F(CloseRulesTest, AWindowNoEntryHoldsIsReportedAndCloses) {
  // Each kind, taken out of the table behind its back.
  for (ConversationView* window : {query, channelB, channelA}) {
    if (window == channelB) window->CloseConfirmed = true;
    table().RemoveEntry(*table().FindEntryByWindow(window));
    client.desktop.boxes.clear();
    EXPECT_TRUE(MayCloseWindow(context(), *window));
    EXPECT_EQ(client.desktop.boxes,
              std::vector<std::string>{"Fatal Error: Please report the author!!!"});
  }
  // An unheld channel window cannot hear a part confirmation: it asked none.
  EXPECT_TRUE(client.typed.empty());
}

TEST_F(CloseRulesTest, GetNameIsTheEntrysNameOrWhileOpeningTheNewest) {
  EXPECT_EQ(GetName(context().windows, *channelB), "#b");
  EXPECT_EQ(GetName(context().windows, *table().ServerWindow()), "");
  table().RemoveEntry(4);
  table().Add("Query session to ann", nullptr);  // being opened
  EXPECT_EQ(GetName(context().windows, *query), "Query session to ann");
}

TEST(CountWords, CountsPlacesWhereAWordStartsAfterSpaces) {
  const std::vector<std::pair<std::string, int>> rows = {
      {"", 1},     {"a", 1},
      {" a", 2},   {"a ", 1},
      {"a  b", 2}, {"Query session to bob", 4},
      {"  ", 1},   {"a b c d e f g h i j k l", 12},
  };
  for (const auto& [text, words] : rows) EXPECT_EQ(CountWords(text), words) << "'" << text << "'";
}

}  // namespace
}  // namespace zelko
