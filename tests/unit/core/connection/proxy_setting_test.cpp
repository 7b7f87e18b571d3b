/*
 * Runs ParseProxySetting over a table of texts and compares both parts of its result: whether the
 * text is acceptable, and the route it describes.
 */
#include "core/connection/proxy_setting.h"

#include <gtest/gtest.h>

namespace zelko {
namespace {

TEST(ProxySettingTest, ReadsEachFormAndRefusesTheRest) {
  using Kind = ProxyRoute::Kind;
  const struct {
    const char* text;
    bool valid;
    std::optional<ProxyRoute> route;
  } cases[] = {
      {"none", true, std::nullopt},
      {"", true, std::nullopt},
      {"NONE", true, std::nullopt},
      {"socks5://127.0.0.1:1080", true, ProxyRoute{Kind::Socks5, "127.0.0.1", 1080, "", ""}},
      {"SOCKS5://proxy.example:1080", true,
       ProxyRoute{Kind::Socks5, "proxy.example", 1080, "", ""}},
      {"socks5://bob:pa:ss@w@rd@127.0.0.1:9050", true,
       ProxyRoute{Kind::Socks5, "127.0.0.1", 9050, "bob", "pa:ss@w@rd"}},
      {"socks5://bob:@[::1]:1080", true, ProxyRoute{Kind::Socks5, "::1", 1080, "bob", ""}},
      {"http://127.0.0.1:8888", true, ProxyRoute{Kind::HttpConnect, "127.0.0.1", 8888, "", ""}},
      {"http://127.0.0.1:8888/", true, ProxyRoute{Kind::HttpConnect, "127.0.0.1", 8888, "", ""}},
      {"socks5://127.0.0.1", false, std::nullopt},    // no port
      {"socks5://127.0.0.1:0", false, std::nullopt},  // port out of range
      {"socks5://127.0.0.1:65536", false, std::nullopt},
      {"socks5://127.0.0.1:80a", false, std::nullopt},
      {"socks5://:1080", false, std::nullopt},                // no host
      {"socks5://bob@127.0.0.1:1080", false, std::nullopt},   // a user without a password
      {"socks5://:pw@127.0.0.1:1080", false, std::nullopt},   // a password without a user
      {"socks5://::1:1080", false, std::nullopt},             // IPv6 without brackets
      {"http://bob:pw@127.0.0.1:8888", false, std::nullopt},  // no login for HTTP
      {"socks4://127.0.0.1:1080", false, std::nullopt},
      {"127.0.0.1:1080", false, std::nullopt},
      {"socks5://a b:1080", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ProxySetting setting = ParseProxySetting(c.text);
    EXPECT_EQ(setting.valid, c.valid);
    // A refused text has no route either, just like "none", so only the valid flag tells a mistake
    // from a wish for no proxy.
    EXPECT_EQ(setting.route, c.route);
  }
}

}  // namespace
}  // namespace zelko
