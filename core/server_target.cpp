#include "core/server_target.h"

#include <algorithm>
#include <limits>

namespace zelko {

bool IsTlsPortText(std::string_view portText) {
  const std::size_t i = portText.find_first_not_of(' ');
  return i != std::string_view::npos && portText[i] == '+';
}

std::string PortTextWithTls(std::string_view portText, bool tls) {
  std::string text(portText);
  const std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return tls ? "+" : "";
  const bool marked = text[i] == '+';
  if (tls && !marked) text.insert(text.begin() + static_cast<std::ptrdiff_t>(i), '+');
  if (!tls && marked) text.erase(i, 1);
  return text;
}

std::string HostKey(std::string_view host) {
  std::string key(host);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

const StsPolicy* FindStsPolicy(const Options& options, std::string_view host,
                               std::chrono::sys_seconds now) {
  const std::string key = HostKey(host);
  for (const StsPolicy& policy : options.stsPolicies) {
    if (policy.host == key && policy.expiry > now.time_since_epoch().count()) return &policy;
  }
  return nullptr;
}

bool KeepStsPolicy(Options& options, std::string_view host, std::uint16_t port,
                   std::int64_t durationSeconds, std::chrono::sys_seconds now) {
  const std::string key = HostKey(host);
  auto& policies = options.stsPolicies;
  const auto kept = std::find_if(policies.begin(), policies.end(),
                                 [&](const StsPolicy& p) { return p.host == key; });
  if (durationSeconds <= 0) {
    if (kept == policies.end()) return false;
    policies.erase(kept);
    return true;
  }
  // A far-off expiry is kept within what the file's number can say.
  const std::int64_t at = now.time_since_epoch().count();
  const std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  const StsPolicy policy{key, port, durationSeconds > limit - at ? limit : at + durationSeconds};
  if (kept == policies.end()) {
    policies.push_back(policy);
  } else if (*kept == policy) {
    return false;
  } else {
    *kept = policy;
  }
  return true;
}

std::vector<std::string> TrustedFingerprints(const Options& options, std::string_view host) {
  const std::string key = HostKey(host);
  std::vector<std::string> fingerprints;
  for (const TrustedCertificate& t : options.tlsTrustedFingerprints) {
    if (t.host == key) fingerprints.push_back(t.fingerprint);
  }
  return fingerprints;
}

void TrustCertificate(Options& options, std::string_view host, std::string_view fingerprint) {
  const TrustedCertificate trusted{HostKey(host), std::string(fingerprint)};
  auto& list = options.tlsTrustedFingerprints;
  if (std::find(list.begin(), list.end(), trusted) == list.end()) list.push_back(trusted);
}

std::string ShownFingerprint(std::string_view hex) {
  std::string shown;
  for (std::size_t i = 0; i < hex.size(); ++i) {
    if (i > 0 && i % 2 == 0) shown += ':';
    const char c = hex[i];
    shown += c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return shown;
}

}  // namespace zelko
