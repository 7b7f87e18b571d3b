// What people do, told in words, against Debian's InspIRCd with its IRCv3
// modules and Atheme: one client goes away and comes back, logs in, is
// given a new host and sets its real name, the other invites a third; the other reads it in the
// query and the channel, sees the marks in the name list, and nothing raw anywhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/integration/core_client.h"
#include "tests/integration/inspircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/integration/test_pki.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

// InspIRCd takes about a second from registration to its welcome.
constexpr std::chrono::milliseconds kWelcome{8000};

bool AnyShows(const CoreClient& client, std::string_view window, std::string_view needle) {
  const RecordingView* view = client.Window(window);
  if (!view) return false;
  for (const std::string& line : view->Lines()) {
    if (line.find(needle) != std::string::npos) return true;
  }
  return false;
}

// Both clients tick (the one acting sends and reads its answers) until the
// watcher's window shows the needle.
bool Seen(CoreClient& watcher, CoreClient& actor, std::string_view window,
          std::string_view needle) {
  for (int round = 0; round < 500; ++round) {
    actor.Tick();
    if (watcher.TickUntilShown(window, needle, 10ms)) return true;
  }
  return false;
}

TEST(InspircdPresenceTest, AnotherPersonsChangesReadInWords) {
  TempDir dir;
  TestPki pki(dir.path);
  ASSERT_TRUE(pki.Made()) << pki.Problem();
  InspircdServer server(pki, {.sts = false, .presence = true});
  ASSERT_TRUE(server.Running()) << server.Problem();
  ASSERT_TRUE(server.RegisterAccount("bob", "b0b-pw"));
  RawClient carol(server.PlainPort());
  ASSERT_TRUE(carol.Register("carol"));
  carol.Send(std::string("OPER ") + InspircdServer::kOperName + " " +
             InspircdServer::kOperPassword);
  ASSERT_TRUE(carol.WaitFor(" 381 "));  // an operator now

  CoreClient alice("alice", server.PlainPort());
  CoreClient bob("bob", server.PlainPort());
  alice.Start();
  bob.Start();
  ASSERT_TRUE(alice.TickUntilWelcomed(kWelcome));
  ASSERT_TRUE(bob.TickUntilWelcomed(kWelcome));
  for (const char* cap : {"away-notify", "chghost", "setname", "invite-notify", "userhost-in-names",
                          "extended-join", "account-notify"}) {
    EXPECT_TRUE(alice.context.registration.Enabled(cap)) << cap;
  }
  alice.Type("", "/join #p");
  ASSERT_TRUE(alice.TickUntil([&] { return alice.Window("#p") != nullptr; }));
  bob.Type("", "/join #p");
  ASSERT_TRUE(
      bob.TickUntil([&] { return bob.Window("#p") && bob.Window("#p")->NameCount() == 2; }));
  // userhost-in-names: bob's list learnt alice's user and host, and shows the nick alone.
  EXPECT_EQ(bob.Window("#p")->NameAt(0), "@alice ");
  EXPECT_TRUE(bob.Window("#p")->Look("alice").starts_with("alice (alice@"))
      << bob.Window("#p")->Look("alice");

  bob.Type("#p", "/msg alice hello");
  ASSERT_TRUE(Seen(alice, bob, "bob", "*bob* hello"));

  bob.Type("", "/away gone to lunch");
  ASSERT_TRUE(Seen(alice, bob, "bob", "*** bob is away: gone to lunch"));
  EXPECT_TRUE(alice.Window("#p")->Look("bob").starts_with("away bob ("))
      << alice.Window("#p")->Look("bob");
  bob.Type("", "/away");
  ASSERT_TRUE(Seen(alice, bob, "bob", "*** bob is back"));
  EXPECT_FALSE(alice.Window("#p")->Look("bob").starts_with("away"));

  bob.Type("", "/msg NickServ IDENTIFY bob b0b-pw");
  ASSERT_TRUE(Seen(alice, bob, "bob", "*** bob is logged in as bob"));
  EXPECT_NE(alice.Window("#p")->Look("bob").find("Logged in as bob"), std::string::npos);

  carol.Send("CHGHOST bob new.host");
  ASSERT_TRUE(Seen(alice, bob, "bob", ") is now bob (bob@new.host)"));
  EXPECT_TRUE(alice.Window("#p")->Look("bob").starts_with("bob (bob@new.host)"))
      << alice.Window("#p")->Look("bob");
  bob.Type("", "/setname :Bob the Builder");
  ASSERT_TRUE(Seen(alice, bob, "bob", "*** bob changed the real name to Bob the Builder"));
  EXPECT_NE(alice.Window("#p")->Look("bob").find("Real name: Bob the Builder"), std::string::npos);

  // Only an operator of #p may invite: alice does, bob reads it in #p.
  alice.Type("#p", "/invite carol #p");
  ASSERT_TRUE(Seen(bob, alice, "#p", "*** alice (alice@127.0.0.1) invites carol to channel #p"));
  ASSERT_TRUE(carol.WaitFor("INVITE carol"));

  for (const CoreClient* client : {&alice, &bob}) {
    for (const char* raw :
         {" AWAY :", " CHGHOST ", " SETNAME ", " ACCOUNT ", " INVITE ", " 354 "}) {
      for (const char* window : {"", "#p", "bob"}) {
        EXPECT_FALSE(AnyShows(*client, window, raw)) << window << ": " << raw;
      }
    }
  }
  EXPECT_FALSE(AnyShows(alice, "#p", "away"));  // away and back say nothing in channels
}

}  // namespace
}  // namespace zelko
