// Several networks in one frame: the window tree and the frame's title and
// commands follow the active window's network; the Networks dialog adds,
// edits and removes networks, by mouse and by keyboard.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <fstream>
#include <map>
#include <sstream>

#include "commands/network_list.h"
#include "core/session.h"
#include "core/window_history.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/history_search_dialog.h"
#include "ui/dialogs/networks_dialog.h"
#include "ui/display/frame_menu.h"
#include "ui/frame/desktop_notice.h"
#include "ui/frame/window_list_menu.h"
#include "ui/frame/window_tree.h"
#include "ui/pane/output_pane.h"
#include "ui/windows/channel_list_model.h"
#include "ui/windows/channel_list_window.h"
#include "ui/windows/window_display.h"

namespace zelko {
namespace {

class NetworksTest : public DesktopFixture {
 protected:
  NetworksTest() {
    list = std::make_unique<NetworkList>(*context);
    frame->AttachNetworks(*list);
  }
  ~NetworksTest() override {
    for (const auto& network : list->All()) network->context->ClosingDown = true;
    frame.reset();
    list.reset();
  }

  // The first network welcomed, then beta beside it, welcomed as zk.
  void StartBoth() {
    StartConnected();
    firstPeer = connector.Peer();
    NetworkConfig config;
    config.name = "beta";
    config.host = "127.0.0.2";
    config.nick = "zk";
    beta = list->Add(config, false, context.get());
    ASSERT_NE(beta, nullptr);
    list->Connect(*beta);
    betaPeer = connector.Peer();
    ASSERT_NE(betaPeer, firstPeer);
    Send(betaPeer, {":beta.test 001 zk :Welcome"});
  }
  void Send(MemoryPeer* peer, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) peer->incoming.push_back(std::string(line) + "\r\n");
    for (int k = 0; k < 20; ++k) frame->Tick();
    QApplication::processEvents();
  }
  TIrcWindow* WindowOf(Network& network, const std::string& name) const {
    const WindowTable& table = network.context->windows;
    for (int k = 1; k <= table.ConversationCount(); ++k) {
      if (table.Entry(k).name == name) return dynamic_cast<TIrcWindow*>(table.Entry(k).window);
    }
    return nullptr;
  }
  Network& First() const { return *list->All().front(); }
  QTreeWidget* Tree() const { return frame->WindowTree()->Tree(); }
  std::string FileText() const {
    std::ifstream file(directory / "ZELKO.CFG");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::unique_ptr<NetworkList> list;
  Network* beta = nullptr;
  MemoryPeer* firstPeer = nullptr;
  MemoryPeer* betaPeer = nullptr;
};

TEST_F(NetworksTest, TheTreeTitleAndCommandsFollowTheActiveWindowsNetwork) {
  StartBoth();
  Send(firstPeer, {":me!me@h JOIN #zelko"});
  Send(betaPeer, {":zk!zk@h JOIN #zelko"});
  TIrcWindow* firstZelko = WindowOf(First(), "#zelko");
  TIrcWindow* betaZelko = WindowOf(*beta, "#zelko");
  ASSERT_TRUE(firstZelko && betaZelko);
  ASSERT_NE(firstZelko, betaZelko);
  // The tree came with the second network: each network, its windows under it.
  ASSERT_TRUE(frame->WindowTree()->isVisible());
  Send(firstPeer, {});
  ASSERT_EQ(Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), "127.0.0.1");
  EXPECT_EQ(Tree()->topLevelItem(1)->text(0), "beta");
  ASSERT_EQ(Tree()->topLevelItem(1)->childCount(), 2);
  EXPECT_EQ(Tree()->topLevelItem(1)->child(1), frame->WindowTree()->ItemOf(*betaZelko));

  // A click on beta's channel makes it the active window; the frame names beta and zk.
  QTreeWidgetItem* betaItem = frame->WindowTree()->ItemOf(*betaZelko);
  QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                    Tree()->visualItemRect(betaItem).center());
  ASSERT_TRUE(WaitUntil([&] { return frame->ActiveWindow() == betaZelko; }));
  EXPECT_EQ(frame->windowTitle(), "Zelko Client for Windows (zk) - beta");
  // Lines in the window not looked at are marked and counted in the tree.
  Send(firstPeer, {":bob!b@h PRIVMSG #zelko :one", ":bob!b@h PRIVMSG #zelko :two"});
  EXPECT_EQ(frame->WindowTree()->ItemOf(*firstZelko)->text(0), "* #zelko (2)");
  EXPECT_EQ(betaItem->text(0), "#zelko");

  // By keyboard: the entry chosen and Enter.
  Tree()->setFocus();
  Tree()->setCurrentItem(frame->WindowTree()->ItemOf(*firstZelko));
  QTest::keyClick(Tree(), Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return frame->ActiveWindow() == firstZelko; }));
  EXPECT_EQ(frame->windowTitle(), "Zelko Client for Windows (me) - 127.0.0.1");
  Send(firstPeer, {});
  EXPECT_EQ(frame->WindowTree()->ItemOf(*firstZelko)->text(0), "#zelko");

  // Commands enabled per network: beta's connection ends, the first's goes on.
  betaPeer->closed = true;
  Send(betaPeer, {});
  EXPECT_TRUE(frame->CommandAction(CommandId::Disconnect)->isEnabled());
  frame->BringForward(*WindowOf(*beta, ""));
  ASSERT_TRUE(WaitUntil([&] { return frame->ActiveWindow() == WindowOf(*beta, ""); }));
  EXPECT_FALSE(frame->CommandAction(CommandId::Disconnect)->isEnabled());
  EXPECT_TRUE(frame->CommandAction(CommandId::Connect)->isEnabled());
  frame->BringForward(*firstZelko);
  ASSERT_TRUE(WaitUntil([&] { return frame->ActiveWindow() == firstZelko; }));
  EXPECT_TRUE(frame->CommandAction(CommandId::Disconnect)->isEnabled());
  EXPECT_FALSE(frame->CommandAction(CommandId::Connect)->isEnabled());

  // A further network's windows name it; the Window menu lists the windows
  // by network, numbered in that order.
  EXPECT_EQ(betaZelko->windowTitle(), "* #zelko [beta]");  // the line of its lost connection
  EXPECT_EQ(firstZelko->windowTitle(), "#zelko");
  frame->WindowList().Rebuild();
  QStringList listed;
  for (QAction* action : frame->Popup(kWindowListPopup)->actions()) {
    if (!action->text().isEmpty()) listed << action->text();
  }
  EXPECT_EQ(listed.mid(listed.indexOf("127.0.0.1")),
            QStringList({"127.0.0.1", "&1 Server window (127.0.0.1)", "&2 #zelko", "beta",
                         "&3 Server window [beta]", "&4 * #zelko [beta]"}));
  frame->ActivateListedWindow(3);
  EXPECT_EQ(frame->ActiveWindow(), betaZelko);

  // The Window menu's item hides the tree and shows it again.
  frame->CommandAction(CommandId::WindowTree)->trigger();
  EXPECT_FALSE(frame->WindowTree()->isVisible());
  frame->CommandAction(CommandId::WindowTree)->trigger();
  EXPECT_TRUE(frame->WindowTree()->isVisible());
}

// A dictionary a network's section names but the machine lacks is told in
// that network's server window, which is made after its input line asks.
TEST_F(NetworksTest, AFurtherNetworksMissingDictionaryIsToldInItsServerWindow) {
  StartConnected();
  NetworkConfig config;
  config.name = "beta";
  config.host = "127.0.0.2";
  config.keys["spell_languages"] = {"xx_YY"};
  beta = list->Add(config, false, context.get());
  ASSERT_NE(beta, nullptr);
  list->Connect(*beta);
  Send(connector.Peer(), {":beta.test 001 me :Welcome"});
  TIrcWindow* server = WindowOf(*beta, "");
  ASSERT_NE(server, nullptr);
  EXPECT_TRUE(PaneText(server).contains("No spelling dictionary is installed for xx_YY"))
      << PaneText(server).toStdString();
}

// A line found in the history opens in its own network's window, open there.
TEST_F(NetworksTest, AFoundLineOfAFurtherNetworkShowsInItsOpenWindow) {
  StartBoth();
  Send(betaPeer, {":beta.test 376 zk :End", ":zk!zk@h JOIN #zelko",
                  ":carl!c@h PRIVMSG #zelko :the lazy dog"});
  TIrcWindow* betaZelko = WindowOf(*beta, "#zelko");
  ASSERT_NE(betaZelko, nullptr);
  ASSERT_TRUE(beta->context->history.Flush(HistoryFeed::kEndBudget));
  frame->ShowHistorySearch();
  THistorySearchDialog* search = frame->HistorySearch();
  ASSERT_NE(search, nullptr);
  search->Query()->setText("lazy");
  QTest::keyClick(search->Query(), Qt::Key_Return);
  ASSERT_EQ(search->Results()->topLevelItemCount(), 1);
  emit search->Results()->itemActivated(search->Results()->topLevelItem(0), 0);
  EXPECT_FALSE(search->Around()->isVisible()) << search->Status()->text().toStdString();
  EXPECT_TRUE(WaitUntil([&] { return frame->ActiveWindow() == betaZelko; }));
  EXPECT_TRUE(betaZelko->OutputPane()->HasCurrentMatch());
}

TEST_F(NetworksTest, TheNetworksDialogAddsEditsAndRemovesNetworksInTheFile) {
  StartConnected();
  bool shown = false;
  WhenModalOf<TNetworksDialog>([&](TNetworksDialog& dialog) {
    shown = true;
    ASSERT_EQ(dialog.List()->count(), 1);
    EXPECT_TRUE(dialog.List()->item(0)->text().startsWith("127.0.0.1"));
    EXPECT_FALSE(dialog.Button("remove")->isEnabled());  // never the first
    // Add by mouse; a bad name first keeps the editor open with the reason.
    WhenModalOf<TNetworkEditDialog>([&](TNetworkEditDialog& editor) {
      editor.Field("name")->setText("bad name");
      editor.Field("host")->setText("127.0.0.3");
      editor.accept();
      EXPECT_TRUE(editor.isVisible());
      EXPECT_TRUE(editor.Problem()->text().startsWith("A network's name"));
      editor.Field("name")->setText("gamma");
      editor.Field("port")->setText("+6697");
      editor.findChild<QPlainTextEdit*>("autojoin")->setPlainText("#zelko\n#private key\n");
      QTest::mouseClick(editor.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    QTest::mouseClick(dialog.Button("add"), Qt::LeftButton);
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->currentRow(), 1);
    // Connect at start, by keyboard.
    dialog.AtStart()->setFocus();
    QTest::keyClick(dialog.AtStart(), Qt::Key_Space);
    EXPECT_TRUE(dialog.AtStart()->isChecked());
    // Remove by keyboard.
    dialog.Button("remove")->setFocus();
    EXPECT_EQ(FileText(),
              "\n[network gamma]\nhost = 127.0.0.3\nport = +6697\nautojoin = #zelko\n"
              "autojoin = #private key\nautoconnect = yes\n");
    struct stat info {};
    ASSERT_EQ(stat((directory / "ZELKO.CFG").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QTest::keyClick(dialog.Button("remove"), Qt::Key_Space);
    EXPECT_EQ(dialog.List()->count(), 1);
    dialog.accept();
  });
  frame->CommandAction(CommandId::Networks)->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(FileText(), "\n");
  EXPECT_EQ(list->Find("gamma"), nullptr);
}

// The editor of a new network refuses what cannot stand, the reason shown
// and what was typed kept, so that the person can mend it there: a name
// taken by a network already open, a port out of range, no host.
TEST_F(NetworksTest, TheNetworkEditorRefusesBadEntriesAndKeepsThem) {
  StartBoth();
  const struct {
    const char* name;
    const char* host;
    const char* port;
    const char* problem;  // the beginning of the reason shown
  } cases[] = {
      {"BETA", "127.0.0.3", "", "A network named BETA is already open"},
      {"gamma", "127.0.0.3", "70000", "port: bad value \"70000\""},
      {"gamma", "127.0.0.3", "+0", "port: bad value \"+0\""},
      {"gamma", "", "6667", "host:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    bool refused = false;
    WhenModalOf<TNetworksDialog>([&](TNetworksDialog& dialog) {
      WhenModalOf<TNetworkEditDialog>([&](TNetworkEditDialog& editor) {
        editor.Field("name")->setText(c.name);
        editor.Field("host")->setText(c.host);
        editor.Field("port")->setText(c.port);
        editor.accept();
        refused = editor.isVisible() &&
                  editor.Problem()->text().startsWith(QString::fromUtf8(c.problem)) &&
                  editor.Field("name")->text() == c.name;
        EXPECT_TRUE(refused) << editor.Problem()->text().toStdString();
        editor.reject();
      });
      QTest::mouseClick(dialog.Button("add"), Qt::LeftButton);
      EXPECT_EQ(dialog.List()->count(), 2);
      dialog.accept();
    });
    frame->CommandAction(CommandId::Networks)->trigger();
    EXPECT_TRUE(refused);
  }
  EXPECT_EQ(list->All().size(), 2u);
  EXPECT_TRUE(beta->context->session.connected);
}

// A network removed in the Networks dialog while its attempt is under way
// leaves once the window layer has let its windows go; the attempt ends
// with it, never calling back into what is gone, and the first goes on.
TEST_F(NetworksTest, ANetworkRemovedInTheDialogWhileItConnectsLeavesCleanly) {
  StartConnected();
  firstPeer = connector.Peer();
  NetworkConfig config;
  config.name = "slow";
  config.host = "127.0.0.4";
  connector.HoldAttempts(1'000'000);
  beta = list->Add(config, true, context.get());
  ASSERT_NE(beta, nullptr);
  context->networkConfigs.push_back(config);
  list->Connect(*beta);
  Send(firstPeer, {});
  ASSERT_TRUE(Connecting(*beta->context));
  WhenModalOf<TNetworksDialog>([&](TNetworksDialog& dialog) {
    ASSERT_EQ(dialog.List()->count(), 2);
    dialog.List()->setCurrentRow(1);
    QTest::mouseClick(dialog.Button("remove"), Qt::LeftButton);
    EXPECT_EQ(dialog.List()->count(), 1);
    dialog.accept();
  });
  frame->CommandAction(CommandId::Networks)->trigger();
  connector.HoldAttempts(0);
  Send(firstPeer, {":me!me@h JOIN #after"});
  EXPECT_TRUE(WaitUntil([&] { return list->All().size() == 1; }));
  ASSERT_NE(WindowOf(First(), "#after"), nullptr);
  EXPECT_EQ(FileText().find("slow"), std::string::npos);
  EXPECT_TRUE(context->session.connected);
}

// A link clicked in a window goes to the network of its server, asking
// nothing and leaving no connection.
TEST_F(NetworksTest, ALinkClickedGoesToItsNetworkWithoutAsking) {
  StartBoth();
  Send(firstPeer, {":me!me@h JOIN #zelko"});
  TIrcWindow* firstZelko = WindowOf(First(), "#zelko");
  ASSERT_NE(firstZelko, nullptr);
  const std::size_t before = betaPeer->Lines().size();
  firstZelko->Display()->OpenLink("irc://127.0.0.2/linked", LinkKind::Irc);
  Send(betaPeer, {});
  const std::vector<std::string> sent = betaPeer->Lines();
  EXPECT_NE(
      std::find(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end(), "JOIN #linked\r\n"),
      sent.end());
  EXPECT_TRUE(context->session.connected);
  EXPECT_TRUE(beta->context->session.connected);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A line for the person on a further network is told with its network.
TEST_F(NetworksTest, ANotificationNamesTheNetworkItCameFrom) {
  std::vector<NoticeText> notices;
  frame->SetNotifier([&notices](const NoticeText& notice) { notices.push_back(notice); });
  StartBoth();
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  ASSERT_FALSE(frame->isActiveWindow());
  Send(betaPeer, {":carol!c@h PRIVMSG zk :psst"});
  Send(firstPeer, {":dave!d@h PRIVMSG me :hey"});
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].summary, QString("carol [beta]"));
  EXPECT_EQ(notices[1].summary, QString("dave"));
}

// Two networks' channels of one name keep their own history: the backlog
// of each shows its lines only, the search window finds both with their
// network and opens each in its own network's window.
TEST_F(NetworksTest, EachNetworksHistoryStaysItsOwn) {
  StartBoth();
  Send(firstPeer, {":irc.test 005 me NETWORK=Alpha :are supported", ":me!me@h JOIN #zelko",
                   ":bob!b@h PRIVMSG #zelko :said on alpha"});
  Send(betaPeer, {":beta.test 005 zk NETWORK=Beta :are supported", ":zk!zk@h JOIN #zelko",
                  ":carol!c@h PRIVMSG #zelko :said on beta"});
  Send(betaPeer, {":zk!zk@h PART #zelko"});
  ASSERT_TRUE(WaitUntil([&] { return WindowOf(*beta, "#zelko") == nullptr; }));
  Send(betaPeer, {":zk!zk@h JOIN #zelko"});
  TIrcWindow* betaZelko = WindowOf(*beta, "#zelko");
  TIrcWindow* firstZelko = WindowOf(First(), "#zelko");
  ASSERT_TRUE(betaZelko && firstZelko);
  const QString backlog = PaneText(betaZelko);
  EXPECT_TRUE(backlog.contains("<carol> said on beta")) << backlog.toStdString();
  EXPECT_FALSE(backlog.contains("alpha")) << backlog.toStdString();

  frame->ShowHistorySearch();
  THistorySearchDialog* search = frame->HistorySearch();
  ASSERT_NE(search, nullptr);
  search->Query()->setText("said");
  QTest::keyClick(search->Query(), Qt::Key_Return);
  ASSERT_EQ(search->Results()->topLevelItemCount(), 2);
  std::map<QString, QTreeWidgetItem*> byNetwork;
  for (int k = 0; k < 2; ++k) {
    QTreeWidgetItem* item = search->Results()->topLevelItem(k);
    EXPECT_EQ(item->text(2), "#zelko");
    byNetwork[item->text(1)] = item;
  }
  // A further network's lines go under its section's name, as its logs do.
  ASSERT_TRUE(byNetwork.count("Alpha") && byNetwork.count("beta"));
  const QString found = Text(kFoundMark.substr(4));
  const struct {
    QString network;
    TIrcWindow* window;
    TIrcWindow* other;
  } cases[] = {{"beta", betaZelko, firstZelko}, {"Alpha", firstZelko, betaZelko}};
  for (const auto& c : cases) {
    const int marksElsewhere = PaneText(c.other).count(found);
    emit search->Results()->itemActivated(byNetwork[c.network], 0);
    ASSERT_TRUE(WaitUntil([&] { return frame->ActiveWindow() == c.window; }))
        << c.network.toStdString();
    EXPECT_TRUE(PaneText(c.window).contains(found));
    EXPECT_TRUE(c.window->OutputPane()->HasCurrentMatch());
    EXPECT_EQ(PaneText(c.other).count(found), marksElsewhere);
  }
  EXPECT_FALSE(search->Around()->isVisible());

  // The networks store through one writer: a line beta just showed is
  // found at once from the first network's search.
  Send(betaPeer, {":carol!c@h PRIVMSG #zelko :fresh words"});
  search->Query()->setText("fresh");
  QTest::keyClick(search->Query(), Qt::Key_Return);
  EXPECT_EQ(search->Results()->topLevelItemCount(), 1);
}

// Server options chosen in a further network's window edit that network,
// not ZELKO.INI; the network is kept in ZELKO.CFG from then on.
TEST_F(NetworksTest, ServerOptionsInAFurtherNetworksWindowEditThatNetwork) {
  StartBoth();
  TIrcWindow* server = WindowOf(*beta, "");
  ASSERT_NE(server, nullptr);
  bool shown = false;
  WhenModalOf<TNetworkEditDialog>([&](TNetworkEditDialog& editor) {
    shown = true;
    EXPECT_EQ(editor.Field("name")->text(), "beta");
    EXPECT_TRUE(editor.Field("name")->isReadOnly());
    EXPECT_EQ(editor.Field("host")->text(), "127.0.0.2");
    editor.Field("host")->setText("127.0.0.9");
    QTest::keyClick(editor.Field("host"), Qt::Key_Return);
  });
  frame->DispatchCommand(CommandId::ServerOptions, server);
  ASSERT_TRUE(shown);
  EXPECT_EQ(beta->context->settings.serverHost, "127.0.0.9");
  EXPECT_EQ(context->settings.serverHost, "127.0.0.1");
  EXPECT_TRUE(beta->saved);
  EXPECT_EQ(FileText(), "\n[network beta]\nhost = 127.0.0.9\nport = 6667\nnick = zk\n");
}

// A further network's /list fills a channel list window of its own, and a
// join from it goes to that network; the tree lists each network's DCC
// transfers and channel list windows under it, and a click brings them forward.
TEST_F(NetworksTest, EachNetworksChannelListAndTransfersWindowsAreItsOwnInTheTree) {
  StartBoth();
  Send(betaPeer, {":beta.test 005 zk NETWORK=BetaNet :are supported"});
  betaPeer->written.clear();
  firstPeer->written.clear();
  frame->DispatchCommand(CommandId::ListChannels, WindowOf(*beta, ""));
  Send(betaPeer, {":beta.test 321 zk Channel :Users  Name", ":beta.test 322 zk #onbeta 7 :here",
                  ":beta.test 323 zk :End of /LIST"});
  EXPECT_EQ(betaPeer->Lines(), std::vector<std::string>{"LIST\r\n"});
  EXPECT_TRUE(firstPeer->Lines().empty());
  auto* betaList =
      dynamic_cast<TChannelListWindow*>(frame->ChannelListWindowFor(*beta->context, false));
  ASSERT_NE(betaList, nullptr);
  EXPECT_EQ(frame->ChannelListWindowFor(*context, false), nullptr);  // the first asked for none
  auto* listWindow = qobject_cast<QMdiSubWindow*>(betaList->parentWidget());
  ASSERT_NE(listWindow, nullptr);
  EXPECT_EQ(listWindow->windowTitle(), "Channel list (BetaNet)");
  QTableView* table = betaList->Table();
  table->setFocus();
  table->setCurrentIndex(betaList->Model().index(0, 0));
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_EQ(betaPeer->Lines().back(), "JOIN #onbeta\r\n");
  EXPECT_TRUE(firstPeer->Lines().empty());

  frame->TransfersWindowFor(*beta->context, true);
  frame->TransfersWindowFor(*context, true);
  Send(firstPeer, {});
  const auto* transfers = dynamic_cast<QWidget*>(frame->TransfersWindowFor(*beta->context, false));
  ASSERT_NE(transfers, nullptr);
  auto* transfersWindow = qobject_cast<QMdiSubWindow*>(transfers->parentWidget());
  ASSERT_NE(transfersWindow, nullptr);
  const auto entries = [&](int network) {
    QStringList texts;
    QTreeWidgetItem* top = Tree()->topLevelItem(network);
    for (int k = 0; top && k < top->childCount(); ++k) texts << top->child(k)->text(0);
    return texts;
  };
  // After the server window: "DCC transfers [beta]" and the channel list.
  EXPECT_EQ(entries(1).mid(1),
            QStringList({transfersWindow->windowTitle(), "Channel list (BetaNet)"}));
  EXPECT_TRUE(entries(0).contains(
      qobject_cast<QMdiSubWindow*>(
          dynamic_cast<QWidget*>(frame->TransfersWindowFor(*context, false))->parentWidget())
          ->windowTitle()));
  EXPECT_FALSE(entries(0).contains("Channel list (BetaNet)"));
  for (QMdiSubWindow* window : {listWindow, transfersWindow}) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    frame->BringForward(*WindowOf(First(), ""));
    ASSERT_TRUE(WaitUntil([&] { return frame->ActiveWindow() == WindowOf(First(), ""); }));
    QTreeWidgetItem* item = frame->WindowTree()->ItemOf(*window);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                      Tree()->visualItemRect(item).center());
    EXPECT_TRUE(WaitUntil([&] { return frame->WindowArea()->activeSubWindow() == window; }));
  }
}

}  // namespace
}  // namespace zelko
