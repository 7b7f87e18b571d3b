// Two networks of one bouncer user (ZNC from Debian, both its networks on
// one ngircd) as two networks of the client: the server passwords
// user/net1:pass and user/net2:pass pick the bouncer's network, and what
// one network's nick is sent reaches that network's windows only.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "commands/network_list.h"
#include "commands/typed_line.h"
#include "core/settings/config_file.h"
#include "tests/integration/core_client.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/integration/znc_server.h"
#include "tests/support/recording_networks.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

class BouncerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ngircd_ = new NgircdServer();
    if (ngircd_->Running()) znc_ = new ZncServer(ngircd_->Port(), "zkone", "zktwo");
  }
  static void TearDownTestSuite() {
    delete znc_;
    delete ngircd_;
  }

  bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds wait = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      networks_->Tick();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
  }
  static RecordingDesktop& DesktopOf(CoreContext& context) {
    return static_cast<RecordingDesktop&>(context.desktop);
  }
  static std::string Events(CoreContext& context) {
    std::string text;
    for (const std::string& e : DesktopOf(context).Events()) text += e + "\n";
    return text;
  }

  static NgircdServer* ngircd_;
  static ZncServer* znc_;
  std::unique_ptr<CoreClient> client_;
  std::unique_ptr<NetworkList> networks_;
};

NgircdServer* BouncerTest::ngircd_ = nullptr;
ZncServer* BouncerTest::znc_ = nullptr;

TEST_F(BouncerTest, TwoNetworksOfOneUserAreTwoNetworksOfTheClient) {
  ASSERT_TRUE(ngircd_->Running()) << ngircd_->Problem();
  ASSERT_TRUE(znc_ && znc_->Running()) << (znc_ ? znc_->Problem() : "");
  client_ = std::make_unique<CoreClient>("zkone", znc_->Port());
  ClientContext& first = client_->context;
  first.options.serverPassword = "user/net1:pass";
  const ConfigContent config =
      ParseConfigText("[network two]\nhost = 127.0.0.1\nport = " + std::to_string(znc_->Port()) +
                      "\nnick = zktwo\nautoconnect = yes\nserver_password = user/net2:pass\n");
  ASSERT_TRUE(config.reports.empty()) << config.reports.front();
  first.networkConfigs = config.networks;
  networks_ = std::make_unique<NetworkList>(first);
  UseRecordingDesktops(*networks_);
  client_->Start();
  networks_->AddConfigured();
  Network* two = networks_->Find("two");
  ASSERT_NE(two, nullptr);
  ClientContext& second = *two->context;
  ASSERT_TRUE(TickUntil([&] { return first.interpreter.Welcomed && second.interpreter.Welcomed; }))
      << Events(first) << Events(second) << znc_->Log();

  // The bouncer's networks are on the server as two people (asked at a
  // pace the server does not take for a flood).
  RawClient ann(ngircd_->Port());
  ASSERT_TRUE(ann.Register("ann"));
  bool bothOn = false;
  std::string lastReply;
  for (int k = 0; k < 50 && !bothOn; ++k) {
    ann.Send("ISON zkone zktwo");
    const std::optional<std::string> reply = ann.WaitFor(" 303 ", 300ms);
    if (reply) lastReply = *reply;
    bothOn = reply && reply->find("zkone") != std::string::npos &&
             reply->find("zktwo") != std::string::npos;
    if (bothOn) break;
    TickUntil([] { return false; }, 200ms);
  }
  ASSERT_TRUE(bothOn) << lastReply;
  ann.Send("PRIVMSG zkone :for the first");
  ann.Send("PRIVMSG zktwo :for the second");
  ASSERT_TRUE(TickUntil([&] {
    return DesktopOf(first).Window("ann") && DesktopOf(second).Window("ann");
  })) << Events(first)
      << Events(second);
  const auto holds = [](RecordingView* view, std::string_view text) {
    for (const std::string& line : view->Lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(holds(DesktopOf(first).Window("ann"), "for the first"));
  EXPECT_FALSE(holds(DesktopOf(first).Window("ann"), "for the second"));
  EXPECT_TRUE(holds(DesktopOf(second).Window("ann"), "for the second"));
  EXPECT_FALSE(holds(DesktopOf(second).Window("ann"), "for the first"));

  // Answered from each network's window, each reaches ann from its own nick.
  client_->Type("ann", "from one");
  EnterTypedLine(second, *DesktopOf(second).Window("ann"), "from two");
  // The two connections are the bouncer's: either line may come first.
  bool fromOne = false, fromTwo = false;
  for (int k = 0; k < 100 && !(fromOne && fromTwo); ++k) {
    networks_->Tick();
    if (const auto line = ann.ReadLine(100ms)) {
      fromOne = fromOne || line->find(":zkone!") == 0;
      fromTwo = fromTwo || line->find(":zktwo!") == 0;
    }
  }
  EXPECT_TRUE(fromOne);
  EXPECT_TRUE(fromTwo);
  networks_->SayFarewellAll();
  networks_.reset();
}

}  // namespace
}  // namespace zelko
