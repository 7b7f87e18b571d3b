#include "core/connection/channel_keys.h"

#include <gtest/gtest.h>

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

// Each case: lines the client sent (">") or received, then the key of #a.
TEST(ChannelKeysTest, KeysAreLearnedAndForgotten) {
  struct Case {
    std::vector<std::string> lines;
    std::optional<std::string> key;
  } cases[] = {
      {{"> JOIN #a secret"}, "secret"},
      {{"> JOIN #b,#A k1,k2"}, "k2"},  // #A is #a
      {{"> JOIN #a,#b ,k2"}, std::nullopt},
      {{"> JOIN #a"}, std::nullopt},
      {{"> PRIVMSG #a :JOIN #a x"}, std::nullopt},
      {{":srv 324 me #a +nkl secret 10"}, "secret"},
      {{":srv 324 me #a +lk 10 secret"}, "secret"},
      {{":op!o@h MODE #a +k secret"}, "secret"},
      {{":op!o@h MODE #a +ok bob secret"}, "secret"},
      {{":op!o@h MODE #a +bk *!*@h secret"}, "secret"},
      {{":op!o@h MODE #a +k *"}, std::nullopt},  // a hidden key tells nothing
      {{"> JOIN #a secret", ":op!o@h MODE #a -k *"}, std::nullopt},
      {{"> JOIN #a secret", ":op!o@h MODE #a -l+k new"}, "new"},
      {{"> JOIN #a secret", ":op!o@h MODE #b -k x"}, "secret"},
      {{"> JOIN #a secret", ":op!o@h MODE me -k"}, "secret"},  // not a channel
      {{":op!o@h MODE #a +k"}, std::nullopt},                  // no parameter
  };
  ServerFeatures features;
  for (const Case& c : cases) {
    ChannelKeys keys;
    for (const std::string& line : c.lines) {
      if (line.starts_with("> ")) {
        keys.Sent(line.substr(2), features.caseMapping);
      } else {
        keys.Received(ParseIrcLine(line), features);
      }
    }
    EXPECT_EQ(keys.KeyOf("#a", features.caseMapping), c.key) << c.lines.back();
  }
}

// The server's own modes with parameters decide which parameter is the key.
TEST(ChannelKeysTest, ModesWithParametersFollowTheServersList) {
  ServerFeatures features;
  ReadServerFeatures(ParseIrcLine(":s 005 me CHANMODES=beI,kf,lj,imnpst PREFIX=(qov)~@+ :x y"),
                     features);
  ChannelKeys keys;
  keys.Received(ParseIrcLine(":op!o@h MODE #a +qfjk boss 5:10 3:4 secret"), features);
  EXPECT_EQ(keys.KeyOf("#A", features.caseMapping), "secret");
}

TEST(JoinLinesTest, FewLinesWithKeysFirst) {
  const std::vector<ChannelToJoin> channels = {
      {"#plain", ""}, {"#keyed", "k1"}, {"#also", ""}, {"#locked", "k2"}};
  EXPECT_EQ(JoinLines(channels, 400), (Lines{"JOIN #keyed,#locked,#plain,#also k1,k2"}));
  EXPECT_EQ(JoinLines(channels, 30), (Lines{"JOIN #keyed,#locked k1,k2", "JOIN #plain,#also"}));
  for (const std::string& line : JoinLines(channels, 20)) EXPECT_LE(line.size(), 20u) << line;
  EXPECT_TRUE(JoinLines({}, 400).empty());
  // A name longer than a line still gets a line of its own.
  EXPECT_EQ(JoinLines({{"#" + std::string(30, 'x'), ""}}, 20),
            (Lines{"JOIN #" + std::string(30, 'x')}));
}

}  // namespace
}  // namespace zelko
