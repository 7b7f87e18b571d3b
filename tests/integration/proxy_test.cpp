// The server reached through Debian's proxies (dante for SOCKS5, with and
// without a login, tinyproxy for HTTP CONNECT) to a private ngircd, in
// plain text and over TLS: the server's name goes to the proxy and is never
// looked up here, TLS is verified against it as without a proxy, and every
// refusal names the proxy and why.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/session.h"
#include "tests/integration/core_client.h"
#include "tests/integration/fake_server.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/proxy_servers.h"
#include "tests/integration/test_pki.h"
#include "tests/support/refusing_port.h"

namespace zelko {
namespace {

// Every name the client would have looked up itself; none is answered.
struct LookUps {
  std::mutex mutex;
  std::vector<std::string> names;
};

class ProxyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pki_ = std::make_unique<TestPki>(pkiFolder_.path);
    if (!pki_->Made()) return;
    pki_->TrustCa();
    NgircdOptions options;
    options.tlsCertificate = pki_->Good();  // for localhost and 127.0.0.1
    options.tlsKey = pki_->KeyOf(pki_->Good());
    server_ = std::make_unique<NgircdServer>(options);
    for (auto kind : {ProxyServer::Kind::Socks5, ProxyServer::Kind::Socks5WithPassword,
                      ProxyServer::Kind::HttpConnect}) {
      proxies_.push_back(std::make_unique<ProxyServer>(kind));
    }
  }
  static void TearDownTestSuite() {
    proxies_.clear();
    server_.reset();
    pki_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(pki_->Made()) << pki_->Problem();
    ASSERT_TRUE(server_->Running()) << server_->Problem();
    for (const auto& proxy : proxies_) ASSERT_TRUE(proxy->Running()) << proxy->Problem();
  }

  // A client for `localhost` through `proxy`, whose own look-ups are noted.
  std::unique_ptr<CoreClient> ClientThrough(const std::string& nick, const std::string& proxy,
                                            std::uint16_t port, bool tls) {
    auto client = std::make_unique<CoreClient>(nick, port);
    client->context.settings.serverHost = "localhost";
    client->context.settings.portText = (tls ? "+" : "") + std::to_string(port);
    client->context.options.proxy = proxy;
    client->connector.SetResolver([lookUps = lookUps_](const std::string& host, std::uint16_t) {
      const std::lock_guard lock(lookUps->mutex);
      lookUps->names.push_back(host);
      return Resolution{{}, {ConnectError::HostNotFound, "name not found"}};
    });
    return client;
  }
  std::vector<std::string> NamesLookedUp() {
    const std::lock_guard lock(lookUps_->mutex);
    return lookUps_->names;
  }

  static inline TempDir pkiFolder_{"zelko-proxy-pki"};
  static inline std::unique_ptr<TestPki> pki_;
  static inline std::unique_ptr<NgircdServer> server_;
  static inline std::vector<std::unique_ptr<ProxyServer>> proxies_;
  std::shared_ptr<LookUps> lookUps_ = std::make_shared<LookUps>();
};

TEST_F(ProxyTest, EachProxyCarriesTheConversationInPlainTextAndOverTls) {
  int n = 0;
  for (const auto& proxy : proxies_) {
    for (const bool tls : {false, true}) {
      SCOPED_TRACE(proxy->Setting() + (tls ? " TLS" : " plain"));
      const std::string nick = "via" + std::to_string(++n);
      auto client =
          ClientThrough(nick, proxy->Setting(), tls ? server_->TlsPort() : server_->Port(), tls);
      client->Start();
      ASSERT_TRUE(client->TickUntilWelcomed()) << proxy->Log();
      client->Type("", "/join #proxied");
      ASSERT_TRUE(client->TickUntil([&] { return client->Window("#proxied") != nullptr; }));
    }
  }
  EXPECT_EQ(NamesLookedUp(), std::vector<std::string>{}) << "a name was looked up here";
}

TEST_F(ProxyTest, ARefusalNamesTheProxyAndWhy) {
  const RefusingPort closed;
  FakeServer closing([](RawClient&) {});  // accepts, then closes at once
  const std::string dante = "127.0.0.1:" + std::to_string(proxies_[0]->Port());
  const std::string guarded = "127.0.0.1:" + std::to_string(proxies_[1]->Port());
  const std::string http = "127.0.0.1:" + std::to_string(proxies_[2]->Port());
  const struct {
    std::string proxy;
    std::uint16_t port;
    std::string why;
  } cases[] = {
      {"socks5://zproxy:wrong@" + guarded, server_->Port(),
       "the SOCKS5 proxy " + guarded + " refused the user name and password"},
      {"socks5://" + guarded, server_->Port(),
       "the SOCKS5 proxy " + guarded +
           " accepts none of the login methods offered (it may want a user name and password)"},
      {"socks5://" + dante, closed.Port(),
       "the SOCKS5 proxy " + dante + " could not reach the server: connection refused"},
      {"http://" + http, closed.Port(),
       "the HTTP proxy " + http + " refused: 500 Unable to connect"},
      {"socks5://127.0.0.1:" + std::to_string(closing.Port()), server_->Port(),
       "the SOCKS5 proxy 127.0.0.1:" + std::to_string(closing.Port()) + " closed the connection"},
      {"http://127.0.0.1:" + std::to_string(closed.Port()), server_->Port(),
       "the HTTP proxy 127.0.0.1:" + std::to_string(closed.Port()) +
           " cannot be reached: connection refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proxy);
    auto client = ClientThrough("refused", c.proxy, c.port, false);
    client->Start();
    ASSERT_TRUE(client->TickUntil([&] { return !Connecting(client->context); }));
    EXPECT_FALSE(client->Connected());
    const std::string line = "[CLIENT] Cannot connect to localhost port " + std::to_string(c.port) +
                             ": " + c.why;
    EXPECT_TRUE(client->Shows("", line)) << client->Server()->Lines().back();
  }
}

}  // namespace
}  // namespace zelko
