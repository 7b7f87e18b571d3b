// SCRAM logins over a real socket against scripted servers: one that knows
// the password (and checks the client's proof) lets the client in; one that
// only pretends to is refused, and registration goes on without the account.
#include <gtest/gtest.h>

#include "platform/sasl_crypto.h"
#include "protocol/base64.h"
#include "tests/integration/core_client.h"
#include "tests/integration/fake_server.h"
#include "tests/integration/raw_client.h"

namespace zelko {
namespace {

constexpr std::string_view kPassword = "correct horse";

// Gives an empty string for a missing line, another command or bad base64, so the caller's
// searches for ",r=" and ",p=" fail and the script ends.
std::string Payload(const std::optional<std::string>& line) {
  constexpr std::string_view kHead = "AUTHENTICATE ";
  if (!line || !line->starts_with(kHead)) return {};
  return Base64Decode(line->substr(kHead.size())).value_or("");
}

// The result keeps the length of `a`; bytes of `a` beyond the end of `b` stay unchanged.
std::string Xored(std::string a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] = static_cast<char>(a[i] ^ b[i]);
  return a;
}

// The server's side of SCRAM. `knows`: it holds the password, checks the
// client's proof and signs; otherwise it signs with made-up bytes.
struct ScramServer {
  // Has to fit the mechanism name passed to Run, since every key and signature below is computed
  // with it.
  DigestKind kind;
  bool knows;
  std::string answer;  // the client's line after the server's signature
  bool proofHeld = false;

  // Plays one login in strict order. An early return leaves `answer` empty, which the test's
  // comparison with "AUTHENTICATE +" or "AUTHENTICATE *" then reports.
  void Run(RawClient& peer, std::string_view mechanism) {
    if (!peer.WaitFor("CAP LS 302")) return;
    peer.Send(":fake.server CAP * LS :sasl=SCRAM-SHA-256,SCRAM-SHA-512");
    if (!peer.WaitFor("CAP REQ :sasl")) return;
    peer.Send(":fake.server CAP bob ACK :sasl");
    if (!peer.WaitFor("AUTHENTICATE " + std::string(mechanism))) return;
    peer.Send("AUTHENTICATE +");
    const std::string first = Payload(peer.ReadLine());
    const std::size_t nonceAt = first.find(",r=");
    if (!first.starts_with("n,,n=alice,r=") || nonceAt == std::string::npos) return;
    // Drops the "n,," header, which is not part of the signed text: "n,,n=alice,r=abc" leaves
    // "n=alice,r=abc".
    const std::string bare = first.substr(3);
    const std::string salt = RandomBytes(16);
    // The server's nonce has to begin with the client's: for "abc" the message starts
    // "r=abcs3rv3r". The count 4096 has to equal the one given to Pbkdf2 below.
    const std::string serverFirst = "r=" + first.substr(nonceAt + 3) +
                                    "s3rv3r,s=" + Base64Encode(salt) + ",i=4096";
    peer.Send("AUTHENTICATE " + Base64Encode(serverFirst));
    const std::string final = Payload(peer.ReadLine());
    const std::size_t proofAt = final.find(",p=");
    if (proofAt == std::string::npos) return;
    // Both sides sign this same text: the client's first message without its header, the server's
    // first, and the client's last up to its proof.
    const std::string authMessage = bare + "," + serverFirst + "," + final.substr(0, proofAt);
    // As long as a real signature of that digest, so a faking server fails by the value and not by
    // the length.
    std::string signature = RandomBytes(kind == DigestKind::Sha512 ? 64 : 32);
    if (knows) {
      const std::string salted = Pbkdf2(kind, kPassword, salt, 4096);
      const std::string storedKey = Digest(kind, Hmac(kind, salted, "Client Key"));
      // The proof is the client key XORed with an HMAC over the exchange, so XORing it with the
      // same HMAC gives the key back. Its digest equals storedKey only if the client used the same
      // password.
      const std::string clientKey = Xored(Base64Decode(final.substr(proofAt + 3)).value_or(""),
                                          Hmac(kind, storedKey, authMessage));
      proofHeld = Digest(kind, clientKey) == storedKey;
      signature = Hmac(kind, Hmac(kind, salted, "Server Key"), authMessage);
    }
    peer.Send("AUTHENTICATE " + Base64Encode("v=" + Base64Encode(signature)));
    answer = peer.ReadLine().value_or("");
    // A faking server never sets proofHeld, so it ends in the 906 branch whatever the client
    // answers.
    if (answer == "AUTHENTICATE +" && proofHeld) {
      peer.Send(":fake.server 900 bob bob!b@h alice :You are now logged in as alice");
      peer.Send(":fake.server 903 bob :SASL authentication successful");
    } else {
      peer.Send(":fake.server 906 bob :SASL authentication aborted");
    }
    // CAP END is awaited in both outcomes, because registration goes on even when the login was
    // given up.
    if (peer.WaitFor("CAP END")) peer.Send(":fake.server 001 bob :Welcome");
    peer.WaitForClose();
  }
};

TEST(SaslLoginTest, ScramLogsInOnlyWithAServerThatKnowsThePassword) {
  struct Case {
    SaslMechanism mechanism;
    std::string word;
    DigestKind kind;
    bool knows;
    std::string shown;
  };
  const Case cases[] = {
      {SaslMechanism::ScramSha256, "SCRAM-SHA-256", DigestKind::Sha256, true,
       "[CLIENT] SASL login succeeded: logged in as alice"},
      {SaslMechanism::ScramSha512, "SCRAM-SHA-512", DigestKind::Sha512, true,
       "[CLIENT] SASL login succeeded: logged in as alice"},
      {SaslMechanism::ScramSha256, "SCRAM-SHA-256", DigestKind::Sha256, false,
       "[CLIENT] SASL login abandoned: the server's SCRAM signature does not verify: it does "
       "not know the password; registering without the account"},
      {SaslMechanism::ScramSha512, "SCRAM-SHA-512", DigestKind::Sha512, false,
       "[CLIENT] SASL login abandoned: the server's SCRAM signature does not verify: it does "
       "not know the password; registering without the account"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + (c.knows ? " knowing" : " faking"));
    // Declared before the server, whose callback holds it by reference, so it is destroyed after
    // the server.
    ScramServer script{c.kind, c.knows, {}};
    FakeServer server([&](RawClient& peer) { script.Run(peer, c.word); });
    CoreClient client("bob", server.Port());
    client.context.options.saslMechanism = c.mechanism;
    client.context.options.saslAccount = "alice";
    client.context.options.saslPassword = std::string(kPassword);
    client.Start();
    ASSERT_TRUE(client.TickUntilWelcomed());
    EXPECT_TRUE(client.Shows("", c.shown));
    EXPECT_EQ(script.proofHeld, c.knows);
    // "+" is the empty reply that accepts the server's signature; "*" aborts the exchange.
    EXPECT_EQ(script.answer, c.knows ? "AUTHENTICATE +" : "AUTHENTICATE *");
    EXPECT_EQ(client.context.registration.Account(), c.knows ? "alice" : "");
    for (const std::string& line : client.Sent()) {
      EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
    // Ends the script's WaitForClose, which would otherwise hold on for up to its 5 s.
    client.context.connection.Close();
  }
}

}  // namespace
}  // namespace zelko
