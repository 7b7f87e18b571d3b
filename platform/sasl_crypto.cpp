#include "platform/sasl_crypto.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include "platform/files.h"

namespace zelko {

namespace {

// A PEM key is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxKeyFileBytes = 64 * 1024;

const EVP_MD* MdOf(DigestKind kind) {
  switch (kind) {
    case DigestKind::Sha1: return EVP_sha1();
    case DigestKind::Sha256: return EVP_sha256();
    case DigestKind::Sha512: return EVP_sha512();
  }
  return EVP_sha256();
}

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// An encrypted key would otherwise ask for its pass phrase on the terminal.
int NoPassPhrase(char*, int, int, void*) { return 0; }

std::string FileProblem(FileError error) {
  switch (error) {
    case FileError::Missing: return "the file does not exist";
    case FileError::NotRegular: return "it is not a regular file";
    case FileError::TooLarge: return "the file is too large to be a key";
    default: return "the file cannot be read";
  }
}

}  // namespace

std::string Digest(DigestKind kind, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out, &size, MdOf(kind), nullptr) != 1) return {};
  return std::string(reinterpret_cast<const char*>(out), size);
}

std::string Hmac(DigestKind kind, std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(MdOf(kind), key.data(), static_cast<int>(key.size()), Bytes(data), data.size(), out,
            &size)) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(out), size);
}

std::string Pbkdf2(DigestKind kind, std::string_view password, std::string_view salt,
                   std::uint32_t iterations) {
  const EVP_MD* md = MdOf(kind);
  std::string out(static_cast<std::size_t>(EVP_MD_get_size(md)), '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), md,
                        static_cast<int>(out.size()),
                        reinterpret_cast<unsigned char*>(out.data())) != 1) {
    return {};
  }
  return out;
}

std::string RandomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    return {};
  }
  return out;
}

bool SameBytesConstantTime(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void SigningKey::Free::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

SigningKey::Load SigningKey::Read(const std::string& path) {
  Load load;
  const FileRead file = ReadClientFile(path, kMaxKeyFileBytes);
  if (file.error != FileError::None) {
    load.problem = FileProblem(file.error);
    return load;
  }
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(file.content.data(), static_cast<int>(file.content.size())), &BIO_free);
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, &NoPassPhrase, nullptr)
                      : nullptr;
  ERR_clear_error();
  if (!key) {
    load.problem = "it holds no unencrypted PEM private key";
    return load;
  }
  std::shared_ptr<evp_pkey_st> held(key, Free{});
  char group[64] = {};
  std::size_t length = 0;
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC ||
      EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group,
                                     &length) != 1 ||
      std::string_view(group, length) != "prime256v1") {
    ERR_clear_error();
    load.problem = "it is not a NIST P-256 (prime256v1) elliptic-curve key";
    return load;
  }
  SigningKey signing;
  signing.key_ = std::move(held);
  load.key = std::move(signing);
  return load;
}

std::optional<std::string> SigningKey::Sign(std::string_view digest) const {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new(key_.get(), nullptr), &EVP_PKEY_CTX_free);
  std::size_t size = 0;
  if (!context || EVP_PKEY_sign_init(context.get()) != 1 ||
      EVP_PKEY_sign(context.get(), nullptr, &size, Bytes(digest), digest.size()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  std::string signature(size, '\0');
  if (EVP_PKEY_sign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                    Bytes(digest), digest.size()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  signature.resize(size);
  return signature;
}

}  // namespace zelko
