// Connecting as today's networks expect, against real servers on loopback:
// Debian's InspIRCd with Atheme's services for capabilities, SASL and a TLS
// policy; an InspIRCd without capabilities; Debian's ngircd over TLS for a
// conversation, a refused certificate and trusting it, a nick in use at
// registration and a server password.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "commands/connection_commands.h"
#include "core/opened_link.h"
#include "core/session.h"
#include "tests/integration/core_client.h"
#include "tests/integration/inspircd_server.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/integration/test_pki.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

// InspIRCd takes about a second from registration to its welcome.
constexpr std::chrono::milliseconds kWelcome{8000};

struct Pki {
  Pki() : pki(dir.path) { pki.TrustCa(); }
  TempDir dir;
  TestPki pki;
};

bool SentLine(const CoreClient& client, std::string_view start) {
  return std::any_of(client.Sent().begin(), client.Sent().end(),
                     [&](const std::string& l) { return l.starts_with(start); });
}

// Sees, for each line a window shows, the time the server gave it.
struct TimeTap final : OutputTap {
  explicit TimeTap(const CoreContext& context) : context(context) {}
  void LineShown(ConversationView&, std::string_view text) override {
    seen.emplace_back(std::string(text), context.lineTime);
  }
  const CoreContext& context;
  std::vector<std::pair<std::string, std::optional<ServerTime>>> seen;
};

class InspircdTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pki_ = new Pki;
    if (!pki_->pki.Made()) return;
    server_ = new InspircdServer(pki_->pki);
    if (!server_->Running()) return;
    accounts_ = server_->RegisterAccount("alice", "s3cret") &&
                server_->RegisterAccount("carol", "c4rol", pki_->pki.ClientFingerprint()) &&
                server_->RegisterAccount("dave", "d4ve", {}, MakeEcdsaKey(EcdsaKey()));
  }
  static void TearDownTestSuite() {
    delete server_;
    delete pki_;
  }
  void SetUp() override {
    ASSERT_TRUE(pki_->pki.Made()) << pki_->pki.Problem();
    ASSERT_TRUE(server_->Running()) << server_->Problem();
    ASSERT_TRUE(accounts_) << server_->Log();
  }

  // A client for localhost over TLS (or plain text), with a SASL login.
  static std::unique_ptr<CoreClient> Client(std::string nick, bool tls,
                                            SaslMechanism sasl = SaslMechanism::None,
                                            std::string account = {}, std::string password = {}) {
    auto client =
        std::make_unique<CoreClient>(nick, tls ? server_->TlsPort() : server_->PlainPort());
    client->context.settings.serverHost = "localhost";
    if (tls) client->context.settings.portText = "+" + client->context.settings.portText;
    client->context.options.saslMechanism = sasl;
    client->context.options.saslAccount = std::move(account);
    client->context.options.saslPassword = std::move(password);
    return client;
  }

  // A P-256 key of the test's own; its public point (compressed, base64) as
  // the services keep it.
  static std::string EcdsaKey() { return pki_->pki.File("dave.pem"); }
  static std::string MakeEcdsaKey(const std::string& path) {
    RunCommand("openssl ecparam -name prime256v1 -genkey -noout -out '" + path + "' 2>/dev/null");
    return RunCommand("openssl ec -in '" + path +
                      "' -pubout -conv_form compressed -outform DER 2>/dev/null | tail -c 33 | "
                      "base64 -w0");
  }

  static Pki* pki_;
  static InspircdServer* server_;
  static bool accounts_;
};

Pki* InspircdTest::pki_ = nullptr;
InspircdServer* InspircdTest::server_ = nullptr;
bool InspircdTest::accounts_ = false;

TEST_F(InspircdTest, SaslPlainLogsInBeforeTheWelcome) {
  auto client = Client("alicia", true, SaslMechanism::Plain, "alice", "s3cret");
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed(kWelcome));
  EXPECT_TRUE(client->Shows("", "[CLIENT] SASL login succeeded: logged in as alice"));
  EXPECT_EQ(client->context.registration.Account(), "alice");
  EXPECT_TRUE(SentLine(*client, "AUTHENTICATE PLAIN"));
  EXPECT_TRUE(client->context.registration.Enabled("server-time"));
  EXPECT_TRUE(client->context.registration.Enabled("multi-prefix"));
  // The server tells another person of the account.
  RawClient other(server_->PlainPort());
  ASSERT_TRUE(other.Register("watcher"));
  other.Send("WHOIS alicia");
  EXPECT_TRUE(other.WaitFor(" 330 watcher alicia alice "));
}

TEST_F(InspircdTest, AWrongPasswordRegistersWithoutTheAccount) {
  auto client = Client("mallory", true, SaslMechanism::Plain, "alice", "wrong");
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed(kWelcome));
  EXPECT_TRUE(client->Shows("",
                            "[CLIENT] SASL login failed: the server did not accept the "
                            "account name or password; registering without the account"));
  EXPECT_EQ(client->context.registration.Account(), "");
  // Tried once, never again.
  EXPECT_EQ(std::count_if(client->Sent().begin(), client->Sent().end(),
                          [](const std::string& l) { return l == "AUTHENTICATE PLAIN\r\n"; }),
            1);
  for (const std::string& line : client->Server()->Lines()) {
    EXPECT_EQ(line.find("wrong"), std::string::npos) << line;
  }
}

TEST_F(InspircdTest, SaslExternalLogsInWithTheClientCertificate) {
  auto client = Client("carol", true, SaslMechanism::External);
  client->context.options.tlsClientCertificate = pki_->pki.Client();
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed(kWelcome));
  EXPECT_TRUE(client->Shows("", "[CLIENT] SASL login succeeded: logged in as carol"));
  EXPECT_TRUE(SentLine(*client, "AUTHENTICATE +"));
}

TEST_F(InspircdTest, SaslEcdsaLogsInWithTheKeyTheServicesHold) {
  auto client = Client("dave", true, SaslMechanism::EcdsaNist256pChallenge, "dave");
  client->context.options.saslEcdsaKey = EcdsaKey();
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed(kWelcome)) << server_->Log();
  EXPECT_TRUE(client->Shows("", "[CLIENT] SASL login succeeded: logged in as dave"))
      << server_->Log();
  EXPECT_EQ(client->context.registration.Account(), "dave");
  EXPECT_TRUE(SentLine(*client, "AUTHENTICATE ECDSA-NIST256P-CHALLENGE"));

  // Another key is refused by the services.
  auto other = Client("mallet", true, SaslMechanism::EcdsaNist256pChallenge, "dave");
  other->context.options.saslEcdsaKey = pki_->pki.File("other.pem");
  MakeEcdsaKey(other->context.options.saslEcdsaKey);
  other->Start();
  ASSERT_TRUE(other->TickUntilWelcomed(kWelcome));
  EXPECT_TRUE(other->Shows("",
                           "[CLIENT] SASL login failed: the server did not accept the account "
                           "name or password; registering without the account"));
  EXPECT_EQ(other->context.registration.Account(), "");
}

// These services offer no SCRAM: the client says so and registers.
TEST_F(InspircdTest, AScramLoginTheServicesDoNotOfferIsSaid) {
  auto client = Client("scrammer", true, SaslMechanism::ScramSha256, "alice", "s3cret");
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed(kWelcome));
  EXPECT_TRUE(client->Shows("", "[CLIENT] The server does not offer SASL SCRAM-SHA-256 (only "));
  EXPECT_FALSE(SentLine(*client, "AUTHENTICATE"));
}

TEST_F(InspircdTest, APolicyOfferedInPlainTextMovesToTlsAndIsKept) {
  auto client = Client("stsuser", false);
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed(kWelcome)) << server_->Log();
  EXPECT_TRUE(client->context.target.tls);
  EXPECT_EQ(client->context.target.port, server_->TlsPort());
  EXPECT_TRUE(
      client->Shows("", "reconnecting with TLS on port " + std::to_string(server_->TlsPort())));
  const auto& policies = client->context.options.stsPolicies;
  ASSERT_EQ(policies.size(), 1u);
  EXPECT_EQ(policies[0].host, "localhost");
  EXPECT_EQ(policies[0].port, server_->TlsPort());
  // The next connection to the plain port goes over TLS at once.
  DisconnectCommand(client->context);
  client->Tick();
  ConnectCommand(client->context);
  EXPECT_TRUE(client->context.target.tls);
  EXPECT_TRUE(
      client->Shows("", "[CLIENT] localhost asks to be reached over TLS: connecting on port"));
  EXPECT_TRUE(client->TickUntilWelcomed(kWelcome));
}

TEST_F(InspircdTest, ServerTimeAndMultiPrefixNamesFromARealServer) {
  RawClient op(server_->PlainPort());
  ASSERT_TRUE(op.Register("opal"));
  op.Send("JOIN #mp");
  ASSERT_TRUE(op.WaitFor(" 366 "));
  op.Send("MODE #mp +v opal");
  ASSERT_TRUE(op.WaitFor("MODE #mp +v"));
  auto client = Client("viewer", true);
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed(kWelcome));
  client->Type("", "/join #mp");
  ASSERT_TRUE(client->TickUntil(
      [&] { return client->Window("#mp") && client->Window("#mp")->NameCount() == 2; }));
  EXPECT_EQ(client->Window("#mp")->NameAt(0), "@opal ");  // not "@+opal"
  TimeTap tap(client->context);
  client->Window("#mp")->outputTap = &tap;
  op.Send("PRIVMSG #mp :tagged hello");
  ASSERT_TRUE(client->TickUntilShown("#mp", "<opal> tagged hello"));
  ASSERT_FALSE(tap.seen.empty());
  EXPECT_TRUE(tap.seen.back().second.has_value());
}

TEST(InspircdWithoutCapTest, AServerWithoutCapRegistersAtOnce) {
  Pki pki;
  ASSERT_TRUE(pki.pki.Made()) << pki.pki.Problem();
  InspircdServer server(pki.pki, {.capabilities = false, .services = false, .sts = false});
  ASSERT_TRUE(server.Running()) << server.Problem();
  CoreClient client("plain", server.PlainPort());
  client.Start();
  ASSERT_TRUE(client.TickUntilWelcomed(kWelcome));
  EXPECT_EQ(client.Sent()[0], "CAP LS 302\r\n");
  EXPECT_FALSE(SentLine(client, "CAP END"));  // the 421 ended the negotiation
  for (const std::string& line : client.Server()->Lines()) {
    EXPECT_EQ(line.find("CAP"), std::string::npos) << line;  // the 421 is not shown
  }
}

class NgircdTlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pki_ = new Pki;
    if (!pki_->pki.Made()) return;
    NgircdOptions good;
    good.tlsCertificate = pki_->pki.Good();
    good.tlsKey = pki_->pki.KeyOf(pki_->pki.Good());
    good_ = new NgircdServer(good);
    NgircdOptions guarded;
    guarded.tlsCertificate = pki_->pki.Expired();
    guarded.tlsKey = pki_->pki.KeyOf(pki_->pki.Expired());
    guarded.password = "letmein";
    guarded_ = new NgircdServer(guarded);
  }
  static void TearDownTestSuite() {
    delete good_;
    delete guarded_;
    delete pki_;
  }
  void SetUp() override {
    ASSERT_TRUE(pki_->pki.Made()) << pki_->pki.Problem();
    ASSERT_TRUE(good_->Running()) << good_->Problem();
    ASSERT_TRUE(guarded_->Running()) << guarded_->Problem();
  }
  static std::unique_ptr<CoreClient> TlsClient(const std::string& nick,
                                               const NgircdServer& server) {
    auto client = std::make_unique<CoreClient>(nick, server.TlsPort());
    client->context.settings.portText = "+" + std::to_string(server.TlsPort());
    return client;
  }

  static Pki* pki_;
  static NgircdServer* good_;
  static NgircdServer* guarded_;
};

Pki* NgircdTlsTest::pki_ = nullptr;
NgircdServer* NgircdTlsTest::good_ = nullptr;
NgircdServer* NgircdTlsTest::guarded_ = nullptr;

TEST_F(NgircdTlsTest, AChannelConversationOverTls) {
  auto client = TlsClient("tlsbob", *good_);
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed());
  RawClient alice(good_->Port());
  ASSERT_TRUE(alice.Register("alice"));
  alice.Send("JOIN #secure");
  ASSERT_TRUE(alice.WaitFor(" 366 "));
  client->Type("", "/join #secure");
  ASSERT_TRUE(client->TickUntil([&] { return client->Window("#secure") != nullptr; }));
  alice.Send("PRIVMSG #secure :hello over there");
  EXPECT_TRUE(client->TickUntilShown("#secure", "<alice> hello over there"));
  client->Type("#secure", "hello back, encrypted");
  client->Tick();
  EXPECT_TRUE(alice.WaitFor("PRIVMSG #secure :hello back, encrypted"));
}

TEST_F(NgircdTlsTest, ARefusedCertificateIsToldAndMayBeTrusted) {
  auto client = TlsClient("careful", *guarded_);
  client->context.options.serverPassword = "letmein";
  client->Start();  // the question is declined by default
  ASSERT_TRUE(client->TickUntil([&] { return !Connecting(client->context); }));
  EXPECT_FALSE(client->Connected());
  EXPECT_EQ(client->context.lastFailure.certificate, CertificateProblem::Expired);
  const std::string refused = "[CLIENT] Cannot connect to 127.0.0.1 port " +
                              std::to_string(guarded_->TlsPort()) +
                              " (TLS): the certificate has expired (on 2020-02-01)";
  EXPECT_TRUE(client->Shows("", refused));
  const std::vector<std::string>& events = client->desktop.Events();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                          [](const std::string& e) {
                            return e.starts_with("ask Certificate refused:") &&
                                   e.ends_with("-> &Do not connect");
                          }))
      << "no question asked: " << [&] {
           std::string all;
           for (const std::string& e : events) all += e + "\n";
           return all;
         }();

  client->desktop.askAnswers = {true};
  ConnectCommand(client->context);
  ASSERT_TRUE(client->TickUntil([&] { return client->Connected(); }));
  EXPECT_TRUE(client->TickUntilWelcomed());
  ASSERT_EQ(client->context.options.tlsTrustedFingerprints.size(), 1u);
  EXPECT_EQ(client->context.options.tlsTrustedFingerprints[0].fingerprint,
            pki_->pki.Fingerprint(pki_->pki.Expired()));
  // The same certificate is taken without asking from now on.
  auto again = TlsClient("careful2", *guarded_);
  again->context.options = client->context.options;
  again->Start();
  EXPECT_TRUE(again->TickUntil([&] { return again->Connected(); }));
}

TEST_F(NgircdTlsTest, ANickInUseAtRegistrationTakesTheNext) {
  RawClient first(good_->Port());
  ASSERT_TRUE(first.Register("taken"));
  auto client = TlsClient("taken", *good_);
  client->Start();
  ASSERT_TRUE(client->TickUntilWelcomed());
  EXPECT_TRUE(client->Shows("", "[CLIENT] Nickname taken is already in use, trying taken_"));
  EXPECT_EQ(client->context.settings.ownNick, "taken_");
  EXPECT_EQ(client->desktop.frameTitle, "Zelko Client for Windows (taken_)");
  EXPECT_EQ(SettingsToSave(client->context).ownNick, "taken") << "the person's nick stays saved";
}

TEST_F(NgircdTlsTest, AServerPasswordIsSentAndARefusalIsTold) {
  CoreClient right("rightpass", guarded_->Port());
  right.context.options.serverPassword = "letmein";
  right.Start();
  EXPECT_TRUE(right.TickUntilWelcomed());
  EXPECT_EQ(right.Sent()[1], "PASS letmein\r\n");

  // ngircd says so in its ERROR line (servers that answer 464 get a line
  // of the client's own), and closes.
  CoreClient wrong("wrongpass", guarded_->Port());
  wrong.context.options.serverPassword = "nope";
  wrong.Start();
  EXPECT_TRUE(wrong.TickUntilShown("", "Bad password"));
  EXPECT_TRUE(wrong.TickUntil([&] { return !wrong.Connected(); }));
  EXPECT_TRUE(wrong.Shows("", "[CLIENT] Connection to server lost"));
  for (const std::string& line : wrong.Server()->Lines()) {
    EXPECT_EQ(line.find("nope"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace zelko
