#include "protocol/server_features.h"

#include <gtest/gtest.h>

#include <string>

namespace zelko {
namespace {

ServerFeatures Read(std::initializer_list<std::string> lines) {
  ServerFeatures features;
  for (const std::string& line : lines) ReadServerFeatures(ParseIrcLine(line), features);
  return features;
}

TEST(ServerFeaturesTest, NetworkAndCaseMappingFromIsupport) {
  struct Case {
    std::initializer_list<std::string> lines;
    std::string network;
    CaseMapping mapping;
  } cases[] = {
      {{":s 005 me CHANTYPES=# NETWORK=Example :are supported by this server"},
       "Example",
       CaseMapping::Rfc1459},
      {{":s 005 me CASEMAPPING=ascii :are supported", ":s 005 me NETWORK=Net :are supported"},
       "Net",
       CaseMapping::Ascii},
      {{":s 005 me CASEMAPPING=strict-rfc1459 NETWORK=a :x y"}, "a", CaseMapping::StrictRfc1459},
      {{":s 005 me CASEMAPPING=rfc7613 :are supported"}, "", CaseMapping::Rfc1459},
      {{":s 005 me NETWORK=A :x y", ":s 005 me -NETWORK :x y"}, "", CaseMapping::Rfc1459},
      // Not a 005, or a text with spaces: nothing read.
      {{":s 004 me NETWORK=No :x", ":s 005 me :NETWORK=In trailing"}, "", CaseMapping::Rfc1459},
      // A last parameter without spaces is a token too.
      {{":s 005 me NETWORK=Last"}, "Last", CaseMapping::Rfc1459},
  };
  for (const Case& c : cases) {
    const ServerFeatures f = Read(c.lines);
    EXPECT_EQ(f.network, c.network) << *c.lines.begin();
    EXPECT_EQ(f.caseMapping, c.mapping) << *c.lines.begin();
  }
}

TEST(ServerFeaturesTest, MonitorAndItsLimit) {
  struct Case {
    std::initializer_list<std::string> lines;
    bool monitor;
    int limit;
  };
  const Case cases[] = {
      {{":s 005 me MONITOR=100 :are supported"}, true, 100},
      {{":s 005 me MONITOR :are supported"}, true, 0},
      {{":s 005 me MONITOR=-5 :x y"}, true, 0},
      {{":s 005 me MONITOR=10 :x y", ":s 005 me -MONITOR :x y"}, false, 0},
      {{":s 005 me MONITORX=10 :x y", ":s 005 me :MONITOR=1 in the text"}, false, 0},
  };
  for (const Case& c : cases) {
    const ServerFeatures f = Read(c.lines);
    EXPECT_EQ(f.monitor, c.monitor) << *c.lines.begin();
    EXPECT_EQ(f.monitorLimit, c.limit) << *c.lines.begin();
  }
}

TEST(ServerFeaturesTest, HistoryLimitAndTypingDenied) {
  struct Case {
    std::initializer_list<std::string> lines;
    int historyLimit;
    bool typingDenied;
  };
  const Case cases[] = {
      {{":s 005 me CHATHISTORY=50 CLIENTTAGDENY=* :are supported"}, 50, true},
      {{":s 005 me CHATHISTORY=x CLIENTTAGDENY=*,-typing :x y"}, 0, false},
      {{":s 005 me CLIENTTAGDENY=draft/react,typing :x y"}, 0, true},
      {{":s 005 me CLIENTTAGDENY=draft/react :x y"}, 0, false},
      {{":s 005 me CLIENTTAGDENY=* :x y", ":s 005 me -CLIENTTAGDENY :x y"}, 0, false},
  };
  for (const Case& c : cases) {
    const ServerFeatures f = Read(c.lines);
    EXPECT_EQ(f.historyLimit, c.historyLimit) << *c.lines.begin();
    EXPECT_EQ(f.typingDenied, c.typingDenied) << *c.lines.begin();
  }
}

TEST(ServerFeaturesTest, LongNetworkNameIsCutBeforeAWholeCharacter) {
  std::string utf8 = std::string(99, 'n') + "\xC3\xA9" + std::string(200, 'x');
  const ServerFeatures f = Read({":s 005 me NETWORK=" + utf8 + " :are supported"});
  EXPECT_EQ(f.network, std::string(99, 'n'));
}

TEST(ServerFeaturesTest, FoldingFollowsTheMapping) {
  EXPECT_EQ(FoldName("#Chan[A]\\~", CaseMapping::Rfc1459), "#chan{a}|^");
  EXPECT_EQ(FoldName("#Chan[A]\\~", CaseMapping::StrictRfc1459), "#chan{a}|~");
  EXPECT_EQ(FoldName("#Chan[A]\\~", CaseMapping::Ascii), "#chan[a]\\~");
  EXPECT_EQ(FoldName("\xC3\x89t\xC3\xA9", CaseMapping::Rfc1459), "\xC3\x89t\xC3\xA9");
}

}  // namespace
}  // namespace zelko
