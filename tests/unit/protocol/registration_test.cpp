#include "protocol/registration.h"

#include <gtest/gtest.h>

#include "protocol/base64.h"
#include "protocol/capabilities.h"
#include "protocol/nick_recovery.h"
#include "protocol/sasl.h"
#include "tests/support/recording_sender.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

// A transcript: "< LINE" the server sends it, "wait N" N seconds pass and the
// client ticks; the rest are what the client did, in order: "> LINE" sent,
// "= TEXT" shown, "~ interpreted" the line went on to the interpreter,
// "! upgrade PORT", "! sts SECONDS", "! choose nick".
struct Case {
  std::string name;
  RegistrationConfig config;
  std::vector<std::string> transcript;
};

RegistrationConfig Alice() {
  RegistrationConfig c;
  c.nick = "alice";
  c.loginName = "al";
  c.realName = "Alice A";
  return c;
}

RegistrationConfig WithSasl(SaslMechanismName m, std::string account = "alice",
                            std::string password = "pw") {
  RegistrationConfig c = Alice();
  c.sasl = m;
  c.account = std::move(account);
  c.password = std::move(password);
  return c;
}

std::vector<std::string> Run(const Case& c) {
  RecordingSender sender;
  Registration registration;
  Registration::TimePoint now{};
  std::vector<std::string> out;
  // What the person reads and what the caller must do come before the lines
  // sent, as a reader of the transcript would tell it.
  const auto flush = [&](const RegistrationResult* r) {
    if (r) {
      for (const std::string& text : r->shown) out.push_back("= " + text);
      if (r->upgradePort) out.push_back("! upgrade " + std::to_string(*r->upgradePort));
      if (r->stsDuration) out.push_back("! sts " + std::to_string(*r->stsDuration));
      if (r->chooseNick) out.push_back("! choose nick");
    }
    for (const RecordingSender::Sent& s : sender.sent) {
      out.push_back("> " + s.text);
      EXPECT_EQ(s.kind, SendKind::Registration) << s.text;
    }
    sender.Clear();
  };
  registration.Begin(c.config, sender, now);
  flush(nullptr);
  for (const std::string& step : c.transcript) {
    if (step.starts_with("< ")) {
      out.push_back(step);
      const std::string line = step.substr(2);
      const RegistrationResult r = registration.Handle(ParseIrcLine(line), sender, now);
      if (!r.consumed) out.push_back("~ interpreted");
      flush(&r);
    } else if (step.starts_with("wait ")) {
      out.push_back(step);
      now += std::chrono::seconds(std::stoi(step.substr(5)));
      const RegistrationResult r = registration.Tick(sender, now);
      flush(&r);
    }
  }
  return out;
}

const std::vector<std::string> kStart = {"> CAP LS 302", "> NICK alice", "> USER al . . :Alice A"};

std::vector<std::string> Started(std::vector<std::string> rest) {
  std::vector<std::string> all = kStart;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c), c.transcript);
  }
}

TEST(RegistrationTest, Negotiation) {
  Check({
      {"a server without CAP registers at once", Alice(),
       Started({"< :old.server 001 alice :Welcome", "~ interpreted"})},
      {"421 for CAP ends the negotiation silently", Alice(),
       Started({"< :srv 421 * CAP :Unknown command", "wait 20", "< :srv 001 alice :Hi",
                "~ interpreted"})},
      {"what is offered of the wanted is requested, in one line; the rest is ignored", Alice(),
       Started({"< :srv CAP * LS * :away-notify multi-prefix echo-message chghost ",
                "< :srv CAP * LS :server-time message-tags cap-notify extended-join account-notify "
                "draft/example",
                "> CAP REQ :multi-prefix server-time message-tags cap-notify away-notify "
                "account-notify extended-join chghost echo-message",
                "< :srv CAP * ACK :multi-prefix server-time message-tags cap-notify away-notify "
                "account-notify extended-join chghost echo-message",
                "> CAP END", "< :srv 001 alice :Hi", "~ interpreted"})},
      {"every capability the client follows is asked for", Alice(),
       Started({"< :srv CAP * LS :batch setname chathistory account-tag userhost-in-names "
                "labeled-response invite-notify draft/chathistory",
                "> CAP REQ :account-tag setname userhost-in-names invite-notify labeled-response "
                "batch chathistory"})},
      {"the draft history is asked for when it alone is offered", Alice(),
       Started({"< :srv CAP * LS :draft/chathistory", "> CAP REQ :draft/chathistory"})},
      {"nothing wanted ends at once", Alice(),
       Started({"< :srv CAP * LS :draft/example", "> CAP END"})},
      {"a refused request is asked again cap by cap, once", Alice(),
       Started({"< :srv CAP * LS :multi-prefix server-time", "> CAP REQ :multi-prefix server-time",
                "< :srv CAP * NAK :multi-prefix server-time", "> CAP REQ :multi-prefix",
                "> CAP REQ :server-time", "< :srv CAP * ACK :multi-prefix",
                "< :srv CAP * NAK :server-time", "> CAP END"})},
      {"a NAK naming a cap many times asks again once per cap", Alice(),
       Started({"< :srv CAP * LS :multi-prefix server-time", "> CAP REQ :multi-prefix server-time",
                "< :srv CAP * NAK :server-time server-time multi-prefix server-time",
                "> CAP REQ :server-time", "> CAP REQ :multi-prefix"})},
      {"a listing that never ends stops after 100 lines", Alice(),
       [] {
         std::vector<std::string> t = kStart;
         for (int i = 0; i < 99; ++i) t.push_back("< :srv CAP * LS * :x" + std::to_string(i));
         t.push_back("< :srv CAP * LS * :multi-prefix");
         t.push_back("> CAP REQ :multi-prefix");
         t.push_back("< :srv CAP * LS * :server-time");  // no longer listening
         return t;
       }()},
      {"a server that stops answering is left after 15 s", Alice(),
       Started({"< :srv CAP * LS * :multi-prefix", "wait 14", "wait 1",
                "= [CLIENT] The server did not finish negotiating capabilities within 15 seconds; "
                "registering without them",
                "> CAP END", "wait 30"})},
      {"no CAP reply at all: CAP END after 15 s, without a word", Alice(),
       Started({"wait 15", "> CAP END"})},
      {"NEW asks for what is wanted, DEL takes it away, after the welcome", Alice(),
       Started({"< :srv CAP * LS :cap-notify", "> CAP REQ :cap-notify",
                "< :srv CAP alice ACK :cap-notify", "> CAP END", "< :srv 001 alice :Hi",
                "~ interpreted", "< :srv CAP alice NEW :server-time draft/example",
                "> CAP REQ :server-time", "< :srv CAP alice ACK :server-time",
                "< :srv CAP alice DEL :server-time", "< :a!b@c TAGMSG #x",
                "< :srv CAP alice NEW :chathistory", "> CAP REQ :chathistory",
                "< :srv CAP alice ACK :chathistory", "< :srv CAP alice NEW :draft/chathistory"})},
      {"a malformed CAP line changes nothing", Alice(),
       Started({"< :srv CAP", "< :srv CAP * ACK", "< :srv CAP * LS :", "> CAP END",
                "< CAP * NAK :sasl"})},
  });
}

TEST(RegistrationTest, RequestListsFitTheirLimit) {
  const std::vector<std::string> names = {"aaa", "bb", "cccc", "d", "eeeeeeeeee"};
  const struct {
    std::size_t limit;
    std::vector<std::string> lists;
  } cases[] = {
      {100, {"aaa bb cccc d eeeeeeeeee"}},
      {6, {"aaa bb", "cccc d", "eeeeeeeeee"}},
      {5, {"aaa", "bb", "cccc", "d", "eeeeeeeeee"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestLists(names, c.limit), c.lists) << c.limit;
  EXPECT_TRUE(RequestLists({}, 10).empty());
}

TEST(RegistrationTest, EnabledCapabilitiesFollowAckAndDel) {
  RecordingSender sender;
  Registration r;
  r.Begin(Alice(), sender, {});
  for (const char* line : {":s CAP * LS :multi-prefix server-time", ":s CAP * ACK :multi-prefix",
                           ":s CAP * ACK :bogus"}) {
    r.Handle(ParseIrcLine(line), sender, {});
  }
  EXPECT_TRUE(r.Enabled("multi-prefix"));
  EXPECT_FALSE(r.Enabled("bogus"));  // never requested
  r.Handle(ParseIrcLine(":s CAP * ACK :-multi-prefix"), sender, {});
  EXPECT_FALSE(r.Enabled("multi-prefix"));
}

TEST(RegistrationTest, Sasl) {
  const std::string plain = Base64Encode(std::string("alice\0alice\0pw", 14));
  Check({
      {"PLAIN succeeds: one line for 900 and 903", WithSasl(SaslMechanismName::Plain),
       Started({"< :srv CAP * LS :sasl=PLAIN,EXTERNAL multi-prefix", "> CAP REQ :multi-prefix sasl",
                "< :srv CAP * ACK :multi-prefix sasl", "> AUTHENTICATE PLAIN", "< AUTHENTICATE +",
                "> AUTHENTICATE " + plain,
                "< :srv 900 alice alice!al@h alice :You are now logged in as alice",
                "< :srv 903 alice :SASL authentication successful",
                "= [CLIENT] SASL login succeeded: logged in as alice", "> CAP END"})},
      {"EXTERNAL sends an empty payload", WithSasl(SaslMechanismName::External, "", ""),
       Started({"< :srv CAP * LS :sasl", "> CAP REQ :sasl", "< :srv CAP * ACK :sasl",
                "> AUTHENTICATE EXTERNAL", "< AUTHENTICATE +", "> AUTHENTICATE +",
                "< :srv 903 alice :ok", "= [CLIENT] SASL login succeeded", "> CAP END"})},
      {"a wrong password: words, and registration goes on, never retried",
       WithSasl(SaslMechanismName::Plain),
       Started({"< :srv CAP * LS :sasl", "> CAP REQ :sasl", "< :srv CAP * ACK :sasl",
                "> AUTHENTICATE PLAIN", "< AUTHENTICATE +", "> AUTHENTICATE " + plain,
                "< :srv 904 alice :SASL authentication failed",
                "= [CLIENT] SASL login failed: the server did not accept the account name or "
                "password; registering without the account",
                "> CAP END", "< :srv 904 alice :again",
                "= [CLIENT] SASL login failed: the server did not accept the account name or "
                "password"})},
      {"services down: no answer in 15 s aborts", WithSasl(SaslMechanismName::Plain),
       Started({"< :srv CAP * LS :sasl", "> CAP REQ :sasl", "< :srv CAP * ACK :sasl",
                "> AUTHENTICATE PLAIN", "wait 15",
                "= [CLIENT] SASL login abandoned: no answer from the server within 15 seconds; "
                "registering without the account",
                "> AUTHENTICATE *", "> CAP END", "< :srv 906 alice :aborted"})},
      {"the mechanism is not offered", WithSasl(SaslMechanismName::External),
       Started({"< :srv CAP * LS :sasl=PLAIN",
                "= [CLIENT] The server does not offer SASL EXTERNAL (only PLAIN); registering "
                "without the account",
                "> CAP END"})},
      {"no SASL offered at all", WithSasl(SaslMechanismName::Plain),
       Started({"< :srv CAP * LS :multi-prefix",
                "= [CLIENT] The server offers no SASL login; registering without the account",
                "> CAP REQ :multi-prefix"})},
      {"sasl refused", WithSasl(SaslMechanismName::Plain),
       Started({"< :srv CAP * LS :sasl", "> CAP REQ :sasl", "< :srv CAP * NAK :sasl",
                "= [CLIENT] The server refused SASL; registering without the account",
                "> CAP END"})},
      {"AUTHENTICATE out of order is ignored with one line", WithSasl(SaslMechanismName::Plain),
       Started({"< AUTHENTICATE +",
                "= [CLIENT] Ignored an AUTHENTICATE line the client did not ask for",
                "< AUTHENTICATE +", "< :srv CAP * LS :sasl", "> CAP REQ :sasl",
                "< :srv CAP * ACK :sasl", "> AUTHENTICATE PLAIN", "< AUTHENTICATE Zm9v",
                "= [CLIENT] SASL login abandoned: the server sent a challenge the client cannot "
                "answer; registering without the account",
                "> AUTHENTICATE *", "> CAP END", "< :srv 906 alice :aborted",
                "< :srv 903 alice :late"})},
      {"a 908 lists the mechanisms; a 902 refuses", WithSasl(SaslMechanismName::Plain),
       Started({"< :srv CAP * LS :sasl", "> CAP REQ :sasl", "< :srv CAP * ACK :sasl",
                "> AUTHENTICATE PLAIN", "< :srv 908 alice EXTERNAL :are available",
                "= [CLIENT] The server offers the SASL mechanisms EXTERNAL",
                "< :srv 902 alice :You must use a nick assigned to you",
                "= [CLIENT] SASL login refused: the account is locked or held by another nick "
                "(You must use a nick assigned to you); registering without the account",
                "> CAP END"})},
      {"the server withdraws sasl during the exchange", WithSasl(SaslMechanismName::Plain),
       Started({"< :srv CAP * LS :sasl cap-notify", "> CAP REQ :cap-notify sasl",
                "< :srv CAP * ACK :cap-notify sasl", "> AUTHENTICATE PLAIN",
                "< :srv CAP * DEL :sasl",
                "= [CLIENT] SASL login abandoned: the server withdrew SASL; registering without "
                "the account",
                "> AUTHENTICATE *", "> CAP END"})},
  });
}

// Signs a challenge by reversing it; "unsignable" it cannot sign.
class ReversingSigner final : public SaslCrypto {
 public:
  std::string Nonce() override { return {}; }
  std::string Hash(ScramHash, std::string_view) const override { return {}; }
  std::string Hmac(ScramHash, std::string_view, std::string_view) const override { return {}; }
  std::string SaltedPassword(ScramHash, std::string_view, std::string_view,
                             std::uint32_t) const override {
    return {};
  }
  bool SameBytes(std::string_view a, std::string_view b) const override { return a == b; }
  std::optional<std::string> SignChallenge(std::string_view challenge) const override {
    if (challenge == "unsignable") return std::nullopt;
    return std::string(challenge.rbegin(), challenge.rend());
  }
};

TEST(RegistrationTest, EcdsaAnswersTheChallengeWithItsSignatureOnly) {
  RegistrationConfig ecdsa = WithSasl(SaslMechanismName::EcdsaNist256pChallenge, "alice", "");
  ecdsa.crypto = std::make_shared<ReversingSigner>();
  RegistrationConfig scram = WithSasl(SaslMechanismName::ScramSha256);
  scram.crypto = std::make_shared<ReversingSigner>();  // whose generator gives nothing
  const std::vector<std::string> start = {
      "< :srv CAP * LS :sasl",  "> CAP REQ :sasl",
      "< :srv CAP * ACK :sasl", "> AUTHENTICATE ECDSA-NIST256P-CHALLENGE",
      "< AUTHENTICATE +",       "> AUTHENTICATE " + Base64Encode("alice")};
  const auto then = [&](std::vector<std::string> rest) {
    std::vector<std::string> all = start;
    all.insert(all.end(), rest.begin(), rest.end());
    return Started(all);
  };
  const std::string abandoned = "= [CLIENT] SASL login abandoned: ";
  const std::string without = "; registering without the account";
  // Eleven full pieces: more than 4,096 bytes before the end comes.
  std::vector<std::string> tooLong(11, "< AUTHENTICATE " + std::string(400, 'A'));
  tooLong.insert(tooLong.end(), {abandoned + "the server's challenge is too long" + without,
                                 "> AUTHENTICATE *", "> CAP END"});
  Check({
      {"the challenge signed, then success", ecdsa,
       then({"< AUTHENTICATE " + Base64Encode("abc"), "> AUTHENTICATE " + Base64Encode("cba"),
             "< :srv 903 alice :ok", "= [CLIENT] SASL login succeeded", "> CAP END",
             "< AUTHENTICATE Zm9v",
             "= [CLIENT] Ignored an AUTHENTICATE line the client did not ask for"})},
      {"a challenge the key cannot sign", ecdsa,
       then({"< AUTHENTICATE " + Base64Encode("unsignable"),
             abandoned + "the key cannot sign the server's challenge" + without, "> AUTHENTICATE *",
             "> CAP END"})},
      {"an empty challenge", ecdsa,
       then({"< AUTHENTICATE +", abandoned + "the server sent an empty ECDSA challenge" + without,
             "> AUTHENTICATE *", "> CAP END"})},
      {"a challenge that is not base64", ecdsa,
       then({"< AUTHENTICATE abc", abandoned + "the server's challenge is not base64" + without,
             "> AUTHENTICATE *", "> CAP END"})},
      {"a challenge longer than any mechanism's", ecdsa, then(tooLong)},
      {"SCRAM without random bytes", scram,
       Started({"< :srv CAP * LS :sasl", "> CAP REQ :sasl", "< :srv CAP * ACK :sasl",
                "> AUTHENTICATE SCRAM-SHA-256", "< AUTHENTICATE +",
                abandoned + "the system gave no random bytes for the SCRAM nonce" + without,
                "> AUTHENTICATE *", "> CAP END"})},
  });
}

TEST(RegistrationTest, AuthenticatePiecesAre400Bytes) {
  struct Size {
    std::size_t payload;
    std::vector<std::size_t> pieces;  // lengths after "AUTHENTICATE "; 1 is the "+"
  };
  const Size sizes[] = {{0, {1}},
                        {4, {4}},
                        {399, {399}},
                        {400, {400, 1}},
                        {401, {400, 1}},
                        {800, {400, 400, 1}},
                        {1000, {400, 400, 200}}};
  for (const Size& s : sizes) {
    const std::vector<std::string> lines = AuthenticateLines(std::string(s.payload, 'Q'));
    ASSERT_EQ(lines.size(), s.pieces.size()) << s.payload;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size() - 13, s.pieces[i]) << s.payload << " piece " << i;
    }
    if (s.payload % 400 == 0) {
      EXPECT_EQ(lines.back(), "AUTHENTICATE +");
    }
  }
  // A PLAIN payload of exactly 400 bytes: 300 bytes before encoding.
  const std::string account(100, 'a');
  const std::string password(300 - 2 * account.size() - 2, 'p');
  EXPECT_EQ(SaslPayload(SaslMechanismName::Plain, account, password).size(), 400u);
}

TEST(RegistrationTest, Base64) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\x00", "//4A"}};
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(Base64Encode(std::string(in.data(), in == "\xff\xfe\x00" ? 3 : in.size())), out);
  }
}

TEST(RegistrationTest, ServerPasswordAndNicks) {
  RegistrationConfig withPass = Alice();
  withPass.serverPassword = "s3cret";
  RegistrationConfig spaced = Alice();
  spaced.serverPassword = "two words";
  RegistrationConfig own = Alice();
  own.alternateNicks = {"ally", "alice"};
  Check({
      {"PASS goes before NICK",
       withPass,
       {"> CAP LS 302", "> PASS s3cret", "> NICK alice", "> USER al . . :Alice A",
        "< :srv 464 * :Password incorrect", "= [CLIENT] The server refused the server password",
        "< ERROR :Closing link", "~ interpreted"}},
      {"a password with a space is the trailing parameter",
       spaced,
       {"> CAP LS 302", "> PASS :two words", "> NICK alice", "> USER al . . :Alice A"}},
      {"a nick in use tries the alternates, then the cut nick with a digit", Alice(),
       Started({"< :srv 433 * alice :Nickname is already in use",
                "= [CLIENT] Nickname alice is already in use, trying alice_", "> NICK alice_",
                "< :srv 433 * alice_ :in use",
                "= [CLIENT] Nickname alice_ is already in use, trying alice__", "> NICK alice__",
                "< :srv 437 * alice__ :Nick/channel is temporarily unavailable",
                "= [CLIENT] Nickname alice__ is not available now, trying alice1", "> NICK alice1",
                "< :srv 437 * #chan :Channel is temporarily unavailable", "~ interpreted",
                "< :srv 001 alice1 :Welcome", "~ interpreted",
                "< :srv 433 alice1 bob :Nickname is already in use", "~ interpreted"})},
      {"the configured alternates, the nick itself skipped", own,
       Started({"< :srv 433 * alice :in use",
                "= [CLIENT] Nickname alice is already in use, trying ally", "> NICK ally",
                "< :srv 433 * ally :in use",
                "= [CLIENT] Nickname ally is already in use, trying alice1", "> NICK alice1"})},
      {"an erroneous nick asks the person", Alice(),
       Started({"< :srv 432 * alice :Erroneous Nickname",
                "= [CLIENT] The server does not accept the nickname alice: choose another",
                "! choose nick"})},
  });
}

TEST(RegistrationTest, EveryCandidateTriedThenThePersonChooses) {
  RecordingSender sender;
  Registration r;
  RegistrationConfig c = Alice();
  c.nick = "averylongnick";
  r.Begin(c, sender, {});
  sender.Clear();
  std::vector<std::string> tried;
  for (int i = 0; i < 11; ++i) {
    EXPECT_FALSE(r.Handle(ParseIrcLine(":s 433 * x :in use"), sender, {}).chooseNick) << i;
  }
  for (const RecordingSender::Sent& s : sender.sent) tried.push_back(s.text);
  ASSERT_EQ(tried.size(), 11u);
  EXPECT_EQ(tried[0], "NICK averylongnick_");
  EXPECT_EQ(tried[2], "NICK averylon1");
  EXPECT_EQ(tried[10], "NICK averylon9");
  EXPECT_TRUE(r.Handle(ParseIrcLine(":s 433 * x :in use"), sender, {}).chooseNick);
  // The person's choice starts the alternates again from it.
  r.NickRequested("zed");
  sender.Clear();
  r.Handle(ParseIrcLine(":s 433 * zed :in use"), sender, {});
  EXPECT_EQ(sender.Texts(), std::vector<std::string>{"NICK zed_"});
}

TEST(RegistrationTest, Sts) {
  RegistrationConfig secure = Alice();
  secure.secure = true;
  Check({
      {"over plain text the policy's port is followed at once, nothing more sent", Alice(),
       Started({"< :srv CAP * LS :multi-prefix sts=port=6697,duration=300",
                "= [CLIENT] The server asks for a secure connection: reconnecting with TLS on "
                "port 6697",
                "! upgrade 6697"})},
      {"over plain text without a port the policy is ignored", Alice(),
       Started({"< :srv CAP * LS :sts=duration=300", "> CAP END"})},
      {"over TLS the policy is kept", secure,
       Started({"< :srv CAP * LS :sts=port=6697,duration=300,preload multi-prefix", "! sts 300",
                "> CAP REQ :multi-prefix"})},
      {"over TLS a duration of 0 drops the policy; a bad one is ignored", secure,
       Started({"< :srv CAP * LS * :sts=duration=0", "< :srv CAP * LS :x", "! sts 0", "> CAP END",
                "< :srv CAP * NEW :sts=duration=-5"})},
      {"a policy in CAP NEW over plain text upgrades too", Alice(),
       Started({"< :srv CAP * LS :cap-notify", "> CAP REQ :cap-notify",
                "< :srv CAP * ACK :cap-notify", "> CAP END", "< :srv 001 alice :Hi",
                "~ interpreted", "< :srv CAP alice NEW :sts=port=7000,duration=30 server-time",
                "= [CLIENT] The server asks for a secure connection: reconnecting with TLS on "
                "port 7000",
                "! upgrade 7000"})},
  });
}

}  // namespace
}  // namespace zelko
