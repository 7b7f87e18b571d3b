#include "protocol/sasl.h"

#include "protocol/base64.h"

namespace zelko {

std::string_view MechanismWord(SaslMechanismName mechanism) {
  return mechanism == SaslMechanismName::Plain ? "PLAIN" : "EXTERNAL";
}

std::string SaslPayload(SaslMechanismName mechanism, std::string_view account,
                        std::string_view password) {
  if (mechanism == SaslMechanismName::External) return {};
  std::string plain;
  plain.append(account).append(1, '\0').append(account).append(1, '\0').append(password);
  return Base64Encode(plain);
}

std::vector<std::string> AuthenticateLines(std::string_view payload) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < payload.size(); at += kAuthenticateChunk) {
    lines.push_back("AUTHENTICATE " + std::string(payload.substr(at, kAuthenticateChunk)));
  }
  if (payload.size() % kAuthenticateChunk == 0) lines.push_back("AUTHENTICATE +");
  return lines;
}

}  // namespace zelko
