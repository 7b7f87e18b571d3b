// Two real networks at once: ngircd (plain text) as the first network and
// InspIRCd over TLS with a SASL login through Atheme as a section's network,
// the same channel on both. Each network's lines stay in its own windows and
// log folder, one server stopped and started again comes back with its
// channel while the other's conversation goes on, and two networks whose
// connects hang beside them hold neither up, nor do they when removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "commands/network_list.h"
#include "commands/typed_line.h"
#include "core/records/log_names.h"
#include "core/session.h"
#include "core/settings/config_file.h"
#include "tests/integration/core_client.h"
#include "tests/integration/inspircd_server.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_networks.h"
#include "tests/support/silent_listeners.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

struct Pki {
  Pki() : pki(dir.path) { pki.TrustCa(); }
  TempDir dir;
  TestPki pki;
};

// The servers run once for the group.
class NetworksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ngircd_ = new NgircdServer("ngnet");
    pki_ = new Pki;
    if (!pki_->pki.Made()) return;
    inspircd_ = new InspircdServer(pki_->pki);
    if (inspircd_->Running()) accounts_ = inspircd_->RegisterAccount("alice", "s3cret");
  }
  static void TearDownTestSuite() {
    delete inspircd_;
    delete pki_;
    delete ngircd_;
  }

  void SetUp() override {
    ASSERT_TRUE(ngircd_->Running()) << ngircd_->Problem();
    ASSERT_TRUE(pki_->pki.Made()) << pki_->pki.Problem();
    ASSERT_TRUE(inspircd_->Running()) << inspircd_->Problem();
    ASSERT_TRUE(accounts_) << inspircd_->Log();
    client_ = std::make_unique<CoreClient>("first", ngircd_->Port(), Pacing::Unlimited(), &clock_);
    ClientContext& first = client_->context;
    first.options.logging = true;
    ApplyLogSettings(first);
    // The section as ZELKO.CFG holds it.
    const ConfigContent config = ParseConfigText(
        "[network beta]\nhost = localhost\nport = +" + std::to_string(inspircd_->TlsPort()) +
        "\nnick = alicia\nautojoin = #shared\nsasl_mechanism = plain\nsasl_account = alice\n"
        "sasl_password = s3cret\nreconnect = no\n");
    ASSERT_TRUE(config.reports.empty()) << config.reports.front();
    first.networkConfigs = config.networks;
    networks_ = std::make_unique<NetworkList>(first);
    UseRecordingDesktops(*networks_);
    client_->Start();
    ASSERT_TRUE(TickUntil([&] { return first.interpreter.Welcomed; })) << Events(first);
    networks_->AddConfigured();  // not marked to connect at start
    beta_ = networks_->Find("beta");
    ASSERT_NE(beta_, nullptr);
    EXPECT_FALSE(beta_->context->session.connected);
    client_->Type("", "/network beta");
    ASSERT_TRUE(TickUntil([&] { return beta_->context->interpreter.Welcomed; }, 15s))
        << Events(*beta_->context);
    client_->Type("", "/join #shared");
    ASSERT_TRUE(TickUntil([&] { return Window(first, "#shared") && Window(Beta(), "#shared"); }));
  }
  void TearDown() override {
    if (networks_) networks_->SayFarewellAll();
    networks_.reset();
  }

  // Every network ticks, the clock a little on, until `done` holds.
  bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds wait = 8s) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      clock_.Advance(10ms);
      networks_ ? networks_->Tick() : client_->Tick();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
  }
  static RecordingView* Window(CoreContext& context, const std::string& name) {
    auto& desktop = static_cast<RecordingDesktop&>(context.desktop);
    return name.empty() ? desktop.ServerWindow() : desktop.Window(name);
  }
  static bool Shows(CoreContext& context, const std::string& window, std::string_view text) {
    RecordingView* view = Window(context, window);
    if (!view) return false;
    for (const std::string& line : view->Lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  static std::string Events(CoreContext& context) {
    std::string text;
    for (const std::string& e : static_cast<RecordingDesktop&>(context.desktop).Events()) {
      text += e + "\n";
    }
    return text;
  }
  ClientContext& Beta() { return *beta_->context; }
  std::string LogText(CoreContext& context, const std::string& window) {
    context.log.Flush(2s);
    const std::string folder = client_->Directory() + "/" + DefaultOptions().logFolder;
    std::ifstream file(
        LogFilePath(folder, context.log.NetworkFolder(), window, context.features.caseMapping));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  static NgircdServer* ngircd_;
  static Pki* pki_;
  static InspircdServer* inspircd_;
  static bool accounts_;
  FakeClock clock_;
  std::unique_ptr<CoreClient> client_;
  std::unique_ptr<NetworkList> networks_;
  Network* beta_ = nullptr;
};

NgircdServer* NetworksTest::ngircd_ = nullptr;
Pki* NetworksTest::pki_ = nullptr;
InspircdServer* NetworksTest::inspircd_ = nullptr;
bool NetworksTest::accounts_ = false;

TEST_F(NetworksTest, TheSameChannelOnTwoServersKeepsItsLinesApart) {
  ClientContext& first = client_->context;
  EXPECT_TRUE(Shows(Beta(), "", "SASL login succeeded: logged in as alice")) << Events(Beta());
  EXPECT_TRUE(Beta().target.tls);
  RawClient ann(ngircd_->Port()), bob(inspircd_->PlainPort());
  ASSERT_TRUE(ann.Register("ann"));
  ASSERT_TRUE(bob.Register("bob", 8s));
  ann.Send("JOIN #shared");
  bob.Send("JOIN #shared");
  ASSERT_TRUE(ann.WaitFor("366"));
  ASSERT_TRUE(bob.WaitFor("366"));
  ann.Send("PRIVMSG #shared :from the ngircd side");
  bob.Send("PRIVMSG #shared :from the inspircd side");
  ASSERT_TRUE(TickUntil([&] {
    return Shows(first, "#shared", "from the ngircd side") &&
           Shows(Beta(), "#shared", "from the inspircd side");
  })) << Events(first)
      << Events(Beta());
  EXPECT_FALSE(Shows(first, "#shared", "from the inspircd side"));
  EXPECT_FALSE(Shows(Beta(), "#shared", "from the ngircd side"));
  // Typed in a window, a line goes to that window's server only.
  EnterTypedLine(Beta(), *Window(Beta(), "#shared"), "hello inspircd");
  EXPECT_TRUE(bob.WaitFor("hello inspircd"));
  EXPECT_FALSE(ann.WaitFor("hello inspircd", 300ms));

  // The logs: each network in its own folder, never the other's lines.
  ASSERT_TRUE(TickUntil([&] { return !Beta().log.NetworkFolder().empty(); }));
  EXPECT_EQ(first.log.NetworkFolder(), "ngnet");
  EXPECT_EQ(Beta().log.NetworkFolder(), "beta");
  const std::string firstLog = LogText(first, "#shared"), betaLog = LogText(Beta(), "#shared");
  EXPECT_NE(firstLog.find("from the ngircd side"), std::string::npos) << firstLog;
  EXPECT_EQ(firstLog.find("from the inspircd side"), std::string::npos) << firstLog;
  EXPECT_NE(betaLog.find("from the inspircd side"), std::string::npos) << betaLog;
  EXPECT_EQ(betaLog.find("from the ngircd side"), std::string::npos) << betaLog;
}

TEST_F(NetworksTest, OneServerStoppedAndStartedComesBackWhileTheOtherGoesOn) {
  ClientContext& first = client_->context;
  RawClient bob(inspircd_->PlainPort());
  ASSERT_TRUE(bob.Register("bob2", 8s));
  bob.Send("JOIN #shared");
  ASSERT_TRUE(bob.WaitFor("366"));

  ngircd_->Stop();
  ASSERT_TRUE(TickUntil([&] { return !first.session.connected; })) << Events(first);
  bob.Send("PRIVMSG #shared :still talking here");
  ASSERT_TRUE(TickUntil([&] { return Shows(Beta(), "#shared", "still talking here"); }))
      << Events(Beta());
  EXPECT_TRUE(Beta().session.connected);
  EXPECT_TRUE(Shows(first, "#shared", "[CLIENT] Disconnected"));

  ASSERT_TRUE(ngircd_->Restart()) << ngircd_->Log();
  clock_.Advance(5s);  // the first retry's delay
  ASSERT_TRUE(TickUntil([&] { return first.interpreter.Welcomed && first.session.connected; }))
      << Events(first);
  ASSERT_TRUE(TickUntil([&] {
    int joins = 0;
    for (const std::string& line : Window(first, "#shared")->Lines()) {
      joins += line.find("joined by you") != std::string::npos ? 1 : 0;
    }
    return joins == 2;
  })) << Events(first);
  bob.Send("PRIVMSG #shared :and after the restart");
  EXPECT_TRUE(TickUntil([&] { return Shows(Beta(), "#shared", "and after the restart"); }));
  EXPECT_FALSE(Shows(first, "#shared", "and after the restart"));
}

TEST_F(NetworksTest, TwoHangingConnectsHoldNeitherConversationUp) {
  ClientContext& first = client_->context;
  MuteListener mute;  // TCP accepted, the TLS handshake never answered
  FullListener full;  // the connect itself never answered
  ASSERT_TRUE(mute.Listening());
  ASSERT_TRUE(full.Full());
  // Long enough that the two still hang when the test looks, however slow the machine.
  client_->connector = TcpConnector(std::chrono::minutes(10));
  const auto hanging = [&](const std::string& name, std::uint16_t port, bool tls) {
    NetworkConfig config;
    config.name = name;
    config.host = "127.0.0.1";
    config.portText = (tls ? "+" : "") + std::to_string(port);
    config.keys["reconnect"] = {"no"};
    Network* network = networks_->Add(config, false);
    EXPECT_NE(network, nullptr) << name;
    if (network) networks_->Connect(*network);
    return network;
  };
  Network* gamma = hanging("gamma", mute.Port(), true);
  Network* delta = hanging("delta", full.Port(), false);
  ASSERT_TRUE(gamma && delta);

  RawClient ann(ngircd_->Port()), bob(inspircd_->PlainPort());
  ASSERT_TRUE(ann.Register("ann3"));
  ASSERT_TRUE(bob.Register("bob3", 8s));
  ann.Send("JOIN #shared");
  bob.Send("JOIN #shared");
  ASSERT_TRUE(ann.WaitFor("366"));
  ASSERT_TRUE(bob.WaitFor("366"));
  ann.Send("PRIVMSG #shared :ngircd while two hang");
  bob.Send("PRIVMSG #shared :inspircd while two hang");
  ASSERT_TRUE(TickUntil([&] {
    return Shows(first, "#shared", "ngircd while two hang") &&
           Shows(Beta(), "#shared", "inspircd while two hang");
  })) << Events(first)
      << Events(Beta());
  // Typed lines still leave at once on both.
  EnterTypedLine(first, *Window(first, "#shared"), "answer on ngircd");
  EnterTypedLine(Beta(), *Window(Beta(), "#shared"), "answer on inspircd");
  EXPECT_TRUE(ann.WaitFor("answer on ngircd"));
  EXPECT_TRUE(bob.WaitFor("answer on inspircd"));
  // Meanwhile the two still hang, neither given up nor connected.
  for (Network* network : {gamma, delta}) {
    EXPECT_TRUE(Connecting(*network->context)) << network->name << Events(*network->context);
    EXPECT_FALSE(network->context->session.connected) << network->name;
  }
  // Removed while they hang, they leave; the others go on.
  networks_->Remove(*gamma);
  networks_->Remove(*delta);
  ASSERT_TRUE(TickUntil([&] { return networks_->All().size() == 2; }));
  ann.Send("PRIVMSG #shared :after the two left");
  EXPECT_TRUE(TickUntil([&] { return Shows(first, "#shared", "after the two left"); }));
}

}  // namespace
}  // namespace zelko
