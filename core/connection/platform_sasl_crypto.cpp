/*
 * Carries the SASL cryptography interface over to the platform's functions: the hashing calls
 * translate their hash through KindOf and pass the other arguments on unchanged. The object's one
 * piece of state is the optional signing key taken at construction.
 */
#include "core/connection/platform_sasl_crypto.h"

#include "protocol/base64.h"

namespace zelko {

namespace {

// 18 random bytes: 144 bits, 24 base64 characters (none of them ',').
constexpr std::size_t kNonceBytes = 18;

DigestKind KindOf(ScramHash hash) {
  switch (hash) {
    case ScramHash::Sha1: return DigestKind::Sha1;
    case ScramHash::Sha256: return DigestKind::Sha256;
    case ScramHash::Sha512: return DigestKind::Sha512;
  }
  return DigestKind::Sha256;
}

}  // namespace

PlatformSaslCrypto::PlatformSaslCrypto(std::optional<SigningKey> key) : key_(std::move(key)) {}

std::string PlatformSaslCrypto::Nonce() {
  const std::string bytes = RandomBytes(kNonceBytes);
  // Without random bytes the result is an empty string, which a caller can test for before using
  // it as a nonce.
  return bytes.empty() ? std::string() : Base64Encode(bytes);
}

std::string PlatformSaslCrypto::Hash(ScramHash hash, std::string_view data) const {
  return Digest(KindOf(hash), data);
}

std::string PlatformSaslCrypto::Hmac(ScramHash hash, std::string_view key,
                                     std::string_view data) const {
  // The qualification is needed: inside the class, plain Hmac would find this member and hide the
  // namespace's function.
  return zelko::Hmac(KindOf(hash), key, data);
}

std::string PlatformSaslCrypto::SaltedPassword(ScramHash hash, std::string_view password,
                                               std::string_view salt,
                                               std::uint32_t iterations) const {
  return Pbkdf2(KindOf(hash), password, salt, iterations);
}

bool PlatformSaslCrypto::SameBytes(std::string_view a, std::string_view b) const {
  return SameBytesConstantTime(a, b);
}

std::optional<std::string> PlatformSaslCrypto::SignChallenge(std::string_view challenge) const {
  if (!key_) return std::nullopt;
  return key_->Sign(challenge);
}

}  // namespace zelko
