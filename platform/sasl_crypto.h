// The cryptography of the SASL logins, from OpenSSL: digests, HMAC, PBKDF2
// and random bytes for SCRAM, and a P-256 private key read from a PEM file
// that signs a server's challenge. Bytes in, bytes out; nothing here knows
// the exchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace zelko {

enum class DigestKind { Sha1, Sha256, Sha512 };

std::string Digest(DigestKind kind, std::string_view data);
std::string Hmac(DigestKind kind, std::string_view key, std::string_view data);
// PBKDF2 with HMAC of `kind`, as long as one digest: SCRAM's Hi().
std::string Pbkdf2(DigestKind kind, std::string_view password, std::string_view salt,
                   std::uint32_t iterations);
// `count` bytes from the system's generator; empty when it has none to give.
std::string RandomBytes(std::size_t count);
// Equal bytes, compared in a time that does not depend on where they differ.
bool SameBytesConstantTime(std::string_view a, std::string_view b);

// A NIST P-256 private key.
class SigningKey {
 public:
  struct Load;
  // The PEM file at `path` (never a pass-phrase prompt: an encrypted key
  // does not load).
  static Load Read(const std::string& path);

  // The DER-encoded ECDSA signature of `digest` taken as it is (not hashed
  // again); nothing when OpenSSL cannot sign.
  std::optional<std::string> Sign(std::string_view digest) const;

 private:
  struct Free {
    void operator()(evp_pkey_st* key) const;
  };
  std::shared_ptr<evp_pkey_st> key_;
};

struct SigningKey::Load {
  std::optional<SigningKey> key;
  std::string problem;  // why there is no key: "not found", "not a P-256 key" ...
};

}  // namespace zelko
