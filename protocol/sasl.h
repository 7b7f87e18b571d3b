// What the AUTHENTICATE exchange sends: the payload of a mechanism and its
// lines. A payload goes base64 encoded in pieces of 400 bytes, one a line; a
// last piece of exactly 400 bytes is followed by "AUTHENTICATE +", and so is
// an empty payload. The server's challenges come the same way.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/sasl_crypto.h"
#include "protocol/scram.h"

namespace zelko {

inline constexpr std::size_t kAuthenticateChunk = 400;

enum class SaslMechanismName { Plain, External, ScramSha256, ScramSha512, EcdsaNist256pChallenge };

// "PLAIN", "EXTERNAL", "SCRAM-SHA-256", "SCRAM-SHA-512", "ECDSA-NIST256P-CHALLENGE"
std::string_view MechanismWord(SaslMechanismName mechanism);
// The mechanism's proof is a secret the person gives (a password or a key).
bool NeedsCrypto(SaslMechanismName mechanism);

// PLAIN: the account as both the identity to act as and the one to check,
// then the password (RFC 4616), base64 encoded. EXTERNAL sends nothing: the
// client certificate is the proof.
std::string SaslPayload(SaslMechanismName mechanism, std::string_view account,
                        std::string_view password);

// The AUTHENTICATE lines (without terminators) that carry `payload`.
std::vector<std::string> AuthenticateLines(std::string_view payload);

// One login's messages, mechanism by mechanism:
//   PLAIN, EXTERNAL  < +  > payload
//   SCRAM-SHA-*      < +  > client-first  < server-first  > client-final  < server-final  > +
//   ECDSA-NIST256P-CHALLENGE  < +  > account  < challenge  > DER signature of it
class SaslExchange {
 public:
  struct Reply {
    std::string message;  // the client's message, not yet base64 encoded
    std::string failure;  // empty: send `message`; else why the login cannot go on
  };

  // `crypto` outlives the exchange; the mechanisms that need none may have nullptr.
  SaslExchange(SaslMechanismName mechanism, std::string account, std::string password,
               SaslCrypto* crypto);

  // The server's next challenge, decoded (empty for "+").
  Reply Answer(std::string_view challenge);
  // The client has sent its last message.
  bool Sent() const;
  // The server proved it knows the secret, where the mechanism can tell:
  // a SCRAM server's signature verified. The others always hold.
  bool ServerProven() const;

 private:
  SaslMechanismName mechanism_;
  std::string account_;
  std::string password_;
  SaslCrypto* crypto_;
  std::unique_ptr<ScramClient> scram_;
  int step_ = 0;
  bool proven_ = false;
};

}  // namespace zelko
