// The ECDSA key of the SASL login: read from a PEM file the test makes,
// its signature of a challenge checked with the public key alone; and the
// key files that cannot serve, each said why.
#include "platform/sasl_crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>

#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

std::string PemOf(EVP_PKEY* key, const char* passPhrase = nullptr) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  const EVP_CIPHER* cipher = passPhrase ? EVP_aes_128_cbc() : nullptr;
  PEM_write_bio_PrivateKey(
      bio.get(), key, cipher, reinterpret_cast<const unsigned char*>(passPhrase),
      passPhrase ? static_cast<int>(std::strlen(passPhrase)) : 0, nullptr, nullptr);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// The public half only, as a server holds it.
Key PublicOf(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  const int size = i2d_PUBKEY(key, &der);
  const unsigned char* at = der;
  Key pub(d2i_PUBKEY(nullptr, &at, size), &EVP_PKEY_free);
  OPENSSL_free(der);
  return pub;
}

bool Verifies(EVP_PKEY* pub, std::string_view challenge, std::string_view signature) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(pub, nullptr),
                                                                  &EVP_PKEY_CTX_free);
  return EVP_PKEY_verify_init(ctx.get()) == 1 &&
         EVP_PKEY_verify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                         signature.size(), reinterpret_cast<const unsigned char*>(challenge.data()),
                         challenge.size()) == 1;
}

TEST(SigningKeyTest, ASignatureOfTheChallengeVerifiesWithThePublicKey) {
  TempDir dir;
  Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  ASSERT_TRUE(key);
  WriteBytes(dir.File("key.pem"), PemOf(key.get()));
  const SigningKey::Load load = SigningKey::Read(dir.File("key.pem"));
  ASSERT_TRUE(load.key) << load.problem;
  const Key pub = PublicOf(key.get());
  const std::string challenge = RandomBytes(32);
  ASSERT_EQ(challenge.size(), 32u);
  const std::optional<std::string> signature = load.key->Sign(challenge);
  ASSERT_TRUE(signature);
  EXPECT_EQ((*signature)[0], 0x30);  // a DER sequence
  EXPECT_TRUE(Verifies(pub.get(), challenge, *signature));
  EXPECT_FALSE(Verifies(pub.get(), RandomBytes(32), *signature));
  // Another key's public half does not take it.
  Key other(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  EXPECT_FALSE(Verifies(PublicOf(other.get()).get(), challenge, *signature));
}

TEST(SigningKeyTest, AFileThatHoldsNoUsableKeySaysWhy) {
  TempDir dir;
  Key p384(EVP_EC_gen("P-384"), &EVP_PKEY_free);
  Key p256(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Key ed(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
  struct Case {
    std::string name;
    std::string content;  // empty: no file
    std::string problem;
  };
  const Case cases[] = {
      {"missing", "", "the file does not exist"},
      {"words", "not a key\n", "it holds no unencrypted PEM private key"},
      {"public only", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n",
       "it holds no unencrypted PEM private key"},
      {"encrypted", PemOf(p256.get(), "phrase"), "it holds no unencrypted PEM private key"},
      {"another curve", PemOf(p384.get()),
       "it is not a NIST P-256 (prime256v1) elliptic-curve key"},
      {"not elliptic", PemOf(ed.get()), "it is not a NIST P-256 (prime256v1) elliptic-curve key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    if (!c.content.empty()) WriteBytes(path, c.content);
    const SigningKey::Load load = SigningKey::Read(path);
    EXPECT_FALSE(load.key);
    EXPECT_EQ(load.problem, c.problem);
  }
  EXPECT_EQ(SigningKey::Read(dir.path).problem, "it is not a regular file");
}

TEST(SaslDigestTest, ComparesWithoutShortcutsAndDigestsAsPublished) {
  EXPECT_TRUE(SameBytesConstantTime("abc", "abc"));
  EXPECT_FALSE(SameBytesConstantTime("abc", "abd"));
  EXPECT_FALSE(SameBytesConstantTime("abc", "abcd"));
  // RFC 6070's second PBKDF2 case.
  EXPECT_EQ(Pbkdf2(DigestKind::Sha1, "password", "salt", 2),
            std::string("\xea\x6c\x01\x4d\xc7\x2d\x6f\x8c\xcd\x1e\xd9\x2a\xce\x1d\x41\xf0\xd8\xde"
                        "\x89\x57",
                        20));
}

}  // namespace
}  // namespace zelko
