#include "ui/display/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelko {
namespace {

std::string KindName(LinkKind kind) {
  switch (kind) {
    case LinkKind::Web: return "web";
    case LinkKind::Mail: return "mail";
    case LinkKind::Irc: return "irc";
    case LinkKind::Channel: return "channel";
  }
  return "?";
}

std::vector<std::string> Found(std::string_view text) {
  std::vector<std::string> out;
  for (const FoundLink& link : FindLinks(text)) {
    out.push_back(KindName(link.kind) + ":" +
                  std::string(text.substr(link.begin, link.end - link.begin)));
  }
  return out;
}

struct Case {
  std::string text;
  std::vector<std::string> links;
};

TEST(Links, FoundWhereAWordStarts) {
  const std::vector<Case> cases = {
      {"see http://example.com/a?b=c#d now", {"web:http://example.com/a?b=c#d"}},
      {"HTTPS://Example.COM", {"web:HTTPS://Example.COM"}},
      {"www.example.org/x", {"web:www.example.org/x"}},
      {"mail mailto:ann@example.com", {"mail:mailto:ann@example.com"}},
      {"irc://irc.example.net/#chat and ircs://h:6697/x",
       {"irc:irc://irc.example.net/#chat", "irc:ircs://h:6697/x"}},
      {"join #chat, #other.", {"channel:#chat", "channel:#other"}},
      {"two: http://a.b http://c.d", {"web:http://a.b", "web:http://c.d"}},
      {"non-ASCII http://ex.com/caf\xc3\xa9 ok", {"web:http://ex.com/caf\xc3\xa9"}},
      {"<http://a.b/c>", {"web:http://a.b/c"}},
      {"\"http://a.b/c\"", {"web:http://a.b/c"}},
      {"\x02http://a.b\x02 bold", {"web:http://a.b"}},
      {"http://[::1]:8080/", {"web:http://[::1]:8080/"}},
      // Trailing punctuation and an unmatched closing bracket stay out.
      {"at http://a.b/c.", {"web:http://a.b/c"}},
      {"(see http://a.b/c)", {"web:http://a.b/c"}},
      {"(see http://en.wiki/X_(y))", {"web:http://en.wiki/X_(y)"}},
      {"http://en.wiki/X_(y)).", {"web:http://en.wiki/X_(y)"}},
      {"[http://a.b/c]", {"web:http://a.b/c"}},
      {"http://a.b/c?!;:,'", {"web:http://a.b/c"}},
      // Not links.
      {"javascript:alert(1)", {}},
      {"javascript:http://evil.example/", {}},
      {"file:///etc/passwd", {}},
      {"xhttp://a.b", {}},
      {"http://", {}},
      {"http://.", {}},
      {"www.", {}},
      {"mailto:nobody", {}},
      {"C# and #", {}},
      {"a@www.example.com", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Found(c.text), c.links);
  }
}

// A long address is one link, and long runs that never make one are
// searched once.
TEST(Links, LongTextsAreOneLinkOrNone) {
  const std::string url = "http://example.com/" + std::string(5000, 'a');
  EXPECT_EQ(Found("x " + url + ". y"), (std::vector<std::string>{"web:" + url}));
  std::string runs;
  for (int k = 0; k < 4000; ++k) runs += "http://,";
  EXPECT_TRUE(FindLinks(runs).empty());
  EXPECT_EQ(FindLinks("http://a.b/" + std::string(20000, ')')).size(), 1u);
}

TEST(Links, TargetsAndChannelsToJoin) {
  EXPECT_EQ(LinkTarget("www.example.org", LinkKind::Web), "http://www.example.org");
  EXPECT_EQ(LinkTarget("https://a.b", LinkKind::Web), "https://a.b");
  struct JoinCase {
    std::string target;
    LinkKind kind;
    std::optional<std::string> channel;
  };
  const std::vector<JoinCase> cases = {
      {"#chat", LinkKind::Channel, "#chat"},
      {"&local", LinkKind::Channel, "&local"},
      {"#a\x07", LinkKind::Channel, std::nullopt},
      {"#", LinkKind::Channel, std::nullopt},
      {"irc://irc.example.net/#chat", LinkKind::Irc, std::nullopt},
      {"#" + std::string(60, 'x'), LinkKind::Channel, std::nullopt},
      {"http://a.b/#x", LinkKind::Web, std::nullopt},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(JoinableChannel(c.target, c.kind), c.channel);
  }
}

}  // namespace
}  // namespace zelko
