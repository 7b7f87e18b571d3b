/*
 * Feeds server lines to a recording client that has already joined #a, then checks whether its
 * topic may be changed and which command a change types. The answer follows the modes and operator
 * status those lines leave behind.
 */
#include "core/channel_topic.h"

#include <gtest/gtest.h>

#include "tests/support/recording_core.h"

namespace zelko {
namespace {

class ChannelTopicTest : public ::testing::Test {
 protected:
  ChannelTopicTest() {
    client.Start();
    client.Receive(":irc.test 001 me :Welcome");
    client.Receive(":me!me@h JOIN :#a");
    client.Receive(":irc.test 353 me = #a :me bob");
    client.Receive(":irc.test 366 me #a :End of /NAMES list.");
  }
  ConversationView& Channel() { return *client.desktop.Window("#a"); }
  RecordingCore client;
};

// The bar may change the topic unless the mode lines said +t and the user
// is no operator there.
TEST_F(ChannelTopicTest, ChangeableUnlessLockedForAnyoneButOperators) {
  struct Step {
    const char* line;
    bool mayChange;
  };
  // One client runs through these steps, so their order matters: +nt locks the topic, +o me opens
  // it, -o me locks it again. The last 324 lists only +n and so ends the lock left by +tl.
  const Step steps[] = {
      {":irc.test 332 me #a :a topic", true},  // +t not told yet
      {":irc.test 324 me #a +nt", false},     {":op!o@h MODE #a +o me", true},
      {":op!o@h MODE #a -o me", false},       {":op!o@h MODE #a -t", true},
      {":op!o@h MODE #a +tl 5", false},       {":op!o@h MODE #b -t", false},  // another channel
      {":irc.test 324 me #a +n", true},
  };
  for (const Step& step : steps) {
    client.Receive(step.line);
    EXPECT_EQ(MayChangeTopic(client.context, Channel()), step.mayChange) << step.line;
  }
  EXPECT_FALSE(MayChangeTopic(client.context, *client.desktop.ServerWindow()));
}

TEST_F(ChannelTopicTest, AChangeIsTheTopicCommandOnOneLine) {
  // CR and LF each become a space, hence the two spaces expected below.
  ChangeTopic(client.context, Channel(), "new\r\ntopic");
  ASSERT_EQ(client.typed.size(), 1u);
  EXPECT_EQ(client.typed[0].second, "/TOPIC #a new  topic");
}

}  // namespace
}  // namespace zelko
