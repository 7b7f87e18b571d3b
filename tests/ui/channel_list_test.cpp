// The channel list window on the real frame: a listing asked for by the
// List command fills it as the replies arrive, sorted, filtered and joined
// from by keyboard and mouse.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "tests/ui/desktop_fixture.h"
#include "ui/display/colour_table.h"
#include "ui/windows/channel_list_model.h"
#include "ui/windows/channel_list_window.h"

namespace zelko {
namespace {

class ChannelListTest : public DesktopFixture {
 protected:
  TChannelListWindow* ListWindow() const {
    for (QMdiSubWindow* sub : frame->WindowArea()->subWindowList()) {
      if (auto* list = qobject_cast<TChannelListWindow*>(sub->widget())) return list;
    }
    return nullptr;
  }
  // The names of the shown rows, top to bottom.
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    const ChannelListModel& model = ListWindow()->Model();
    for (int row = 0; row < model.rowCount(); ++row) names.push_back(model.NameAt(row));
    return names;
  }
  void AskForTheList(const std::string& features) {
    StartConnected();
    context->connection.SetPacing(Pacing::Unlimited());
    ServerSends({":irc.test 005 me NETWORK=TestNet " + features + " :are supported"});
    frame->DispatchCommand(CommandId::ListChannels, ServerWindow());
    ASSERT_NE(ListWindow(), nullptr);
  }
  void SmallListing() {
    ServerSends({":irc.test 321 me Channel :Users  Name", ":irc.test 322 me #cpp 40 :all about C++",
                 ":irc.test 322 me #Rust 12 :\x02the\x02 crab's \x03"
                 "04rusty\x03 home",
                 ":irc.test 322 me #ada 3 :safety first",
                 ":irc.test 322 me * 9 :", ":irc.test 322 me #zig 12 :trust the zig build",
                 ":irc.test 323 me :End of /LIST"});
  }
};

TEST_F(ChannelListTest, AHundredThousandRepliesFillItAsTheyArrive) {
  AskForTheList("ELIST=CMNTU");
  EXPECT_EQ(TakeWritten(), std::vector<std::string>{"LIST"});
  TChannelListWindow* list = ListWindow();
  EXPECT_EQ(list->parentWidget()->windowTitle(), "Channel list (TestNet)");
  EXPECT_TRUE(list->Listing());
  constexpr int kChannels = 100'000;
  const auto entries = [](int from, int to) {
    std::vector<std::string> lines;
    for (int k = from; k < to; ++k) {
      lines.push_back(":irc.test 322 me #c" + std::to_string(k) + " " +
                      std::to_string(k % 997 + 1) + " :topic " + std::to_string(k));
    }
    return lines;
  };
  // What has arrived is in the table while the rest is still coming.
  ServerSends({":irc.test 321 me Channel :Users  Name"});
  ServerSends(entries(0, kChannels / 2));
  // Rows come in batches, each a turn of the event loop.
  EXPECT_TRUE(WaitUntil([&] { return !list->Model().Waiting(); }));
  EXPECT_EQ(list->Model().rowCount(), kChannels / 2);
  EXPECT_TRUE(list->Listing());
  EXPECT_TRUE(list->Progress()->isVisible());
  EXPECT_EQ(list->Count()->text(), "50000 channels\u2026");
  ServerSends(entries(kChannels / 2, kChannels));
  ServerSends({":irc.test 323 me :End of /LIST"});
  EXPECT_TRUE(WaitUntil([&] { return !list->Listing(); }));
  EXPECT_EQ(list->Model().rowCount(), kChannels);
  EXPECT_FALSE(list->Listing());
  EXPECT_FALSE(list->Progress()->isVisible());
  EXPECT_EQ(list->Count()->text(), "100000 channels");
  // The most members first: 997 members is every 997th channel from #c996;
  // equal counts by name.
  EXPECT_EQ(list->Model().NameAt(0), "#c10966");
  EXPECT_EQ(list->Model().data(list->Model().index(0, 1), Qt::DisplayRole).toInt(), 997);
  EXPECT_EQ(list->Model().data(list->Model().index(kChannels - 1, 1), Qt::DisplayRole).toInt(), 1);
  // The server window's own listing is as it always was.
  EXPECT_EQ(ServerWindow()->NameCount(), kChannels);
}

TEST_F(ChannelListTest, SortsByEachColumnAndFilters) {
  AskForTheList("");
  SmallListing();
  TChannelListWindow* list = ListWindow();
  EXPECT_EQ(list->Count()->text(), "4 channels");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#cpp", "#Rust", "#zig", "#ada"}));
  struct Sorting {
    int column;
    Qt::SortOrder order;
    std::vector<std::string> rows;
  };
  const Sorting sortings[] = {
      {ChannelListModel::NameColumn, Qt::AscendingOrder, {"#ada", "#cpp", "#Rust", "#zig"}},
      {ChannelListModel::NameColumn, Qt::DescendingOrder, {"#zig", "#Rust", "#cpp", "#ada"}},
      {ChannelListModel::MembersColumn, Qt::AscendingOrder, {"#ada", "#Rust", "#zig", "#cpp"}},
      // Topics by their text, formatting left out: "all", "safety", "the crab's", "trust".
      {ChannelListModel::TopicColumn, Qt::AscendingOrder, {"#cpp", "#ada", "#Rust", "#zig"}},
  };
  for (const Sorting& s : sortings) {
    list->Table()->horizontalHeader()->setSortIndicator(s.column, s.order);
    EXPECT_EQ(Rows(), s.rows) << s.column << " " << s.order;
  }
  struct Filter {
    QString text;
    int minMembers;
    std::vector<std::string> rows;
    QString count;
  };
  const Filter filters[] = {
      {"RUST", 0, {"#Rust", "#zig"}, "4 channels, 2 shown"},  // name or topic, any case
      {"crab's rusty", 0, {"#Rust"}, "4 channels, 1 shown"},  // the topic without its codes
      {"", 12, {"#cpp", "#Rust", "#zig"}, "4 channels, 3 shown"},
      {"rust", 13, {}, "4 channels, 0 shown"},
      {"", 0, {"#cpp", "#ada", "#Rust", "#zig"}, "4 channels"},
  };
  for (const Filter& f : filters) {
    list->Filter()->setText(f.text);
    list->MinMembers()->setValue(f.minMembers);
    EXPECT_EQ(Rows(), f.rows) << f.text.toStdString() << " " << f.minMembers;
    EXPECT_EQ(list->Count()->text(), f.count);
  }
}

// The minimum goes to the server only when it says it filters by members.
TEST_F(ChannelListTest, TheMinimumIsSentWhenTheServerFiltersByMembers) {
  AskForTheList("");
  const std::pair<std::string, std::string> cases[] = {{"ELIST=CMNTU", "LIST >9"},
                                                       {"ELIST=u", "LIST >9"},
                                                       {"ELIST=MNT", "LIST"},
                                                       {"ELIST=U", "LIST >9"},
                                                       {"-ELIST", "LIST"}};
  ListWindow()->MinMembers()->setValue(10);
  for (const auto& [features, sent] : cases) {
    ServerSends({":irc.test 005 me " + features + " :are supported"});
    TakeWritten();
    QTest::mouseClick(ListWindow()->ListButton(), Qt::LeftButton);
    EXPECT_EQ(TakeWritten(), std::vector<std::string>{sent}) << features;
  }
  ServerSends({":irc.test 005 me ELIST=U :are supported"});
  TakeWritten();
  ListWindow()->MinMembers()->setValue(1);  // one member is every channel: no filter
  QTest::mouseClick(ListWindow()->ListButton(), Qt::LeftButton);
  EXPECT_EQ(TakeWritten(), std::vector<std::string>{"LIST"});
}

// A connection lost in the middle of a listing ends it: the mark goes, the
// rows that came stay.
TEST_F(ChannelListTest, ALostConnectionEndsTheListing) {
  AskForTheList("");
  ServerSends({":irc.test 322 me #cpp 40 :all about C++"});
  ASSERT_TRUE(ListWindow()->Listing());
  connector.ServerCloses();
  Tick(3);
  EXPECT_TRUE(WaitUntil([&] { return !ListWindow()->Listing(); }));
  EXPECT_FALSE(ListWindow()->Progress()->isVisible());
  EXPECT_EQ(Rows(), std::vector<std::string>{"#cpp"});
}

TEST_F(ChannelListTest, EnterAndDoubleClickJoin) {
  AskForTheList("");
  SmallListing();
  TakeWritten();
  QTableView* table = ListWindow()->Table();
  table->setFocus();
  table->setCurrentIndex(ListWindow()->Model().index(1, 0));  // #Rust
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_EQ(TakeWritten(), std::vector<std::string>{"JOIN #Rust"});
  const QRect cell = table->visualRect(ListWindow()->Model().index(3, 2));  // #ada
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(TakeWritten(), std::vector<std::string>{"JOIN #ada"});
}

// The topic's colours are drawn: the red of "rusty" is in its cell.
TEST_F(ChannelListTest, TopicsAreDrawnWithTheirFormatting) {
  AskForTheList("");
  SmallListing();
  QTableView* table = ListWindow()->Table();
  ListWindow()->parentWidget()->resize(700, 400);
  QApplication::processEvents();
  const QRect cell = table->visualRect(ListWindow()->Model().index(1, 2));
  const QImage image = table->viewport()->grab(cell).toImage();
  ASSERT_EQ(PaletteColour(4), 0xFF0000u);  // red
  int redPixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      redPixels += pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
    }
  }
  EXPECT_GT(redPixels, 5);
}

}  // namespace
}  // namespace zelko
