// The SASL logins' cryptography as registration asks for it
// (protocol/sasl_crypto.h), done by the platform's OpenSSL functions, with
// the person's ECDSA key when one was read.
#pragma once

#include <optional>

#include "platform/sasl_crypto.h"
#include "protocol/sasl_crypto.h"

namespace zelko {

class PlatformSaslCrypto : public SaslCrypto {
 public:
  explicit PlatformSaslCrypto(std::optional<SigningKey> key = std::nullopt);

  std::string Nonce() override;
  std::string Hash(ScramHash hash, std::string_view data) const override;
  std::string Hmac(ScramHash hash, std::string_view key, std::string_view data) const override;
  std::string SaltedPassword(ScramHash hash, std::string_view password, std::string_view salt,
                             std::uint32_t iterations) const override;
  bool SameBytes(std::string_view a, std::string_view b) const override;
  std::optional<std::string> SignChallenge(std::string_view challenge) const override;

 private:
  std::optional<SigningKey> key_;
};

}  // namespace zelko
