// Any sequence of server lines during registration, with any of the SASL
// choices (SCRAM and ECDSA with a stand-in for the cryptography), over plain text or TLS, with time
// passing: registration never loops (what it sends stays bounded by what it receives), every line
// it sends fits a protocol line, CAP END goes at most once, and the passwords never reach what the
// person reads (unless the server itself sent them).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/protocol_line.h"
#include "protocol/registration.h"
#include "tests/fuzz/require.h"

namespace {

constexpr std::string_view kPassword = "pw-secret-9";
constexpr std::string_view kServerPassword = "srv-secret-7";

class CountingSender final : public zelko::LineSender {
 public:
  bool SendLine(std::string_view text, zelko::SendKind kind) override {
    Require(kind == zelko::SendKind::Registration);
    const std::string line = zelko::ProtocolLine(text, zelko::kMaxProtocolLine);
    Require(line.size() <= zelko::kMaxProtocolLine);
    if (text == "CAP END") ++capEnds;
    ++lines;
    return true;
  }
  int lines = 0;
  int capEnds = 0;
};

// Digests of the right sizes without cryptography: the fuzzer reaches every
// branch of the exchanges' readers, not the signature check's.
class StandInCrypto final : public zelko::SaslCrypto {
 public:
  std::string Nonce() override { return "fuzznonce"; }
  std::string Hash(zelko::ScramHash, std::string_view data) const override {
    return std::string(32, data.empty() ? 'h' : data[0]);
  }
  std::string Hmac(zelko::ScramHash, std::string_view key, std::string_view) const override {
    return std::string(32, key.empty() ? 'k' : key[0]);
  }
  std::string SaltedPassword(zelko::ScramHash, std::string_view, std::string_view,
                             std::uint32_t) const override {
    return std::string(32, 's');
  }
  bool SameBytes(std::string_view a, std::string_view b) const override { return a == b; }
  std::optional<std::string> SignChallenge(std::string_view challenge) const override {
    if (challenge.size() % 2) return std::nullopt;
    return std::string(challenge);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelko;
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  RegistrationConfig config;
  config.nick = "alice";
  config.loginName = "al";
  config.realName = "Alice";
  config.serverPassword = (choice & 1) ? std::string(kServerPassword) : std::string();
  constexpr SaslMechanismName kMechanisms[] = {
      SaslMechanismName::Plain, SaslMechanismName::External, SaslMechanismName::ScramSha256,
      SaslMechanismName::ScramSha512, SaslMechanismName::EcdsaNist256pChallenge};
  if (choice & 2) config.sasl = kMechanisms[((choice >> 4) & 7) % 5];
  if (choice & 4) config.crypto = std::make_shared<StandInCrypto>();
  config.account = "alice";
  config.password = std::string(kPassword);
  config.secure = (choice & 8) != 0;
  CountingSender sender;
  Registration registration;
  Registration::TimePoint now{};
  registration.Begin(config, sender, now);
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool echoed = input.find(kPassword) != std::string_view::npos ||
                      input.find(kServerPassword) != std::string_view::npos;
  int received = 0;
  const auto check = [&](const RegistrationResult& r) {
    for (const std::string& shown : r.shown) {
      Require(echoed || shown.find(kPassword) == std::string::npos);
      Require(echoed || shown.find(kServerPassword) == std::string::npos);
      Require(shown.rfind("[CLIENT] ", 0) == 0);
    }
    if (r.upgradePort) Require(!config.secure && *r.upgradePort > 0);
    if (r.stsDuration) Require(config.secure && *r.stsDuration >= 0);
  };
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string line(input.substr(start, end - start));
    start = end + 1;
    if (line == "tick") {
      now += std::chrono::seconds(16);
      check(registration.Tick(sender, now));
      continue;
    }
    ++received;
    now += std::chrono::milliseconds(10);
    check(registration.Handle(ParseIrcLine(line), sender, now));
  }
  check(registration.Tick(sender, now + std::chrono::seconds(60)));
  // Begin's four, a few per line received (a refused request asked again
  // cap by cap, a SASL payload of pieces), never more.
  Require(sender.lines <= 4 + 8 * (received + 2));
  Require(sender.capEnds <= 1);
  return 0;
}
