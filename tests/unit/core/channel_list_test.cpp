#include "core/channel_list.h"

#include <gtest/gtest.h>

#include "tests/support/recording_core.h"

namespace zelko {
namespace {

// A listed name is joined only when it is one channel that cannot change
// the line it goes in.
TEST(ChannelList, OnlyASingleChannelNameIsJoined) {
  struct Case {
    std::string name;
    bool joined;
  };
  const Case cases[] = {{"#zelko", true},      {"#a.b-c[d]", true},
                        {"&local", true},      {"#a b", false},
                        {"#a,#b", false},      {"#a\x07", false},
                        {"#a\r\nQUIT", false}, {"", false},
                        {"#\x7f", false},      {std::string(200, 'c'), false}};
  for (const Case& c : cases) {
    RecordingCore client;
    client.Start();
    JoinListedChannel(client.context, c.name);
    if (c.joined) {
      ASSERT_EQ(client.typed.size(), 1u) << c.name;
      EXPECT_EQ(client.typed[0].second, "/join " + c.name);
    } else {
      EXPECT_TRUE(client.typed.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace zelko
