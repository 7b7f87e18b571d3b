// The message capabilities against Debian's InspIRCd 3 with its modules: a
// typed line shown once from its echo, a refused one marked, the notify
// list over MONITOR as a second person comes and goes, and typing notices
// both ways with a second client.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "core/messages/typing.h"
#include "tests/integration/core_client.h"
#include "tests/integration/inspircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kWelcome{8000};

class MessagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir("zelko-messages");
    pki_ = new TestPki(dir_->path);
    if (!pki_->Made()) return;
    server_ = new InspircdServer(*pki_, {.services = false, .sts = false, .messages = true});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete pki_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(pki_->Made()) << pki_->Problem();
    ASSERT_TRUE(server_->Running()) << server_->Problem();
  }
  static std::unique_ptr<CoreClient> Welcomed(std::string nick) {
    auto client = std::make_unique<CoreClient>(nick, server_->PlainPort());
    client->Start();
    EXPECT_TRUE(client->TickUntilWelcomed(kWelcome)) << server_->Log();
    return client;
  }
  static int CountShown(const CoreClient& client, std::string_view window, std::string_view text) {
    const RecordingView* view = client.Window(window);
    if (!view) return 0;
    return static_cast<int>(std::count_if(view->Lines().begin(), view->Lines().end(),
                                          [&](const std::string& l) { return l == text; }));
  }

  static TempDir* dir_;
  static TestPki* pki_;
  static InspircdServer* server_;
};

TempDir* MessagesTest::dir_ = nullptr;
TestPki* MessagesTest::pki_ = nullptr;
InspircdServer* MessagesTest::server_ = nullptr;

TEST_F(MessagesTest, ATypedLineIsShownOnceFromItsEchoAndARefusedOneIsMarked) {
  auto client = Welcomed("echoer");
  ASSERT_TRUE(client->context.registration.Enabled("echo-message"));
  ASSERT_TRUE(client->context.registration.Enabled("labeled-response"));
  client->Type("", "/join #echo");
  ASSERT_TRUE(client->TickUntilShown("#echo", "joined by you"));
  RawClient other(server_->PlainPort());
  ASSERT_TRUE(other.Register("listener"));
  other.Send("JOIN #echo");
  ASSERT_TRUE(client->TickUntilShown("#echo", "listener"));
  client->Type("#echo", "hello there");
  ASSERT_TRUE(client->TickUntilShown("#echo", "<echoer> hello there"));
  EXPECT_TRUE(other.WaitFor("PRIVMSG #echo :hello there"));
  // Anything still to come has come once the server answers a later line.
  client->Type("", "/ping end");
  client->TickUntil([&] { return !client->Connected() || client->Shows("", "end"); }, 3000ms);
  EXPECT_EQ(CountShown(*client, "#echo", "<echoer> hello there"), 1);
  // No such channel: the message is not delivered, said where it was typed.
  client->Type("", "/msg #nowhere anyone?");
  EXPECT_TRUE(client->TickUntilShown("", "[CLIENT] Not delivered: PRIVMSG #nowhere :anyone?"));
}

TEST_F(MessagesTest, TheNotifyListTellsWhoComesAndGoes) {
  auto client = std::make_unique<CoreClient>("watcher", server_->PlainPort());
  client->context.options.notifyNicks = {"bobby"};
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed(kWelcome));
  ASSERT_TRUE(client->TickUntil([&] { return client->context.messages.monitoring; }));
  auto bobby = std::make_unique<RawClient>(server_->PlainPort());
  ASSERT_TRUE(bobby->Register("bobby"));
  EXPECT_TRUE(client->TickUntilShown("", "bobby is online"));
  bobby->Send("QUIT :bye");
  bobby->WaitForClose();
  EXPECT_TRUE(client->TickUntilShown("", "bobby went offline"));
}

TEST_F(MessagesTest, TypingIsToldBothWays) {
  auto client = Welcomed("typist");
  ASSERT_TRUE(client->context.registration.Enabled("message-tags"));
  client->Type("", "/join #typing");
  ASSERT_TRUE(client->TickUntilShown("#typing", "joined by you"));
  RawClient other(server_->PlainPort());
  other.Send("CAP REQ :message-tags");
  other.Send("CAP END");
  ASSERT_TRUE(other.Register("reader"));
  other.Send("JOIN #typing");
  ASSERT_TRUE(client->TickUntilShown("#typing", "reader"));
  OwnTyping(client->context, *client->Window("#typing"), "hel");
  client->TickUntil([] { return false; }, 200ms);
  EXPECT_TRUE(other.WaitFor("+typing=active"));
  other.Send("@+typing=active TAGMSG #typing");
  EXPECT_TRUE(client->TickUntil(
      [&] { return client->Window("#typing")->Typing() == "reader is typing\u2026"; }));
}

}  // namespace
}  // namespace zelko
