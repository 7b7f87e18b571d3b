// The dialogue with a proxy over byte buffers: what the client sends for
// each answer, and how every refusal is named.
#include "platform/proxy_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zelko {
namespace {

using namespace std::string_literals;

ProxyRoute Socks(std::string user = {}, std::string password = {}) {
  return {ProxyRoute::Kind::Socks5, "127.0.0.1", 1080, std::move(user), std::move(password)};
}
ProxyRoute Http() { return {ProxyRoute::Kind::HttpConnect, "127.0.0.1", 8888, {}, {}}; }

const std::string kAskForName = "\x05\x01\x00\x03\x0firc.example.net\x1a\x0b"s;
const std::string kBoundV4 = "\x05\x00\x00\x01\x7f\x00\x00\x01\x1f\x90"s;

TEST(ProxyDialogTest, EachAnswerGetsItsRequestAndEachRefusalIsNamed) {
  const struct {
    const char* what;
    ProxyRoute route;
    std::string host;
    std::vector<std::string> answers;
    bool closes;  // the proxy closes after its answers
    std::string sent;
    ProxyDialog::Step step;
    std::string failure;
  } cases[] = {
      {"SOCKS5, the name for the proxy to look up",
       Socks(),
       "irc.example.net",
       {"\x05\x00"s, kBoundV4},
       false,
       "\x05\x01\x00"s + kAskForName,
       ProxyDialog::Step::Done,
       ""},
      {"SOCKS5 with a password, a bound name in the reply",
       Socks("bob", "secret"),
       "irc.example.net",
       {"\x05\x02"s, "\x01\x00"s, "\x05\x00\x00\x03\x04host\x1f\x90"s},
       false,
       "\x05\x02\x00\x02\x01\x03"s + "bob\x06secret" + kAskForName,
       ProxyDialog::Step::Done,
       ""},
      {"SOCKS5 to an address",
       Socks(),
       "10.1.2.3",
       {"\x05\x00"s, kBoundV4},
       false,
       "\x05\x01\x00\x05\x01\x00\x01\x0a\x01\x02\x03\x1a\x0b"s,
       ProxyDialog::Step::Done,
       ""},
      {"SOCKS5 to an IPv6 address",
       Socks(),
       "::1",
       {"\x05\x00"s},
       false,
       "\x05\x01\x00\x05\x01\x00\x04"s + std::string(15, '\0') + "\x01\x1a\x0b"s,
       ProxyDialog::Step::Working,
       ""},
      {"no login method accepted",
       Socks(),
       "irc.example.net",
       {"\x05\xff"s},
       false,
       "\x05\x01\x00"s,
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 accepts none of the login methods offered (it may want "
       "a user name and password)"},
      {"a login method never offered",
       Socks(),
       "irc.example.net",
       {"\x05\x03"s},
       false,
       "\x05\x01\x00"s,
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 asked for an unknown login method (3)"},
      {"a password asked for when none is set",
       Socks(),
       "irc.example.net",
       {"\x05\x02"s},
       false,
       "\x05\x01\x00"s,
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 asked for an unknown login method (2)"},
      {"a wrong password",
       Socks("bob", "wrong"),
       "irc.example.net",
       {"\x05\x02"s, "\x01\x01"s},
       false,
       "\x05\x02\x00\x02\x01\x03"s + "bob\x05wrong",
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 refused the user name and password"},
      {"the server refused",
       Socks(),
       "irc.example.net",
       {"\x05\x00"s, "\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00"s},
       false,
       "\x05\x01\x00"s + kAskForName,
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 could not reach the server: connection refused"},
      {"the proxy's rules forbid it",
       Socks(),
       "irc.example.net",
       {"\x05\x00"s, "\x05\x02\x00\x01"s},
       false,
       "\x05\x01\x00"s + kAskForName,
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 could not reach the server: its rules do not allow the "
       "connection"},
      {"not a SOCKS5 proxy",
       Socks(),
       "irc.example.net",
       {"HTTP/1.0 400 Bad"s},
       false,
       "\x05\x01\x00"s,
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 does not speak SOCKS5"},
      {"closed half way",
       Socks(),
       "irc.example.net",
       {"\x05\x00"s, "\x05\x00"s},
       true,
       "\x05\x01\x00"s + kAskForName,
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 closed the connection"},
      {"HTTP, connected",
       Http(),
       "irc.example.net",
       {"HTTP/1.0 200 Connection established\r\nProxy-agent: p/1\r\n\r\n"s},
       false,
       "CONNECT irc.example.net:6667 HTTP/1.1\r\nHost: irc.example.net:6667\r\n\r\n",
       ProxyDialog::Step::Done,
       ""},
      {"HTTP to an IPv6 address",
       Http(),
       "::1",
       {},
       false,
       "CONNECT [::1]:6667 HTTP/1.1\r\nHost: [::1]:6667\r\n\r\n",
       ProxyDialog::Step::Working,
       ""},
      {"HTTP, refused",
       Http(),
       "irc.example.net",
       {"HTTP/1.1 403 Forbidden\r\n\r\n"s},
       false,
       "CONNECT irc.example.net:6667 HTTP/1.1\r\nHost: irc.example.net:6667\r\n\r\n",
       ProxyDialog::Step::Failed,
       "the HTTP proxy 127.0.0.1:8888 refused: 403 Forbidden"},
      {"not an HTTP proxy",
       Http(),
       "irc.example.net",
       {"\x05\xff\r\n\r\n"s},
       false,
       "CONNECT irc.example.net:6667 HTTP/1.1\r\nHost: irc.example.net:6667\r\n\r\n",
       ProxyDialog::Step::Failed,
       "the HTTP proxy 127.0.0.1:8888 does not speak HTTP"},
      {"HTTP closed before its answer",
       Http(),
       "irc.example.net",
       {"HTTP/1.1 200"s},
       true,
       "CONNECT irc.example.net:6667 HTTP/1.1\r\nHost: irc.example.net:6667\r\n\r\n",
       ProxyDialog::Step::Failed,
       "the HTTP proxy 127.0.0.1:8888 closed the connection"},
      {"a host that would add a header",
       Http(),
       "irc.example.net\r\nX-Evil: 1",
       {},
       false,
       "",
       ProxyDialog::Step::Failed,
       "the HTTP proxy 127.0.0.1:8888 cannot be asked for the host \"irc.example.net??X-Evil: 1\""},
      {"a name too long for SOCKS5",
       Socks(),
       std::string(256, 'a'),
       {},
       false,
       "",
       ProxyDialog::Step::Failed,
       "the SOCKS5 proxy 127.0.0.1:1080 cannot be asked for the host \"" + std::string(80, 'a') +
           "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyDialog dialog(c.route, c.host, 6667);
    std::string sent = dialog.TakeOutput();
    for (const std::string& answer : c.answers) {
      dialog.Receive(answer);
      sent += dialog.TakeOutput();
    }
    if (c.closes) dialog.Closed();
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(dialog.Current(), c.step);
    EXPECT_EQ(dialog.Failure(), c.failure);
    if (c.step != ProxyDialog::Step::Working) {
      EXPECT_EQ(dialog.Wanted(), 0u);
    }
  }
}

// Reads `stream` as the attempt does, no more than the dialog wants at a
// time; how many bytes it took.
std::size_t ReadAsWanted(ProxyDialog& dialog, std::string_view stream) {
  std::size_t read = 0;
  while (dialog.Wanted() > 0 && read < stream.size()) {
    const std::size_t n = std::min(dialog.Wanted(), stream.size() - read);
    dialog.Receive(stream.substr(read, n));
    read += n;
  }
  return read;
}

// Nothing of the server's stream is read ahead: each stage asks for no
// more than its answer holds, so the bytes after the answer stay unread.
TEST(ProxyDialogTest, NoByteAfterTheAnswerIsWanted) {
  const std::string after = ":server NOTICE * :hello\r\n";
  const struct {
    ProxyRoute route;
    std::string answer;
  } cases[] = {
      {Http(), "HTTP/1.1 200 OK\r\nVia: p\r\n\r\n"},
      {Socks(), "\x05\x00"s + "\x05\x00\x00\x03\x04host\x1f\x90"s},
      {Socks(), "\x05\x00"s + kBoundV4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ProxyDialog dialog(c.route, "irc.example.net", 6667);
    EXPECT_EQ(ReadAsWanted(dialog, c.answer + after), c.answer.size());
    EXPECT_EQ(dialog.Current(), ProxyDialog::Step::Done);
  }
}

}  // namespace
}  // namespace zelko
