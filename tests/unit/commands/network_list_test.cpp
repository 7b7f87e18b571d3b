#include "commands/network_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "commands/typed_line.h"
#include "core/session.h"
#include "core/settings/config_file.h"
#include "core/windows.h"
#include "platform/files.h"
#include "tests/support/recording_client.h"
#include "tests/support/recording_networks.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

// The first network of a recording client and further ones beside it, each
// with its own recording desktop and its own scripted peer.
class NetworkListTest : public ::testing::Test {
 protected:
  NetworkListTest() {
    client.context.dataDirectory = folder.path;
    UseRecordingDesktops(list);
    client.Start();
    peers[&client.context] = client.connector.Peer();
  }

  static RecordingDesktop& DesktopOf(Network& network) {
    return network.First() ? static_cast<RecordingDesktop&>(network.context->desktop)
                           : static_cast<RecordingDesktop&>(*network.desktop);
  }

  Network& AddBeta(std::vector<std::string> autojoin = {"#zelko"}) {
    NetworkConfig config;
    config.name = "beta";
    config.host = "beta.test";
    config.nick = "zk";
    config.autojoin = std::move(autojoin);
    Network* beta = list.Add(config, true, &client.context);
    EXPECT_NE(beta, nullptr);
    client.context.networkConfigs.push_back(config);
    list.Connect(*beta);
    peers[beta->context] = client.connector.Peer();
    return *beta;
  }

  // The network's server sends the lines; every network ticks until all is read.
  void Receive(CoreContext& context, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines)
      peers[&context]->incoming.push_back(std::string(line) + "\r\n");
    for (int n = 0; n < 50; ++n) {
      client.clock.Advance(std::chrono::milliseconds(10));
      list.Tick();
    }
  }
  std::vector<std::string> Sent(CoreContext& context) { return peers[&context]->Lines(); }

  TempDir folder{"zelko-networks"};
  RecordingClient client;
  NetworkList list{client.context};
  std::map<const CoreContext*, MemoryPeer*> peers;
};

bool SentLine(const std::vector<std::string>& sent, std::string_view line) {
  return std::ranges::any_of(
      sent, [&](std::string_view s) { return s == line || s == std::string(line) + "\r\n"; });
}

TEST_F(NetworkListTest, TheSameChannelOnTwoNetworksIsTwoWindowsThatNeverMix) {
  Network& beta = AddBeta({"#zelko key"});
  ClientContext& first = client.context;
  ClientContext& second = *beta.context;
  EXPECT_EQ(second.settings.serverHost, "beta.test");
  EXPECT_EQ(second.settings.loginName, "me");  // the first network's where the section has none
  EXPECT_EQ(&second.aliases, &first.aliases);
  Receive(first, {":irc.test 001 me :Welcome", ":me!me@h JOIN #zelko"});
  Receive(second, {":beta.test 001 zk :Welcome", ":zk!me@h JOIN #zelko"});
  // The autojoin line went to its own network only, with its key.
  EXPECT_TRUE(SentLine(Sent(second), "JOIN #zelko key"));
  EXPECT_FALSE(SentLine(Sent(first), "JOIN #zelko key"));

  RecordingView* firstZelko = client.desktop.Window("#zelko");
  RecordingView* secondZelko = DesktopOf(beta).Window("#zelko");
  ASSERT_TRUE(firstZelko && secondZelko);
  Receive(second, {":ann!a@h PRIVMSG #zelko :only on beta"});
  Receive(first, {":bob!b@h PRIVMSG #zelko :only on the first"});
  const auto holds = [](RecordingView* view, std::string_view text) {
    return std::ranges::any_of(view->Lines(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(holds(secondZelko, "only on beta"));
  EXPECT_FALSE(holds(secondZelko, "only on the first"));
  EXPECT_TRUE(holds(firstZelko, "only on the first"));
  EXPECT_FALSE(holds(firstZelko, "only on beta"));
  EXPECT_EQ(list.OfWindow(*secondZelko), &beta);
  EXPECT_EQ(list.OfWindow(*firstZelko), list.All().front().get());

  // Typed in a window, a line goes to that window's network.
  EnterTypedLine(second, *secondZelko, "hello beta");
  EXPECT_TRUE(SentLine(Sent(second), "PRIVMSG #zelko :hello beta"));
  EXPECT_FALSE(SentLine(Sent(first), "PRIVMSG #zelko :hello beta"));

  // /quit ends every network, each with the words given.
  EnterTypedLine(first, *firstZelko, "/quit see you");
  EXPECT_TRUE(SentLine(Sent(first), "QUIT :see you"));
  EXPECT_TRUE(SentLine(Sent(second), "QUIT :see you"));
}

TEST_F(NetworkListTest, NetworkAndServerCommandsSayWhatTheyDid) {
  AddBeta();
  NetworkConfig gamma;
  gamma.name = "gamma";
  gamma.host = "gamma.test";
  client.context.networkConfigs.push_back(gamma);
  NetworkConfig nohost;
  nohost.name = "nohost";
  client.context.networkConfigs.push_back(nohost);
  struct Case {
    std::string_view typed;
    std::string_view shown;  // the server window's last line begins so
  };
  const Case cases[] = {
      {"/network", "[CLIENT] Which network? /network NAME"},
      {"/network nosuch", "[CLIENT] No network is named nosuch"},
      {"/network BETA", "[CLIENT] Network beta is connected"},
      {"/network gamma", "[CLIENT] Network gamma: connecting to gamma.test"},
      {"/network nohost", "[CLIENT] Network nohost has no host to connect to"},
      {"/server", "[CLIENT] Which server? /server HOST[:[+]PORT]"},
      {"/server a b", "[CLIENT] Which server?"},
      {"/server host.test:70000", "[CLIENT] Not a server: host.test:70000"},
      {"/server host.test:+0", "[CLIENT] Not a server"},
      {"/server 127.0.0.1:+6697",
       "[CLIENT] Network 127.0.0.1 opened for this run: 127.0.0.1:+6697"},
      {"/server 127.0.0.1", "[CLIENT] Network 127.0.0.1-2 opened for this run: 127.0.0.1:6667"},
      {"/server [::1]:6668", "[CLIENT] Network --1 opened for this run: ::1:6668"},
      {"/server BETA.test.:6667", "[CLIENT] Network BETA.test. opened for this run"},
  };
  RecordingView& server = *client.desktop.ServerWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    EnterTypedLine(client.context, server, c.typed);
    ASSERT_FALSE(server.Lines().empty());
    EXPECT_EQ(server.Lines().back().rfind(c.shown, 0), 0u) << server.Lines().back();
  }
  const std::vector<ConnectRequest>& requests = client.connector.Requests();
  const auto tls = std::ranges::find_if(requests, [](const ConnectRequest& r) { return r.tls; });
  ASSERT_NE(tls, requests.end());
  EXPECT_EQ(tls->host, "127.0.0.1");
  EXPECT_EQ(tls->port, 6697);
  // Opened for this run: nothing of them goes to ZELKO.CFG.
  ASSERT_EQ(client.context.networkConfigs.size(), 3u);
  ASSERT_EQ(list.All().size(), 8u);
  // Two networks on one server: allowed, and said in the new one's window.
  const std::vector<std::string>& said = DesktopOf(*list.All().back()).ServerWindow()->Lines();
  EXPECT_NE(
      std::ranges::find(said, "[CLIENT] Network BETA.test. uses the same server as network beta"),
      said.end());
}

TEST_F(NetworkListTest, ARemovedNetworkLeavesAndTheOthersGoOn) {
  Network& beta = AddBeta();
  Receive(*beta.context, {":beta.test 001 zk :Welcome", ":zk!me@h JOIN #zelko"});
  Receive(client.context, {":irc.test 001 me :Welcome", ":me!me@h JOIN #a"});
  RecordingDesktop& betaDesktop = DesktopOf(beta);
  ClientContext* betaContext = beta.context;
  MemoryPeer* betaPeer = peers[betaContext];
  list.Remove(*list.All().front());  // the first stays
  list.Remove(beta);
  EXPECT_TRUE(SentLine(betaPeer->Lines(), "QUIT :Bye everybody!!!"));
  EXPECT_EQ(betaDesktop.LiveWindowCount(), 0);
  EXPECT_TRUE(client.context.networkConfigs.empty());
  EXPECT_EQ(list.Find("beta"), nullptr);
  Receive(client.context, {":bob!b@h PRIVMSG #a :still here"});
  ASSERT_EQ(list.All().size(), 1u);
  EXPECT_EQ(client.desktop.Window("#a")->Lines().back().find("still here") != std::string::npos,
            true);
  EXPECT_TRUE(client.context.session.connected);
}

TEST_F(NetworkListTest, OpenChannelsAreKeptPerNetworkAndJoinedAtTheNextStart) {
  Network& beta = AddBeta({});
  Receive(*beta.context, {":beta.test 001 zk :Welcome", ":zk!me@h JOIN #zelko"});
  Receive(client.context, {":irc.test 001 me :Welcome", ":me!me@h JOIN #a"});
  EnterTypedLine(*beta.context, *DesktopOf(beta).Window("#zelko"), "/join #private sesame");
  Receive(*beta.context, {":zk!me@h JOIN #private"});
  list.KeepOpenChannels();
  EXPECT_EQ(client.context.options.openChannels, std::vector<std::string>{"#a"});
  ASSERT_EQ(client.context.networkConfigs.size(), 1u);
  const std::vector<std::string> kept = client.context.networkConfigs[0].keys["open_channel"];
  EXPECT_EQ(kept, (std::vector<std::string>{"#zelko", "#private sesame"}));

  // The file written and read again: the next start joins them.
  const std::string text = UpdateConfigText(
      "", client.context.optionsOnDisk, client.context.options, {}, client.context.networkConfigs);
  const ConfigContent next = ParseConfigText(text);
  EXPECT_EQ(next.options.openChannels, std::vector<std::string>{"#a"});
  RecordingClient restarted;
  restarted.context.dataDirectory = folder.path;
  restarted.context.options = next.options;
  restarted.context.networkConfigs = next.networks;
  NetworkList again(restarted.context);
  UseRecordingDesktops(again, false);
  again.RejoinFirst();
  restarted.Start();
  restarted.Receive(":irc.test 001 me :Welcome");
  EXPECT_TRUE(SentLine(restarted.connector.Written(), "JOIN #a"));
  Network* rebeta = again.Add(next.networks[0], true);
  ASSERT_NE(rebeta, nullptr);
  EXPECT_EQ(*rebeta->context->startupLines,
            (std::vector<std::string>{"/join #zelko", "/join #private sesame"}));
}

// The notify list is the network's own: typed in a further network's window
// it changes that network's list, watched on its server and kept in its
// section; the first network's stays at the top level.
TEST_F(NetworkListTest, TheNotifyListIsKeptPerNetwork) {
  Network& beta = AddBeta({});
  Receive(client.context, {":irc.test 001 me :Welcome", ":irc.test 005 me MONITOR=100 :are"});
  Receive(*beta.context, {":beta.test 001 zk :Welcome", ":beta.test 005 zk MONITOR=100 :are"});
  EnterTypedLine(*beta.context, *DesktopOf(beta).ServerWindow(), "/notify add bob");
  EnterTypedLine(client.context, *client.desktop.ServerWindow(), "/notify add carol");
  Receive(client.context, {});
  EXPECT_TRUE(SentLine(Sent(*beta.context), "MONITOR + bob"));
  EXPECT_FALSE(SentLine(Sent(client.context), "MONITOR + bob"));
  EXPECT_TRUE(SentLine(Sent(client.context), "MONITOR + carol"));
  EXPECT_EQ(beta.context->options.notifyNicks, std::vector<std::string>{"bob"});
  EXPECT_EQ(client.context.options.notifyNicks, std::vector<std::string>{"carol"});

  const auto saved = [&] {
    const FileRead file =
        ReadClientFile(client.context.DataFile(kConfigFileName), kMaxConfigFileBytes);
    return ParseConfigText(file.content);
  };
  ConfigContent next = saved();
  EXPECT_EQ(next.options.notifyNicks, std::vector<std::string>{"carol"});
  ASSERT_EQ(next.networks.size(), 1u);
  EXPECT_EQ(next.networks[0].keys["notify_nicks"], std::vector<std::string>{"bob"});
  EXPECT_EQ(NetworkOptions(next.options, next.networks[0]).notifyNicks,
            std::vector<std::string>{"bob"});

  // Emptied on beta, the section says so: beta does not take the first's list.
  EnterTypedLine(*beta.context, *DesktopOf(beta).ServerWindow(), "/notify del bob");
  next = saved();
  EXPECT_EQ(next.options.notifyNicks, std::vector<std::string>{"carol"});
  ASSERT_EQ(next.networks.size(), 1u);
  EXPECT_TRUE(NetworkOptions(next.options, next.networks[0]).notifyNicks.empty());
}

// Networks bursting at once share one tick's time for their lines: the
// frame waits no longer than for one network, and each gets its turn.
TEST_F(NetworkListTest, NetworksBurstingAtOnceShareOneTicksTime) {
  Network& beta = AddBeta({});
  Receive(client.context, {":irc.test 001 me :Welcome", ":me!me@h JOIN #a"});
  Receive(*beta.context, {":beta.test 001 zk :Welcome", ":zk!me@h JOIN #b"});
  RecordingView* a = client.desktop.Window("#a");
  RecordingView* b = DesktopOf(beta).Window("#b");
  // Lines routed by the second tick of a burst, the clock moving 50 us at
  // each reading.
  const auto tickWith = [&](int forA, int forB) {
    for (int i = 0; i < forA; ++i) {
      peers[&client.context]->incoming.push_back(":x!x@h PRIVMSG #a :line\r\n");
    }
    for (int i = 0; i < forB; ++i) {
      peers[beta.context]->incoming.push_back(":y!y@h PRIVMSG #b :line\r\n");
    }
    client.clock.stepPerRead = std::chrono::microseconds(50);
    list.Tick();  // the burst starts: lines are left for the next tick
    const std::size_t aBefore = a->Lines().size(), bBefore = b->Lines().size();
    list.Tick();
    client.clock.stepPerRead = {};
    const std::pair routed{a->Lines().size() - aBefore, b->Lines().size() - bBefore};
    // What is left is drained before the next measure.
    Receive(client.context, {});
    return routed;
  };
  const std::size_t alone = tickWith(1000, 0).first;
  const auto [aRouted, bRouted] = tickWith(1000, 1000);
  EXPECT_LE(aRouted + bRouted, alone + alone / 4) << aRouted << " + " << bRouted;
  EXPECT_GT(aRouted, alone / 4);
  EXPECT_GT(bRouted, alone / 4);
}

// A network removed while its connection attempt waits on a box (the nested
// ticks run meanwhile) leaves only once the attempt is over; the others go on.
TEST_F(NetworkListTest, ANetworkRemovedWhileItConnectsLeavesAfterTheAttempt) {
  NetworkConfig config;
  config.name = "beta";
  config.host = "beta.test";
  Network* beta = list.Add(config, true, &client.context);
  ASSERT_NE(beta, nullptr);
  client.context.networkConfigs.push_back(config);
  Receive(client.context, {":irc.test 001 me :Welcome", ":me!me@h JOIN #a"});
  client.connector.Failures().push_back({ConnectError::CannotConnect, "connection refused"});
  bool removedInBox = false;
  DesktopOf(*beta).whileBoxOpen = [&] {
    list.Remove(*beta);
    list.Tick();  // a nested tick: the network is still at work
    removedInBox = list.All().size() == 2;
  };
  list.Connect(*beta);
  EXPECT_TRUE(removedInBox);
  Receive(client.context, {":bob!b@h PRIVMSG #a :still here"});
  EXPECT_EQ(list.All().size(), 1u);
  EXPECT_TRUE(client.context.networkConfigs.empty());
  EXPECT_NE(client.desktop.Window("#a")->Lines().back().find("still here"), std::string::npos);
}

// A fault of one network (its server closing every connection at once, its
// removal while its attempt is under way) is told where it happens and
// costs the first network nothing.
TEST_F(NetworkListTest, OneNetworksFaultsLoseNothingOfTheOthers) {
  struct Case {
    std::string_view fault;
    std::function<void(Network&)> apply;
    std::vector<std::string_view> told;  // beginnings of lines in the network's server window
  };
  const Case cases[] = {
      {"its server closes at once, again and again",
       [&](Network& beta) {
         list.Connect(beta);
         for (int round = 0; round < 4; ++round) {
           client.connector.Peer()->closed = true;
           Receive(*beta.context, {});
           client.clock.Advance(std::chrono::seconds(61));  // past any retry's delay
           Receive(client.context, {"PING :still-here"});   // the first's server meanwhile
         }
       },
       {"[CLIENT] Connection to server lost", "[CLIENT] Reconnecting to beta.test:6667 in",
        "[CLIENT] Connected again to beta.test:6667"}},
      {"removed while its attempt is under way",
       [&](Network& beta) {
         client.connector.HoldAttempts(1000);
         list.Connect(beta);
         Receive(client.context, {});
         ASSERT_TRUE(Connecting(*beta.context));
         list.Remove(beta);
       },
       {}},
  };
  Receive(client.context, {":irc.test 001 me :Welcome", ":me!me@h JOIN #a"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault));
    NetworkConfig config;
    config.name = "beta";
    config.host = "beta.test";
    Network* beta = list.Add(config, false, &client.context);
    ASSERT_NE(beta, nullptr);
    c.apply(*beta);
    if (!c.told.empty()) {
      const std::vector<std::string>& lines = DesktopOf(*beta).ServerWindow()->Lines();
      for (std::string_view told : c.told) {
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
          return line.starts_with(told);
        })) << told;
      }
      list.Remove(*beta);
    }
    Receive(client.context, {":bob!b@h PRIVMSG #a :" + std::string(c.fault)});
    EXPECT_EQ(list.All().size(), 1u);
    EXPECT_TRUE(client.context.session.connected);
    EXPECT_NE(client.desktop.Window("#a")->Lines().back().find(c.fault), std::string::npos)
        << ::testing::PrintToString(client.desktop.ServerWindow()->Lines());
    client.connector.HoldAttempts(0);
  }
}

// A link for a network's server goes to that network, one for any other
// server opens a network beside them; no connection is dropped.
TEST_F(NetworkListTest, LinksGoToTheirNetworkAndNeverDropAConnection) {
  Network& beta = AddBeta({});
  Receive(client.context, {":irc.test 001 me :Welcome"});
  Receive(*beta.context, {":beta.test 001 zk :Welcome"});
  OpenLinkInNetworks(list, "irc://BETA.test./#from-link");
  EXPECT_TRUE(SentLine(Sent(*beta.context), "JOIN #from-link"));
  EXPECT_FALSE(SentLine(Sent(client.context), "JOIN #from-link"));
  EXPECT_TRUE(client.desktop.Events().end() ==
              std::ranges::find_if(client.desktop.Events(),
                                   [](const std::string& e) { return e.starts_with("ask "); }));

  OpenLinkInNetworks(list, "ircs://elsewhere.test:6697/#far");
  ASSERT_EQ(list.All().size(), 3u);
  Network& opened = *list.All().back();
  EXPECT_EQ(opened.context->settings.serverHost, "elsewhere.test");
  EXPECT_EQ(opened.context->settings.portText, "+6697");
  EXPECT_FALSE(opened.saved);
  peers[opened.context] = client.connector.Peer();
  Receive(*opened.context, {":elsewhere.test 001 me :Welcome"});
  EXPECT_TRUE(SentLine(Sent(*opened.context), "JOIN #far"));
  EXPECT_TRUE(client.context.session.connected);
  EXPECT_TRUE(beta.context->session.connected);

  // A link that cannot be used says why and changes nothing.
  OpenLinkInNetworks(list, "http://beta.test/");
  EXPECT_EQ(list.All().size(), 3u);
  EXPECT_FALSE(client.desktop.boxes.empty());
}

// Two networks on one host: a link naming a network's port goes to that
// network; one whose port matches none goes to the first on the host.
TEST_F(NetworkListTest, ALinkGoesToTheNetworkOnItsHostAndPort) {
  NetworkConfig config;
  config.name = "gamma";
  config.host = "irc.test";
  config.portText = "7000";
  Network* gamma = list.Add(config, true, &client.context);
  ASSERT_NE(gamma, nullptr);
  list.Connect(*gamma);
  peers[gamma->context] = client.connector.Peer();
  Receive(client.context, {":irc.test 001 me :Welcome"});
  Receive(*gamma->context, {":irc.test 001 me :Welcome"});
  const struct {
    std::string_view link, channel;
    CoreContext* to;
    CoreContext* notTo;
  } cases[] = {
      {"irc://irc.test:7000/#on-gamma", "JOIN #on-gamma", gamma->context, &client.context},
      {"irc://irc.test/#on-first", "JOIN #on-first", &client.context, gamma->context},
      {"irc://irc.test:7001/#any", "JOIN #any", &client.context, gamma->context},
  };
  for (const auto& c : cases) {
    OpenLinkInNetworks(list, c.link);
    Receive(client.context, {});
    EXPECT_TRUE(SentLine(Sent(*c.to), c.channel)) << c.link;
    EXPECT_FALSE(SentLine(Sent(*c.notTo), c.channel)) << c.link;
  }
  EXPECT_EQ(list.All().size(), 2u);
}

TEST_F(NetworkListTest, TwoNetworksNeverShareALogFolder) {
  Network& beta = AddBeta();
  // The first network's server calls itself beta too.
  Receive(client.context, {":irc.test 001 me :Welcome", ":irc.test 005 me NETWORK=beta :are"});
  Receive(*beta.context, {":beta.test 001 zk :Welcome", ":beta.test 376 zk :End"});
  client.context.log.Settle();
  EXPECT_EQ(client.context.log.NetworkFolder(), "beta");
  EXPECT_EQ(beta.context->log.NetworkFolder(), "beta-2");
}

}  // namespace
}  // namespace zelko

namespace zelko {
namespace {

// Lines a further network's log holds while its server has not said its name
// yet go to the network's folder at the end too, never under its host.
TEST(NetworkListEndTest, HeldLogLinesEndInTheNetworksFolder) {
  TempDir folder{"zelko-networks-end"};
  RecordingClient client;
  client.context.dataDirectory = folder.path;
  client.context.options.logging = true;
  {
    NetworkList list(client.context);
    UseRecordingDesktops(list, false);
    client.Start();
    NetworkConfig config;
    config.name = "beta";
    config.host = "beta.test";
    Network* beta = list.Add(config, true);
    ASSERT_NE(beta, nullptr);
    list.Connect(*beta);
    ASSERT_TRUE(beta->context->log.Enabled());
    ShowLine(beta->context->windows.ServerWindow(), "[SERVER] before any name");
    ASSERT_TRUE(beta->context->log.NetworkFolder().empty());  // the server has named nothing
  }
  const std::filesystem::path logs = std::filesystem::path(folder.path) / "logs";
  EXPECT_TRUE(std::filesystem::exists(logs / "beta" / "(server).log"));
  EXPECT_FALSE(std::filesystem::exists(logs / "beta.test"));
}

}  // namespace
}  // namespace zelko
