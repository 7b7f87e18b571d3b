// A channel listing from a real InspIRCd: the server says it filters LIST by
// members (ELIST with U), and the minimum the channel list window asks for
// reaches it in a form it obeys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/channel_list.h"
#include "protocol/text.h"
#include "tests/integration/core_client.h"
#include "tests/integration/inspircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

// InspIRCd takes about a second from registration to its welcome.
constexpr std::chrono::milliseconds kWelcome{8000};

struct Pki {
  Pki() : pki(dir.path) { pki.TrustCa(); }
  TempDir dir;
  TestPki pki;
};

std::vector<std::string> Listed(const CoreClient& client) {
  std::vector<std::string> names;
  for (const std::string& name : client.Server()->Names()) names.push_back(TrimSpaces(name));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ChannelListingTest, TheMinimumMembersFilterIsTheServers) {
  Pki pki;
  ASSERT_TRUE(pki.pki.Made()) << pki.pki.Problem();
  InspircdServer server(pki.pki, {.capabilities = false, .services = false, .sts = false});
  ASSERT_TRUE(server.Running()) << server.Problem();
  RawClient alice(server.PlainPort()), ann(server.PlainPort());
  ASSERT_TRUE(alice.Register("alice", kWelcome));
  ASSERT_TRUE(ann.Register("ann", kWelcome));
  alice.Send("JOIN #busy,#quiet");
  ASSERT_TRUE(alice.WaitFor("366 alice #quiet"));
  ann.Send("JOIN #busy");
  ASSERT_TRUE(ann.WaitFor("366 ann #busy"));

  CoreClient client("carol", server.PlainPort());
  client.Start();
  ASSERT_TRUE(client.TickUntilWelcomed(kWelcome));
  ASSERT_TRUE(client.TickUntil([&] { return !client.context.features.listFilters.empty(); }));
  EXPECT_NE(client.context.features.listFilters.find('U'), std::string::npos);

  const auto listing = [&](int minMembers) {
    const std::size_t from = client.Sent().size();
    client.Server()->ClearNames();
    RequestChannelList(client.context, minMembers);
    // The server window's list fills; 323 ends the listing.
    client.TickUntil([&] {
      return client.Server()->NameCount() > 0 && !client.context.interpreter.ListStarted;
    });
    return std::vector<std::string>(client.Sent().begin() + static_cast<long>(from),
                                    client.Sent().end());
  };
  EXPECT_EQ(listing(2), std::vector<std::string>{"LIST >1\r\n"});
  EXPECT_EQ(Listed(client), std::vector<std::string>{"#busy 2"});
  EXPECT_EQ(listing(0), std::vector<std::string>{"LIST\r\n"});
  EXPECT_EQ(Listed(client), (std::vector<std::string>{"#busy 2", "#quiet 1"}));
}

}  // namespace
}  // namespace zelko
