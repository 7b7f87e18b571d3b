// The client's side of a SCRAM login (RFC 5802; SHA-256 and SHA-512 as
// RFC 7677 names them), without channel binding:
//
//   > n,,n=alice,r=CLIENTNONCE
//   < r=CLIENTNONCESERVERNONCE,s=SALT,i=4096
//   > c=biws,r=CLIENTNONCESERVERNONCE,p=PROOF
//   < v=SERVERSIGNATURE
//
// The server must prove it knows the password as well: a signature that
// does not verify, a nonce that does not extend ours, too few iterations or
// a message out of form end the login, with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/sasl_crypto.h"

namespace zelko {

class ScramClient {
 public:
  // Fewer iterations make a stolen exchange cheap to crack (RFC 7677);
  // many more would stall the client for seconds while it computes them.
  static constexpr std::uint32_t kMinIterations = 4096;
  static constexpr std::uint32_t kMaxIterations = 1'000'000;

  // One message to send, or why the login cannot go on.
  struct Step {
    std::string message;
    std::string failure;  // empty: send `message`
  };

  ScramClient(ScramHash hash, SaslCrypto& crypto, std::string_view account,
              std::string_view password);

  // The client-first message.
  Step First();
  // The client-final message that answers the server-first message.
  Step Final(std::string_view serverFirst);
  // The server-final message: an empty failure when its signature verifies.
  std::string Verify(std::string_view serverFinal) const;

 private:
  ScramHash hash_;
  SaslCrypto& crypto_;
  std::string account_;
  std::string password_;
  std::string nonce_;
  std::string firstBare_;
  std::string serverSignature_;
};

// A name as SCRAM writes it: '=' as "=3D", ',' as "=2C".
std::string ScramName(std::string_view name);

}  // namespace zelko
