// The SCRAM and ECDSA logins with the platform's cryptography: the RFC
// test vectors with their fixed nonces, servers that do not know the
// password, and the pieces of long messages both ways.
#include <gtest/gtest.h>

#include "core/connection/platform_sasl_crypto.h"
#include "protocol/base64.h"
#include "protocol/registration.h"
#include "protocol/scram.h"
#include "tests/support/recording_sender.h"

namespace zelko {
namespace {

// The nonce of a published exchange in place of a random one.
class FixedNonce final : public PlatformSaslCrypto {
 public:
  // Replaces only the nonce; the hashing still comes from PlatformSaslCrypto, so the vectors
  // exercise the platform's own cryptography.
  explicit FixedNonce(std::string nonce) : nonce_(std::move(nonce)) {}
  std::string Nonce() override { return nonce_; }

 private:
  std::string nonce_;
};

// These four constants belong to one exchange and can only change together. The server's nonce
// begins with the client's, and both the proof and the signature are computed over the messages
// before them.
constexpr std::string_view kClientNonce = "rOprNGfwEbeRWgbNEkqO";
constexpr std::string_view kServerFirst =
    "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096";
constexpr std::string_view kClientFinal =
    "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,p=dHzbZapWIk4jUhN+"
    "Ute9ytag9zjfMHgsqm"
    "miz7AndVQ=";
constexpr std::string_view kServerFinal = "v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4=";

// A ScramClient is used in a fixed order: First, then Final with the server's first message, then
// Verify with its last. Empty failure texts mean success. Because the nonce is given, the proofs
// can be compared as whole strings.
TEST(ScramTest, ThePublishedExchangesComeOutWordForWord) {
  struct Vector {
    std::string name;
    ScramHash hash;
    std::string nonce, serverFirst, clientFinal, serverFinal;
  };
  const Vector vectors[] = {
      {"RFC 7677, SHA-256", ScramHash::Sha256, std::string(kClientNonce), std::string(kServerFirst),
       std::string(kClientFinal), std::string(kServerFinal)},
      {"RFC 5802, SHA-1", ScramHash::Sha1, "fyko+d2lbbFgONRv9qkxdawL",
       "r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,s=QSXCR+Q6sek8bf92,i=4096",
       "c=biws,r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,p=v0X8v3Bz2T0CJGbJQyF0X+HI4Ts=",
       "v=rmF9pqV8S7suAoZWja4dJRkFsKQ="},
      // Computed apart from this code (Python's hashlib) on the SHA-256 exchange's messages.
      {"SHA-512", ScramHash::Sha512, std::string(kClientNonce), std::string(kServerFirst),
       "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,p=gMGXRcevScNtxZ6/"
       "8lQYpGtnsNAc3m"
       "GcmNomv+xnoOMw+3R2xNJdMNnzMlTN8PPC6wdp6dybEmDYXYTxwnYPJQ==",
       "v=ZQnYEgWQMFmmsM8aQMF0nDDCy/"
       "AgCzkwk8CmMZYcMg0vSVlKDanekLtifDSeVGT4+5ZxXnJq199RVG2rR7N7Zw=="},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.name);
    FixedNonce crypto(v.nonce);
    ScramClient scram(v.hash, crypto, "user", "pencil");
    EXPECT_EQ(scram.First().message, "n,,n=user,r=" + v.nonce);
    const ScramClient::Step final = scram.Final(v.serverFirst);
    EXPECT_EQ(final.failure, "");
    EXPECT_EQ(final.message, v.clientFinal);
    EXPECT_EQ(scram.Verify(v.serverFinal), "");
  }
  // A comma separates the fields of a SCRAM message and "=" introduces an escape, so neither may
  // stand bare in a user name.
  EXPECT_EQ(ScramName("a=b,c"), "a=3Db=2Cc");
}

TEST(ScramTest, TheNonceIsFreshAndPrintable) {
  PlatformSaslCrypto crypto;
  const std::string a = crypto.Nonce();
  EXPECT_GE(a.size(), 24u);
  // A comma would end the nonce's field early and break the message.
  EXPECT_EQ(a.find(','), std::string::npos);
  EXPECT_NE(a, crypto.Nonce());
}

std::string B64(std::string_view text) { return Base64Encode(text); }

// A SCRAM-SHA-256 login of "user" with "pencil" up to the server's first
// message, with the published nonce; then the server's lines, and what the
// client sent and showed from there on.
struct Login {
  // When the constructor returns, the sender already holds everything up to the client's first
  // login message, or for PLAIN the whole payload. Tests that care only about later lines call
  // Sent once to throw this away.
  explicit Login(SaslMechanismName mechanism = SaslMechanismName::ScramSha256,
                 std::string password = "pencil") {
    RegistrationConfig config;
    config.nick = "user";
    config.loginName = "u";
    config.realName = "U";
    config.sasl = mechanism;
    config.account = "user";
    config.password = std::move(password);
    // The server texts in these tests carry this nonce, so a random one would make each of them
    // fail.
    config.crypto = std::make_shared<FixedNonce>(std::string(kClientNonce));
    registration.Begin(config, sender, {});
    // The server offers SASL, grants it, and then asks for the first message with an empty
    // challenge. Each line builds on the state the previous one left in registration, so the order
    // matters.
    for (const char* line : {":srv CAP * LS :sasl", ":srv CAP * ACK :sasl", "AUTHENTICATE +"}) {
      Server(line);
    }
  }
  void Server(std::string_view line) {
    const RegistrationResult r = registration.Handle(ParseIrcLine(line), sender, {});
    shown.insert(shown.end(), r.shown.begin(), r.shown.end());
  }
  // Reading also empties the sender, so each call returns only what was sent since the call
  // before. The shown texts, in contrast, pile up over the whole login.
  std::vector<std::string> Sent() {
    std::vector<std::string> texts = sender.Texts();
    sender.Clear();
    return texts;
  }
  RecordingSender sender;
  Registration registration;
  std::vector<std::string> shown;
};

TEST(ScramLoginTest, LogsInWhenTheServerProvesItKnowsThePassword) {
  Login login;
  const std::vector<std::string> start = login.Sent();
  // Guards the access to the last two entries below; the registration lines before them are not
  // checked here.
  ASSERT_GE(start.size(), 2u);
  EXPECT_EQ(start[start.size() - 2], "AUTHENTICATE SCRAM-SHA-256");
  EXPECT_EQ(start.back(), "AUTHENTICATE " + B64("n,,n=user,r=rOprNGfwEbeRWgbNEkqO"));
  login.Server("AUTHENTICATE " + B64(kServerFirst));
  EXPECT_EQ(login.Sent(), std::vector<std::string>{"AUTHENTICATE " + B64(kClientFinal)});
  login.Server("AUTHENTICATE " + B64(kServerFinal));
  // The client answers the verified signature with an empty message, and only then does the server
  // report the outcome.
  EXPECT_EQ(login.Sent(), std::vector<std::string>{"AUTHENTICATE +"});
  login.Server(":srv 900 user user!u@h user :You are now logged in as user");
  login.Server(":srv 903 user :SASL authentication successful");
  EXPECT_EQ(login.Sent(), std::vector<std::string>{"CAP END"});
  EXPECT_EQ(login.shown,
            std::vector<std::string>{"[CLIENT] SASL login succeeded: logged in as user"});
  // The account counts as logged in because the signature was verified before the server's 900 and
  // 903 arrived.
  EXPECT_EQ(login.registration.Account(), "user");
}

TEST(ScramLoginTest, AServerThatFakesKnowingThePasswordIsRefused) {
  struct Case {
    std::string name;
    std::string serverFirst;  // empty: the published one
    std::string serverFinal;  // empty: the login ends before
    std::string why;
  };
  const std::string first(kServerFirst);
  // A valid rest for the messages with a wrong nonce, so that the nonce is the only reason to
  // refuse them.
  const std::string salt = ",s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096";
  // The forged signature has 32 bytes, the length of a SHA-256 result, so it fails by content and
  // not by size. The second case turns i=4096 into i=4097: that passes the minimum but leads to
  // other keys, so the published signature no longer fits. Cases without a serverFinal must
  // already fail on the server's first message.
  const Case cases[] = {
      {"a signature made without the password", first, "v=" + B64(std::string(32, 'x')),
       "the server's SCRAM signature does not verify: it does not know the password"},
      {"the published signature of another nonce", first.substr(0, first.size() - 1) + "7",
       std::string(kServerFinal),
       "the server's SCRAM signature does not verify: it does not know the password"},
      {"a nonce that is not ours", "r=XOprNGfwEbeRWgbNEkqO%hvYD" + salt, "",
       "the server's nonce does not extend the client's"},
      {"our nonce, not extended", "r=rOprNGfwEbeRWgbNEkqO" + salt, "",
       "the server's nonce does not extend the client's"},
      {"1000 iterations", "r=rOprNGfwEbeRWgbNEkqOabc,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=1000", "",
       "the server asks for 1000 iterations, fewer than the 4096 a safe login needs"},
      {"iterations that would stall the client",
       "r=rOprNGfwEbeRWgbNEkqOabc,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4000000000", "",
       "the server asks for 4000000000 iterations, more than the client computes (1000000)"},
      {"no salt", "r=rOprNGfwEbeRWgbNEkqOabc,i=4096", "",
       "the server's SCRAM message is malformed"},
      {"a salt that is not base64", "r=rOprNGfwEbeRWgbNEkqOabc,s=#!,i=4096", "",
       "the server's SCRAM message is malformed"},
      {"a mandatory extension", "m=x,r=rOprNGfwEbeRWgbNEkqOabc" + salt, "",
       "the server's SCRAM message is malformed"},
      {"iterations not a number", "r=rOprNGfwEbeRWgbNEkqOabc,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4k", "",
       "the server's SCRAM message is malformed"},
      {"an error instead of a signature", first, "e=invalid-proof",
       "the server reported the SCRAM error invalid-proof"},
      {"an empty final message", first, "=", "the server's SCRAM message is malformed"},
      {"an error instead of the first message", "e=other-error", "",
       "the server reported the SCRAM error other-error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Login login;
    login.Sent();
    login.Server("AUTHENTICATE " + B64(c.serverFirst));
    if (!c.serverFinal.empty()) {
      // Shows that the first message was accepted, and clears the answer so that the check below
      // sees only the reaction to the final message.
      ASSERT_EQ(login.Sent().size(), 1u);  // the client-final message
      login.Server("AUTHENTICATE " + B64(c.serverFinal));
    }
    // The client cancels the login with "*" and ends the capability negotiation at once, so the
    // connection goes on without an account.
    EXPECT_EQ(login.Sent(), (std::vector<std::string>{"AUTHENTICATE *", "CAP END"}));
    EXPECT_EQ(login.shown, std::vector<std::string>{"[CLIENT] SASL login abandoned: " + c.why +
                                                    "; registering without the account"});
    // The server's reply to the cancelled login must not add a second message for the user.
    login.Server(":srv 906 user :SASL authentication aborted");
    EXPECT_EQ(login.shown.size(), 1u);
    EXPECT_EQ(login.registration.Account(), "");
  }
}

TEST(ScramLoginTest, ASuccessWithoutTheServersSignatureIsNotTrusted) {
  Login login;
  login.Server("AUTHENTICATE " + B64(kServerFirst));
  // The server's final message, which would carry its signature, is left out from here on. The 900
  // line names an account, yet Account has to stay empty.
  login.Sent();
  login.Server(":srv 900 user user!u@h user :You are now logged in as user");
  login.Server(":srv 903 user :SASL authentication successful");
  EXPECT_EQ(login.Sent(), std::vector<std::string>{"CAP END"});
  EXPECT_EQ(login.shown, std::vector<std::string>{
                             "[CLIENT] SASL login not trusted: the server ended it without "
                             "proving it knows the password; registering without the account"});
  EXPECT_EQ(login.registration.Account(), "");
}

// A challenge of 400 base64 bytes or more comes in pieces; a last piece of
// exactly 400 is followed by "+".
TEST(ScramLoginTest, TheServersMessagesArriveInPieces) {
  // 400 and 800 end on a full piece and need the closing "+", while 600 splits into 400 and 200,
  // and the shorter piece itself marks the end.
  for (const std::size_t encoded : {400u, 600u, 800u}) {
    SCOPED_TRACE(encoded);
    // An extension the client skips fills the message to the size.
    std::string first(kServerFirst);
    first += ",x=";
    // Base64 turns 3 bytes into 4 characters, so 300 bytes give exactly 400 without padding. The
    // message before filling must be shorter than that, since the subtraction is unsigned.
    first += std::string(encoded / 4 * 3 - first.size(), 'y');
    const std::string b64 = B64(first);
    ASSERT_EQ(b64.size(), encoded);
    Login login;
    login.Sent();
    for (std::size_t at = 0; at < b64.size(); at += 400) {
      // No answer may go out before the whole message has arrived.
      EXPECT_TRUE(login.Sent().empty());
      login.Server("AUTHENTICATE " + b64.substr(at, 400));
    }
    if (encoded % 400 == 0) {
      EXPECT_TRUE(login.Sent().empty());
      login.Server("AUTHENTICATE +");
    }
    const std::vector<std::string> sent = login.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(login.shown, std::vector<std::string>{});
    // The filler is part of what the proof covers, so the published proof does not apply and only
    // the start is compared. That start is 30 bytes long, a multiple of 3, so its base64 has no
    // padding and is a true prefix of the longer text.
    EXPECT_TRUE(sent[0].starts_with("AUTHENTICATE " + B64("c=biws,r=rOprNGfwEbeRWgbNEkqO%")));
  }
}

// Every mechanism's messages go in 400-byte pieces: a PLAIN login with a
// password of 600 bytes, and one whose payload is exactly 400.
TEST(ScramLoginTest, LongPasswordsGoInPieces) {
  // For 600 the payload is 610 bytes, or 204 groups of three, which makes 816 characters: 400, 400
  // and 16. For 290 it is 300 bytes and exactly 400 characters, so a "+" has to follow.
  struct Case {
    std::size_t password;
    std::vector<std::size_t> pieces;  // after "AUTHENTICATE "; 1 is the "+"
  };
  // "user\0user\0" and the password, base64: 4/3 of 10 + password bytes.
  const Case cases[] = {
      {600, {400, 400, 16}}, {400, {400, 148}}, {290, {400, 1}}, {1024, {400, 400, 400, 180}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    const std::string password(c.password, 'p');
    Login login(SaslMechanismName::Plain, password);
    std::vector<std::string> sent = login.Sent();
    // Keeps only the payload pieces at the end and drops the registration lines and the choice of
    // mechanism before them.
    sent.erase(sent.begin(), sent.end() - static_cast<std::ptrdiff_t>(c.pieces.size()));
    std::string payload;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      ASSERT_TRUE(sent[i].starts_with("AUTHENTICATE "));
      // 13 is the length of "AUTHENTICATE " with its space.
      EXPECT_EQ(sent[i].size() - 13, c.pieces[i]) << i;
      // "+" is also a base64 character, so adding the end marker to the payload would spoil the
      // decoding.
      if (sent[i] != "AUTHENTICATE +") payload += sent[i].substr(13);
    }
    // The length 10 is needed because the text contains NUL bytes.
    EXPECT_EQ(Base64Decode(payload), std::string("user\0user\0", 10) + password);
  }
}

}  // namespace
}  // namespace zelko
