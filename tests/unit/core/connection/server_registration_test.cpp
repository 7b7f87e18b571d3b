// Registration in the client: TLS targets and the servers' TLS policies,
// trusting a refused certificate, tags taken off with their time kept for
// the windows, multi-prefix names, SASL settings and the nick the person
// must choose.
#include "core/connection/server_registration.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "core/session.h"
#include "core/settings/config_file.h"
#include "core/settings/settings_file.h"
#include "tests/support/recording_core.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono;

const std::string kFingerprint(64, 'c');

class ServerRegistrationTest : public ::testing::Test {
 protected:
  ServerRegistrationTest() { client.context.dataDirectory = dir.path; }
  const ConnectRequest& Request(std::size_t i = 0) const {
    return client.connector.Requests().at(i);
  }
  bool ServerShows(std::string_view text) const {
    const std::vector<std::string>& lines = client.desktop.ServerWindow()->Lines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  std::int64_t UtcSeconds() const { return client.clock.UtcNow().time_since_epoch().count(); }

  TempDir dir;
  RecordingCore client;
};

TEST_F(ServerRegistrationTest, ThePortTextOrAStoredPolicyAsksForTls) {
  struct Case {
    std::string portText;
    std::vector<StsPolicy> policies;  // expiry relative to now
    std::uint16_t port;
    bool tls;
    bool told;  // the server window says the policy is followed
  };
  const Case cases[] = {
      {"6667", {}, 6667, false, false},
      {"+6697", {}, 6697, true, false},
      {" +6697", {}, 6697, true, false},
      {"6667", {{"irc.test", 6697, 100}}, 6697, true, true},
      {"6667", {{"irc.test", 6697, -1}}, 6667, false, false},     // expired
      {"6667", {{"other.test", 6697, 100}}, 6667, false, false},  // another host's
      {"+7000", {{"irc.test", 6697, 100}}, 7000, true, false},    // TLS as asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.portText + " " + std::to_string(c.policies.size()));
    RecordingCore fresh;
    fresh.context.settings.portText = c.portText;
    for (StsPolicy p : c.policies) {
      p.expiry += fresh.clock.UtcNow().time_since_epoch().count();
      fresh.context.options.stsPolicies.push_back(p);
    }
    fresh.Start();
    const ConnectRequest& r = fresh.connector.Requests().at(0);
    EXPECT_EQ(r.port, c.port);
    EXPECT_EQ(r.tls, c.tls);
    const std::vector<std::string>& lines = fresh.desktop.ServerWindow()->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[CLIENT] irc.test asks to be reached over TLS: connecting on port 6697"),
              c.told ? 1 : 0);
  }
}

// Every spelling of a host that reaches the same server keys the same policy
// and the same trusted certificates; a different server keys neither.
TEST(HostKeyTest, EverySpellingOfAHostFindsItsPolicyAndCertificates) {
  struct Case {
    std::string_view host;
    std::string_view key;
  };
  const Case cases[] = {
      {"localhost", "localhost"},
      {"LOCALHOST", "localhost"},
      {"localhost.", "localhost"},
      {"LocalHost.", "localhost"},
      {"irc.Example.ORG.", "irc.example.org"},
      {"127.0.0.1", "127.0.0.1"},
      {"127.1", "127.0.0.1"},
      {"127.0.0.01", "127.0.0.1"},
      {"127.0.0.010", "127.0.0.8"},  // octal, as the resolver reads it
      {"0x7f.1", "127.0.0.1"},
      {"2130706433", "127.0.0.1"},
      {"::ffff:127.0.0.1", "127.0.0.1"},
      {"::1", "::1"},
      {"0:0:0:0:0:0:0:1", "::1"},
      {"2001:DB8:0::1", "2001:db8::1"},
      {"127.0.0.1 x", "127.0.0.1 x"},  // not an address: kept as written
      {"1.2.3.4.5", "1.2.3.4.5"},
      {".", "."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HostKey(c.host), c.key) << c.host;

  const std::chrono::sys_seconds now{std::chrono::seconds(1000)};
  for (const Case& c : cases) {
    if (c.host.empty()) continue;
    SCOPED_TRACE(std::string(c.host));
    // Kept under one spelling, found under every other one of the same key.
    Options kept = DefaultOptions();
    ASSERT_TRUE(KeepStsPolicy(kept, c.host, 6697, 300, now));
    TrustCertificate(kept, c.host, kFingerprint);
    for (const Case& other : cases) {
      if (other.host.empty()) continue;
      const bool same = other.key == c.key;
      EXPECT_EQ(FindStsPolicy(kept, other.host, now) != nullptr, same) << other.host;
      EXPECT_EQ(TrustedFingerprints(kept, other.host).size(), same ? 1u : 0u) << other.host;
      Options again = kept;
      EXPECT_EQ(KeepStsPolicy(again, other.host, 6697, 300, now), !same) << other.host;
    }
  }
}

// A policy in ZELKO.CFG written under another spelling than the settings' host
// is followed all the same.
TEST(HostKeyTest, ASettingsHostSpelledAnotherWayKeepsToThePolicy) {
  for (const std::string_view host : {"localhost.", "LOCALHOST", "127.1", "127.0.0.01"}) {
    SCOPED_TRACE(std::string(host));
    RecordingCore client;
    client.context.settings.serverHost = std::string(host);
    client.context.settings.portText = "6667";
    const std::int64_t expiry = client.clock.UtcNow().time_since_epoch().count() + 100;
    const std::string policyHost = host.starts_with("127") ? "127.0.0.1" : "localhost";
    const ConfigContent read =
        ParseConfigText("sts_policy = " + policyHost + " 6697 " + std::to_string(expiry) + "\n");
    ASSERT_TRUE(read.reports.empty());
    client.context.options = read.options;
    client.Start();
    const ConnectRequest& r = client.connector.Requests().at(0);
    EXPECT_EQ(r.port, 6697);
    EXPECT_TRUE(r.tls);
    EXPECT_EQ(r.host, host);  // the connection itself goes where the settings say
  }
}

TEST_F(ServerRegistrationTest, APolicySeenInPlainTextUpgradesAtOnceAndIsNotKept) {
  client.Start();
  client.ClearSent();
  client.Receive(":irc.test CAP * LS :multi-prefix sts=port=6697,duration=300");
  ASSERT_EQ(client.connector.Requests().size(), 2u);
  EXPECT_EQ(Request(1).port, 6697);
  EXPECT_TRUE(Request(1).tls);
  EXPECT_TRUE(Request(1).trustedFingerprints.empty());
  // Nothing more went on the plain connection: the new one registers.
  EXPECT_EQ(client.sent,
            (std::vector<std::string>{"CAP LS 302\r\n", "NICK me\r\n", "USER me . . :Me\r\n"}));
  EXPECT_TRUE(
      ServerShows("[CLIENT] The server asks for a secure connection: reconnecting with "
                  "TLS on port 6697"));
  EXPECT_TRUE(client.context.options.stsPolicies.empty());
  EXPECT_TRUE(client.context.session.connected);
}

// The secure attempt a plain server asked for fails: the person's next
// Connect, and every retry, goes over TLS to that port, never to the plain
// one; one box tells the failure. Another host is not affected.
TEST_F(ServerRegistrationTest, AFailedUpgradeNeverFallsBackToPlainText) {
  client.Start();
  client.connector.Failures().push_back({ConnectError::CannotConnect, "connection refused"});
  client.Receive(":irc.test CAP * LS :sts=port=6697");
  ASSERT_EQ(client.connector.Requests().size(), 2u);
  EXPECT_FALSE(client.context.session.connected);
  EXPECT_TRUE(
      ServerShows("[CLIENT] irc.test asked for TLS: from now on it is reached over "
                  "TLS on port 6697 only, never in plain text"));
  EXPECT_EQ(client.desktop.boxes.size(), 1u);
  ConnectCommand(client.context);
  ASSERT_EQ(client.connector.Requests().size(), 3u);
  EXPECT_EQ(Request(2).port, 6697);
  EXPECT_TRUE(Request(2).tls);
  EXPECT_TRUE(Request(2).trustedFingerprints.empty());      // demanded: no exceptions by hand
  EXPECT_TRUE(client.context.options.stsPolicies.empty());  // kept only once TLS works

  client.context.session.connected = false;
  client.context.settings.serverHost = "other.test";
  ConnectCommand(client.context);
  ASSERT_EQ(client.connector.Requests().size(), 4u);
  EXPECT_EQ(Request(3).port, 6667);
  EXPECT_FALSE(Request(3).tls);
}

TEST_F(ServerRegistrationTest, APolicySeenOverTlsIsKeptAndDropped) {
  client.context.settings.portText = "+6697";
  client.Start();
  client.Receive(":irc.test CAP * LS :sts=port=6697,duration=300");
  ASSERT_EQ(client.context.options.stsPolicies.size(), 1u);
  EXPECT_EQ(client.context.options.stsPolicies[0],
            (StsPolicy{"irc.test", 6697, UtcSeconds() + 300, 300}));
  EXPECT_EQ(ReadBytes(dir.File("ZELKO.CFG")),
            "sts_policy = irc.test 6697 " + std::to_string(UtcSeconds() + 300) + " 300\n");
  // A later connection drops it when the server says so.
  client.context.session.connected = false;
  ConnectCommand(client.context);
  client.Receive(":irc.test CAP * LS :sts=duration=0");
  EXPECT_TRUE(client.context.options.stsPolicies.empty());
  EXPECT_EQ(ReadBytes(dir.File("ZELKO.CFG")), "");
}

TEST_F(ServerRegistrationTest, ARefusedCertificateMayBeTrustedForItsHost) {
  client.context.settings.portText = "+6697";
  ConnectFailure refused{ConnectError::CertificateRefused,
                         "the certificate has expired (on 2020-02-01)"};
  refused.certificate = CertificateProblem::Expired;
  refused.fingerprint = kFingerprint;
  client.connector.Failures().push_back(refused);
  client.desktop.askAnswers = {true};
  client.Start();
  ASSERT_EQ(client.connector.Requests().size(), 2u);
  EXPECT_TRUE(Request(0).trustedFingerprints.empty());
  EXPECT_EQ(Request(1).trustedFingerprints, std::vector<std::string>{kFingerprint});
  EXPECT_TRUE(client.context.session.connected);
  EXPECT_TRUE(client.desktop.boxes.empty());
  const std::string shown =
      "CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:CC:"
      "CC:CC:CC:CC:CC:CC:CC:CC";
  EXPECT_TRUE(ServerShows("[CLIENT] The certificate " + shown + " is trusted for irc.test"));
  EXPECT_EQ(ReadBytes(dir.File("ZELKO.CFG")),
            "tls_trusted_fingerprint = irc.test " + kFingerprint + "\n");
  const auto ask = std::find_if(client.desktop.Events().begin(), client.desktop.Events().end(),
                                [](const std::string& e) { return e.starts_with("ask "); });
  ASSERT_NE(ask, client.desktop.Events().end());
  EXPECT_NE(ask->find("the certificate has expired (on 2020-02-01)"), std::string::npos) << *ask;
  EXPECT_NE(ask->find(shown), std::string::npos) << *ask;
  EXPECT_NE(ask->find("-> &Trust this certificate"), std::string::npos) << *ask;

  // Declined: no second attempt, a line, and no further box.
  RecordingCore declining;
  declining.context.settings.portText = "+6697";
  declining.connector.Failures().push_back(refused);
  declining.Start();
  EXPECT_EQ(declining.connector.Requests().size(), 1u);
  EXPECT_TRUE(declining.desktop.boxes.empty());
  EXPECT_EQ(declining.context.lastFailure.error, ConnectError::CertificateRefused);
  const std::vector<std::string>& lines = declining.desktop.ServerWindow()->Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "[CLIENT] Cannot connect to irc.test port 6697 (TLS): the certificate has "
                      "expired (on 2020-02-01)"),
            lines.end());
}

// A certificate trusted before still holds; a new one is never trusted.
TEST_F(ServerRegistrationTest, AServerThatDemandsTlsIsNeverTrustedByHand) {
  client.context.options.stsPolicies.push_back({"irc.test", 6697, UtcSeconds() + 100});
  client.context.options.tlsTrustedFingerprints.push_back({"irc.test", kFingerprint});
  ConnectFailure refused{ConnectError::CertificateRefused, "the certificate is self-signed"};
  refused.fingerprint = std::string(64, 'd');
  client.connector.Failures().push_back(refused);
  client.desktop.askAnswers = {true};
  client.Start();
  EXPECT_EQ(Request(0).trustedFingerprints, std::vector<std::string>{kFingerprint});
  EXPECT_EQ(client.connector.Requests().size(), 1u);
  ASSERT_EQ(client.desktop.boxes.size(), 1u);
  EXPECT_NE(client.desktop.boxes[0].find("The server demands TLS"), std::string::npos);
  EXPECT_NE(client.desktop.boxes[0].find("SHA-256 fingerprint:\nDD:DD"), std::string::npos);
  EXPECT_EQ(client.desktop.askAnswers.size(), 1u);  // never asked
}

// The person trusted the host's certificate before the host sent its
// policy: the secure connection the policy moves to still trusts it.
TEST_F(ServerRegistrationTest, ACertificateTrustedBeforeThePolicyHoldsAfterTheUpgrade) {
  client.context.options.tlsTrustedFingerprints.push_back({"irc.test", kFingerprint});
  client.Start();
  client.Receive(":irc.test CAP * LS :sts=port=6697,duration=300");
  ASSERT_EQ(client.connector.Requests().size(), 2u);
  EXPECT_TRUE(Request(1).tls);
  EXPECT_EQ(Request(1).trustedFingerprints, std::vector<std::string>{kFingerprint});
}

// The end of a secure connection renews the policy it kept: now plus its
// duration, on the next and every later end. A policy kept without a
// duration (an older ZELKO.CFG) still reads and is left as it is.
TEST_F(ServerRegistrationTest, APolicyRunsItsDurationAgainWhenAConnectionEnds) {
  client.context.settings.portText = "+6697";
  WriteBytes(dir.File("ZELKO.CFG"), "sts_policy = old.test 6697 1900000000\n");
  ReadConfigFile(client.context);
  ASSERT_EQ(client.context.options.stsPolicies.size(), 1u);
  EXPECT_EQ(client.context.options.stsPolicies[0], (StsPolicy{"old.test", 6697, 1900000000, 0}));
  client.Start();
  client.Receive(":irc.test CAP * LS :sts=port=6697,duration=300");
  const std::string old = "sts_policy = old.test 6697 1900000000\n";
  for (const int hours : {2, 5}) {
    client.clock.Advance(std::chrono::hours(hours));
    const std::int64_t ended = UtcSeconds();
    client.connector.ServerCloses();
    client.TickUntilHandled();
    ASSERT_FALSE(client.context.session.connected);
    EXPECT_EQ(ReadBytes(dir.File("ZELKO.CFG")),
              old + "sts_policy = irc.test 6697 " + std::to_string(ended + 300) + " 300\n");
    ConnectCommand(client.context);
  }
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

TEST_F(ServerRegistrationTest, TagsAreTakenOffAndTheTimeGoesWithItsLineOnly) {
  client.Start();
  client.Receive(":irc.test 001 me :Welcome");
  client.Receive(":me!me@h JOIN :#c");
  TimeTap tap(client.context);
  RecordingView* channel = client.desktop.Window("#c");
  ASSERT_NE(channel, nullptr);
  channel->outputTap = &tap;
  const std::string longTags = "+x=" + std::string(8000, 'v');
  client.Receive("@time=2011-10-19T16:40:51.620Z;+draft/msgid=a\\sb :bob!b@h PRIVMSG #c :hello");
  client.Receive(":bob!b@h PRIVMSG #c :untimed");
  client.Receive("@" + longTags + ";time=bogus :bob!b@h PRIVMSG #c :" + std::string(300, 'w'));
  client.Receive("@+typing=active :bob!b@h TAGMSG #c");
  ASSERT_EQ(tap.seen.size(), 3u);
  EXPECT_EQ(tap.seen[0].first, "<bob> hello");
  EXPECT_EQ(tap.seen[0].second,
            ServerTime(sys_days{2011y / October / 19} + 16h + 40min + 51s + 620ms));
  EXPECT_EQ(tap.seen[1].second, std::nullopt);
  // A tag section of 8,000 bytes leaves the line its whole room.
  EXPECT_EQ(tap.seen[2].first.rfind("<bob> www", 0), 0u);
  EXPECT_EQ(tap.seen[2].second, std::nullopt);
  EXPECT_EQ(client.context.lineTime, std::nullopt);
  // TAGMSG shows nothing anywhere.
  for (const std::string& line : client.desktop.ServerWindow()->Lines()) {
    EXPECT_EQ(line.find("TAGMSG"), std::string::npos) << line;
  }
}

TEST_F(ServerRegistrationTest, MultiPrefixNamesKeepTheListAsWithout) {
  client.Start();
  client.Receive(":irc.test CAP * LS :multi-prefix");
  client.Receive(":irc.test CAP me ACK :multi-prefix");
  client.Receive(":irc.test 001 me :Welcome");
  client.Receive(":me!me@h JOIN :#c");
  client.Receive(":irc.test 353 me = #c :@+bob +carol dave ~@+erin me");
  client.Receive(":irc.test 366 me #c :End of /NAMES list.");
  EXPECT_EQ(client.desktop.Window("#c")->Names(),
            (std::vector<std::string>{"@bob ", "carol ", "dave ", "me", "~erin "}));
  EXPECT_EQ(HighestPrefixOnly("@+bob"), "@bob");
  EXPECT_EQ(HighestPrefixOnly("+bob"), "+bob");
  EXPECT_EQ(HighestPrefixOnly("bob"), "bob");
  EXPECT_EQ(HighestPrefixOnly("@+"), "@");
}

TEST_F(ServerRegistrationTest, SaslSettingsAndPasswordReachTheServer) {
  client.context.options.serverPassword = "letmein";
  client.context.options.saslMechanism = SaslMechanism::Plain;
  client.context.options.saslAccount = "me";
  client.Start();
  EXPECT_EQ(client.sent.at(1), "PASS letmein\r\n");
  // PLAIN without a password does not try.
  EXPECT_TRUE(
      ServerShows("[CLIENT] SASL PLAIN needs an account and a password (Options, "
                  "Connection); registering without the account"));
  client.ClearSent();
  client.Receive(":irc.test CAP * LS :sasl");
  EXPECT_EQ(client.sent, std::vector<std::string>{"CAP END\r\n"});
}

// The key is read at each connection: one that cannot serve is said, and
// the client registers without the account; a good one left open to other
// users is closed to them and signs the server's challenge.
TEST_F(ServerRegistrationTest, TheEcdsaKeyIsReadAtConnectAndAProblemIsSaid) {
  client.context.options.saslMechanism = SaslMechanism::EcdsaNist256pChallenge;
  client.context.options.saslAccount = "me";
  client.context.options.saslEcdsaKey = "me.pem";
  client.Start();
  EXPECT_TRUE(
      ServerShows("[CLIENT] Cannot use the SASL key me.pem: the file does not exist; "
                  "registering without the account"));
  client.ClearSent();
  client.Receive(":irc.test CAP * LS :sasl=ECDSA-NIST256P-CHALLENGE");
  EXPECT_EQ(client.sent, std::vector<std::string>{"CAP END\r\n"});

  const std::string made = "openssl ecparam -name prime256v1 -genkey -noout -out " +
                           dir.File("me.pem") + " 2>/dev/null";
  ASSERT_EQ(std::system(made.c_str()), 0);
  ::chmod(dir.File("me.pem").c_str(), 0644);
  client.context.session.connected = false;
  ConnectCommand(client.context);
  EXPECT_TRUE(
      ServerShows("[CLIENT] The SASL key me.pem was open to other users: now readable by you "
                  "only (0600)"));
  struct stat info {};
  ASSERT_EQ(::stat(dir.File("me.pem").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  client.Receive(":irc.test CAP * LS :sasl=ECDSA-NIST256P-CHALLENGE");
  client.Receive(":irc.test CAP me ACK :sasl");
  client.ClearSent();
  client.Receive("AUTHENTICATE +");
  EXPECT_EQ(client.sent, std::vector<std::string>{"AUTHENTICATE bWU=\r\n"});
  client.ClearSent();
  client.Receive("AUTHENTICATE " + std::string(43, 'A') + "=");
  ASSERT_EQ(client.sent.size(), 1u);
  EXPECT_TRUE(client.sent[0].starts_with("AUTHENTICATE M")) << client.sent[0];  // DER: 0x30
}

// ZELKO.CFG takes a server password of 1,024 bytes, but a PASS line carries
// 504: a longer one would reach the server cut, so it is not sent.
TEST_F(ServerRegistrationTest, AServerPasswordTooLongForPassIsSaidNotCut) {
  for (const std::size_t size : {504u, 505u, 1024u}) {
    SCOPED_TRACE(size);
    RecordingCore fresh;
    fresh.context.options.serverPassword = std::string(size, 'p');
    fresh.Start();
    const bool fits = size <= 504;
    EXPECT_EQ(fresh.sent.at(1), fits ? "PASS " + std::string(size, 'p') + "\r\n" : "NICK me\r\n");
    const std::vector<std::string>& lines = fresh.desktop.ServerWindow()->Lines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(),
                        "[CLIENT] The server password is longer than a PASS line carries (504 "
                        "bytes): registering without it") != lines.end(),
              !fits);
  }
}

TEST_F(ServerRegistrationTest, ANickTheServerRefusesIsAskedForWithThePersonalDataDialog) {
  client.Start();
  client.Receive(":irc.test 432 * me :Erroneous Nickname");
  client.Tick();
  const std::vector<std::string>& events = client.desktop.Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "dialog PERSONALDLG"), events.end());
  EXPECT_TRUE(ServerShows("[CLIENT] The server does not accept the nickname me: choose another"));
  EXPECT_TRUE(ServerShows(
      "[CLIENT] Not registered yet: choose a nick with Personal data, or type /nick NICK"));
  // A nick in use before the welcome is recovered; the title follows the
  // server's choice.
  client.ClearSent();
  client.Receive(":irc.test 433 * me :Nickname is already in use");
  EXPECT_EQ(client.sent, std::vector<std::string>{"NICK me_\r\n"});
  client.Receive(":irc.test 001 me_ :Welcome");
  EXPECT_EQ(client.context.settings.ownNick, "me_");
  EXPECT_EQ(client.desktop.frameTitle, "Zelko Client for Windows (me_)");
}

TEST_F(ServerRegistrationTest, TheSavedNickIsThePersonsNotARecoveredOne) {
  struct Case {
    // "dialog NICK": the personal-data dialog's OK; "reconnect": the
    // connection lost and made again.
    std::vector<std::string> lines;
    std::string saved;
  };
  const Case cases[] = {
      {{":irc.test 001 me :Welcome"}, "me"},
      {{":irc.test 433 * me :In use", ":irc.test 001 me_ :Welcome"}, "me"},
      {{":irc.test 433 * me :In use", ":irc.test 001 me_ :Welcome", ":me_!u@h NICK :bob"}, "bob"},
      {{":irc.test 432 * me :Erroneous", "dialog bob", ":irc.test 001 bob :Welcome"}, "bob"},
      {{":irc.test 432 * me :Erroneous", "dialog bob", ":irc.test 433 * bob :In use",
        ":irc.test 001 bob_ :Welcome"},
       "bob"},
      // The next connection asks for the chosen nick first.
      {{":irc.test 433 * me :In use", ":irc.test 001 me_ :Welcome", "reconnect",
        ":irc.test 433 * me :In use", ":irc.test 001 me_ :Welcome"},
       "me"},
  };
  for (const Case& c : cases) {
    TempDir folder;
    RecordingCore core;
    core.context.dataDirectory = folder.path;
    core.Start();
    for (const std::string& line : c.lines) {
      if (line.starts_with("dialog ")) {
        AcceptPersonalDialog(core.context, line.substr(7), "Me", "me");
      } else if (line == "reconnect") {
        core.connector.ServerCloses();
        core.TickUntilHandled();
        core.ClearSent();
        ConnectCommand(core.context);
        EXPECT_EQ(core.sent.at(1), "NICK me\r\n");
      } else {
        core.Receive(line);
      }
    }
    ASSERT_TRUE(WriteSettingsFile(core.context));
    const auto saved = DecodeSettingsRecord(ReadBytes(folder.File("ZELKO.INI")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ownNick, c.saved) << c.lines.back();
  }
}

}  // namespace
}  // namespace zelko
