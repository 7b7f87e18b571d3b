/*
 * Builds the client's messages of a SCRAM login and checks the server's replies. One object is
 * taken through First, Final and Verify in that order: First keeps the nonce and its bare message,
 * Final checks the server's answer against them and keeps the signature it expects, and Verify
 * compares that with the one received. Server messages are split into one-letter attributes before
 * anything in them is used.
 */
#include "protocol/scram.h"

#include <charconv>
#include <vector>

#include "protocol/base64.h"

namespace zelko {

namespace {

constexpr std::string_view kGs2Header = "n,,";  // no channel binding, no other identity
constexpr std::string_view kMalformed = "the server's SCRAM message is malformed";

struct Attribute {
  char name = 0;
  std::string_view value;
};

// "a=x,b=y": every part one letter, '=', a value. Nothing when out of form.
std::optional<std::vector<Attribute>> Attributes(std::string_view text) {
  std::vector<Attribute> list;
  std::size_t at = 0;
  // With <= an empty text or a trailing comma still yields an empty part, which is refused, so a
  // returned list holds at least one attribute.
  while (at <= text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    if (part.size() < 2 || part[1] != '=' ||
        !((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= 'A' && part[0] <= 'Z'))) {
      return std::nullopt;
    }
    // Only the first '=' separates, so base64 padding stays in the value: "s=QQ==" gives 's' and
    // "QQ==".
    list.push_back({part[0], part.substr(2)});
    at = end + 1;
  }
  return list;
}

std::string ServerError(std::string_view value) {
  return "the server reported the SCRAM error " + std::string(value.substr(0, 60));
}

std::optional<std::uint32_t> Iterations(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number without a leading zero: "0", "04096", "4096x" and a number
  // beyond 64 bits give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || text[0] == '0') {
    return std::nullopt;
  }
  // Clamped, since a plain cast would turn 4294967297 into 1, too few; as 4294967295 it meets the
  // upper limit in Final.
  return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

std::string Xor(std::string a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] = static_cast<char>(a[i] ^ b[i]);
  return a;
}

}  // namespace

// One pass over the input, so the '=' of an escape is not escaped again: "a,b=c" becomes
// "a=2Cb=3Dc".
std::string ScramName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '=') {
      out += "=3D";
    } else if (c == ',') {
      out += "=2C";
    } else {
      out += c;
    }
  }
  return out;
}

ScramClient::ScramClient(ScramHash hash, SaslCrypto& crypto, std::string_view account,
                         std::string_view password)
    : hash_(hash), crypto_(crypto), account_(account), password_(password) {}

ScramClient::Step ScramClient::First() {
  nonce_ = crypto_.Nonce();
  if (nonce_.empty()) return {{}, "the system gave no random bytes for the SCRAM nonce"};
  firstBare_ = "n=" + ScramName(account_) + ",r=" + nonce_;
  return {std::string(kGs2Header) + firstBare_, {}};
}

ScramClient::Step ScramClient::Final(std::string_view serverFirst) {
  const std::optional<std::vector<Attribute>> parts = Attributes(serverFirst);
  if (parts && !parts->empty() && (*parts)[0].name == 'e')
    return {{}, ServerError((*parts)[0].value)};
  // r, s and i in that order; extensions may follow, a mandatory one ('m')
  // may not come first.
  if (!parts || parts->size() < 3 || (*parts)[0].name != 'r' || (*parts)[1].name != 's' ||
      (*parts)[2].name != 'i') {
    return {{}, std::string(kMalformed)};
  }
  const std::string_view nonce = (*parts)[0].value;
  const std::optional<std::string> salt = Base64Decode((*parts)[1].value);
  const std::optional<std::uint32_t> iterations = Iterations((*parts)[2].value);
  if (!salt || salt->empty() || !iterations) return {{}, std::string(kMalformed)};
  // A nonce equal to the client's is refused too: the server must add at least one byte.
  if (nonce.size() <= nonce_.size() || !nonce.starts_with(nonce_)) {
    return {{}, "the server's nonce does not extend the client's"};
  }
  // Both limits are checked before the costly derivation below; 4096 and 1000000 themselves pass.
  if (*iterations < kMinIterations) {
    return {{},
            "the server asks for " + std::to_string(*iterations) +
                " iterations, fewer than the 4096 a safe login needs"};
  }
  if (*iterations > kMaxIterations) {
    return {{},
            "the server asks for " + std::to_string(*iterations) +
                " iterations, more than the client computes (1000000)"};
  }
  const std::string withoutProof = "c=" + Base64Encode(kGs2Header) + ",r=" + std::string(nonce);
  // Both sides must sign the same bytes, so the server's message goes in as received, extensions
  // included, and withoutProof is the very text sent below.
  const std::string authMessage = firstBare_ + "," + std::string(serverFirst) + "," + withoutProof;
  const std::string salted = crypto_.SaltedPassword(hash_, password_, *salt, *iterations);
  const std::string clientKey = crypto_.Hmac(hash_, salted, "Client Key");
  const std::string storedKey = crypto_.Hash(hash_, clientKey);
  const std::string clientSignature = crypto_.Hmac(hash_, storedKey, authMessage);
  const std::string serverKey = crypto_.Hmac(hash_, salted, "Server Key");
  // Computed here because the salted password and the signed text are gone after this call; Verify
  // needs only this result.
  serverSignature_ = crypto_.Hmac(hash_, serverKey, authMessage);
  // The server undoes the XOR with the signature it computes itself, then hashes the recovered
  // client key to compare it with its stored key.
  return {withoutProof + ",p=" + Base64Encode(Xor(clientKey, clientSignature)), {}};
}

std::string ScramClient::Verify(std::string_view serverFinal) const {
  const std::optional<std::vector<Attribute>> parts = Attributes(serverFinal);
  if (!parts || parts->empty()) return std::string(kMalformed);
  const Attribute& first = (*parts)[0];
  if (first.name == 'e') return ServerError(first.value);
  const std::optional<std::string> signature = first.name == 'v' ? Base64Decode(first.value)
                                                                 : std::nullopt;
  if (!signature) return std::string(kMalformed);
  // The expected signature is empty until Final has completed, and then nothing the server sends
  // is accepted.
  if (serverSignature_.empty() || !crypto_.SameBytes(*signature, serverSignature_)) {
    return "the server's SCRAM signature does not verify: it does not know the password";
  }
  return {};
}

}  // namespace zelko
