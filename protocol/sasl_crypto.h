// What the SASL exchanges need of cryptography, given to registration by
// the client (which has it from the platform): the protocol layer itself
// computes no digest and reads no key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelko {

enum class ScramHash { Sha1, Sha256, Sha512 };

class SaslCrypto {
 public:
  virtual ~SaslCrypto() = default;
  // A fresh nonce from a cryptographic generator: printable, without ','
  // (empty when the system has none).
  virtual std::string Nonce() = 0;
  virtual std::string Hash(ScramHash hash, std::string_view data) const = 0;
  virtual std::string Hmac(ScramHash hash, std::string_view key, std::string_view data) const = 0;
  // SCRAM's Hi(): PBKDF2 of the password with the salt.
  virtual std::string SaltedPassword(ScramHash hash, std::string_view password,
                                     std::string_view salt, std::uint32_t iterations) const = 0;
  // Equal bytes, compared in a time that tells nothing of where they differ.
  virtual bool SameBytes(std::string_view a, std::string_view b) const = 0;
  // The DER ECDSA signature of a server's challenge with the person's key;
  // nothing without a key or when it cannot sign.
  virtual std::optional<std::string> SignChallenge(std::string_view challenge) const = 0;
};

}  // namespace zelko
