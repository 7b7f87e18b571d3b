#include "protocol/sasl.h"

#include "protocol/base64.h"

namespace zelko {

namespace {

constexpr std::string_view kUnexpected = "the server sent a challenge the client cannot answer";

bool IsScram(SaslMechanismName m) {
  return m == SaslMechanismName::ScramSha256 || m == SaslMechanismName::ScramSha512;
}

// PLAIN's message: the account to act as, the account to check, the password.
std::string PlainMessage(std::string_view account, std::string_view password) {
  std::string plain;
  plain.append(account).append(1, '\0').append(account).append(1, '\0').append(password);
  return plain;
}

// The number of messages the client sends in the mechanism.
int MessagesOf(SaslMechanismName m) {
  if (IsScram(m)) return 3;
  return m == SaslMechanismName::EcdsaNist256pChallenge ? 2 : 1;
}

}  // namespace

std::string_view MechanismWord(SaslMechanismName mechanism) {
  switch (mechanism) {
    case SaslMechanismName::Plain: return "PLAIN";
    case SaslMechanismName::External: return "EXTERNAL";
    case SaslMechanismName::ScramSha256: return "SCRAM-SHA-256";
    case SaslMechanismName::ScramSha512: return "SCRAM-SHA-512";
    case SaslMechanismName::EcdsaNist256pChallenge: return "ECDSA-NIST256P-CHALLENGE";
  }
  return "PLAIN";
}

bool NeedsCrypto(SaslMechanismName mechanism) {
  return IsScram(mechanism) || mechanism == SaslMechanismName::EcdsaNist256pChallenge;
}

std::string SaslPayload(SaslMechanismName mechanism, std::string_view account,
                        std::string_view password) {
  if (mechanism == SaslMechanismName::External) return {};
  return Base64Encode(PlainMessage(account, password));
}

std::vector<std::string> AuthenticateLines(std::string_view payload) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < payload.size(); at += kAuthenticateChunk) {
    lines.push_back("AUTHENTICATE " + std::string(payload.substr(at, kAuthenticateChunk)));
  }
  if (payload.size() % kAuthenticateChunk == 0) lines.push_back("AUTHENTICATE +");
  return lines;
}

SaslExchange::SaslExchange(SaslMechanismName mechanism, std::string account, std::string password,
                           SaslCrypto* crypto)
    : mechanism_(mechanism), account_(std::move(account)), password_(std::move(password)),
      crypto_(crypto), proven_(!IsScram(mechanism)) {}

bool SaslExchange::Sent() const { return step_ >= MessagesOf(mechanism_); }

bool SaslExchange::ServerProven() const { return proven_; }

SaslExchange::Reply SaslExchange::Answer(std::string_view challenge) {
  const int step = step_++;
  if (step >= MessagesOf(mechanism_)) return {{}, std::string(kUnexpected)};
  // Every mechanism begins with the client's message.
  if (step == 0 && !challenge.empty()) return {{}, std::string(kUnexpected)};
  if (NeedsCrypto(mechanism_) && !crypto_) return {{}, "the client has no cryptography to offer"};
  switch (mechanism_) {
    case SaslMechanismName::Plain: return {PlainMessage(account_, password_), {}};
    case SaslMechanismName::External: return {};
    case SaslMechanismName::EcdsaNist256pChallenge: {
      if (step == 0) return {account_, {}};
      if (challenge.empty()) return {{}, "the server sent an empty ECDSA challenge"};
      std::optional<std::string> signature = crypto_->SignChallenge(challenge);
      if (!signature) return {{}, "the key cannot sign the server's challenge"};
      return {std::move(*signature), {}};
    }
    case SaslMechanismName::ScramSha256:
    case SaslMechanismName::ScramSha512: break;
  }
  if (step == 0) {
    const ScramHash hash = mechanism_ == SaslMechanismName::ScramSha512 ? ScramHash::Sha512
                                                                        : ScramHash::Sha256;
    scram_ = std::make_unique<ScramClient>(hash, *crypto_, account_, password_);
    ScramClient::Step first = scram_->First();
    return {std::move(first.message), std::move(first.failure)};
  }
  if (step == 1) {
    ScramClient::Step final = scram_->Final(challenge);
    return {std::move(final.message), std::move(final.failure)};
  }
  std::string failure = scram_->Verify(challenge);
  proven_ = failure.empty();
  return {{}, std::move(failure)};  // the empty answer that ends the exchange
}

}  // namespace zelko
