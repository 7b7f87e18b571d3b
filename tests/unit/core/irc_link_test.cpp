#include "core/irc_link.h"

#include <gtest/gtest.h>

namespace zelko {
namespace {

struct GoodLink {
  const char* text;
  IrcLink expected;
};

TEST(IrcLinkTest, GoodLinksAreRead) {
  const GoodLink cases[] = {
      {"irc://irc.example.net", {"irc.example.net", 6667, false, {}}},
      {"ircs://irc.example.net", {"irc.example.net", 6697, true, {}}},
      {"IRCS://Irc.Example.Net:7000/", {"Irc.Example.Net", 7000, true, {}}},
      {"irc://127.0.0.1:6668/#zelko", {"127.0.0.1", 6668, false, {"#zelko"}}},
      {"irc://host/zelko", {"host", 6667, false, {"#zelko"}}},
      {"irc://host/%23a,b,&c,,+d,!e", {"host", 6667, false, {"#a", "#b", "&c", "+d", "!e"}}},
      {"irc://host/%23caf%C3%A9", {"host", 6667, false, {"#caf\xC3\xA9"}}},
      {"ircs://[::1]:6697/#x", {"::1", 6697, true, {"#x"}}},
      {"irc://[2001:db8::7]/", {"2001:db8::7", 6667, false, {}}},
      {"irc://host:65535", {"host", 65535, false, {}}},
      {"irc://host/#a,needkey", {"host", 6667, false, {"#a"}}},
      {"irc://host/a,NeedPass,isserver", {"host", 6667, false, {"#a"}}},
  };
  for (const GoodLink& c : cases) {
    SCOPED_TRACE(c.text);
    const LinkReading reading = ReadIrcLink(c.text);
    EXPECT_EQ(reading.problem, "");
    ASSERT_TRUE(reading.link);
    EXPECT_EQ(*reading.link, c.expected);
  }
}

// Every refusal says why; nothing of a bad link is cut or passed on.
TEST(IrcLinkTest, BadLinksAreRefusedWithAReason) {
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"http://host/#a", "Only irc:// and ircs:// links"},
      {"irc:host", "Only irc:// and ircs:// links"},
      {"", "Only irc:// and ircs:// links"},
      {"irc://", "names no server"},
      {"irc://:6667/#a", "names no server"},
      {"irc://host:0", "port"},
      {"irc://host:65536", "port"},
      {"irc://host:66x", "port"},
      {"irc://host:/#a", "port"},
      {"irc://host:+6697", "port"},
      {"irc://bad host/", "server name"},
      {"irc://-host/", "server name"},
      {"irc://host%0d/", "server name"},
      {"irc://[::1/#a", "IPv6"},
      {"irc://[fe80::1%eth0]/", "IPv6"},
      {"irc://[::1]x/", "IPv6"},
      {"irc://nick:pass@host/", "user name"},
      {"irc://host/#a?key=b", "query"},
      {"irc://host/%23a%20b", "channel name is not valid"},
      {"irc://host/%23a%0D%0AQUIT", "channel name is not valid"},
      {"irc://host/%23a%00", "channel name is not valid"},
      {"irc://host/%23a%07", "channel name is not valid"},
      {"irc://host/%2", "channel name is not valid"},
      {"irc://host/%zz", "channel name is not valid"},
      {"irc://host/#a b", "channel name is not valid"},
      {"irc://host/bob,isnick", "Links to a person"},
      {"irc://host/#" + std::string(50, 'c'), "too long"},
      {"irc://" + std::string(51, 'h') + "/", "too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const LinkReading reading = ReadIrcLink(c.text);
    EXPECT_FALSE(reading.link);
    EXPECT_NE(reading.problem.find(c.reason), std::string::npos) << reading.problem;
  }
}

TEST(IrcLinkTest, PortTextAsTheSettingsKeepIt) {
  EXPECT_EQ(LinkPortText(*ReadIrcLink("irc://h").link), "6667");
  EXPECT_EQ(LinkPortText(*ReadIrcLink("ircs://h:7000").link), "+7000");
  EXPECT_TRUE(LooksLikeIrcLink("IRC://h"));
  EXPECT_TRUE(LooksLikeIrcLink("ircs://"));
  EXPECT_FALSE(LooksLikeIrcLink("irc:/h"));
  EXPECT_FALSE(LooksLikeIrcLink("/home/me/irc://"));
}

}  // namespace
}  // namespace zelko
