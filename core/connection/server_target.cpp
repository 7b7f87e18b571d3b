/*
 * Brings the spellings of a host to one key and uses it to find and change the TLS policies and
 * trusted certificates in the options. A look-up makes the key of the wanted host once, and
 * SameHost makes that of the stored host at each comparison, so an entry kept in another spelling
 * still matches. Changes touch the options in memory only; KeepStsPolicy and RenewStsPolicy return
 * whether there is something new to write. The port text helpers read and set the '+' that marks
 * TLS.
 */
#include "core/connection/server_target.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace zelko {

bool IsTlsPortText(std::string_view portText) {
  const std::size_t i = portText.find_first_not_of(' ');
  return i != std::string_view::npos && portText[i] == '+';
}

std::string PortTextWithTls(std::string_view portText, bool tls) {
  std::string text(portText);
  const std::size_t i = text.find_first_not_of(' ');
  // With no port there is still a mark to keep: TLS gives "+" alone, plain gives an empty text.
  if (i == std::string::npos) return tls ? "+" : "";
  const bool marked = text[i] == '+';
  // The mark goes after leading spaces, where IsTlsPortText looks for it: " 6697" becomes "
  // +6697".
  if (tls && !marked) text.insert(text.begin() + static_cast<std::ptrdiff_t>(i), '+');
  if (!tls && marked) text.erase(i, 1);
  return text;
}

namespace {

// A numeric address as the connector reads it (inet_aton's forms: "127.1",
// "0x7f.1", "127.0.0.01"; any IPv6 spelling), written one way; nothing for
// a name. An IPv4 address mapped into IPv6 is the IPv4 address it reaches.
std::optional<std::string> NumericHostText(const std::string& host) {
  // inet_aton stops at a space; the resolver takes no such text as numeric.
  if (host.empty() || host.find_first_of(" \t\n\v\f\r") != std::string::npos) return std::nullopt;
  char text[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  // Tried before IPv6, since inet_pton with AF_INET6 takes no plain IPv4 text.
  if (inet_aton(host.c_str(), &v4) != 0) return inet_ntop(AF_INET, &v4, text, sizeof text);
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) != 1) return std::nullopt;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    // The last four of the sixteen bytes are the IPv4 address, in network order as in_addr holds
    // it, so they are copied without swapping.
    std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
    return inet_ntop(AF_INET, &v4, text, sizeof text);
  }
  return inet_ntop(AF_INET6, &v6, text, sizeof text);
}

// `key` must already come from HostKey; only `kept` is converted here.
bool SameHost(std::string_view key, std::string_view kept) { return HostKey(kept) == key; }

}  // namespace

std::string HostKey(std::string_view host) {
  std::string key(host);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // "irc.test." is the same host written fully qualified.
  if (key.size() > 1 && key.back() == '.') key.pop_back();
  // Comes after the folding and the dot, so "127.0.0.1." and "0X7F.1" are recognised as numeric
  // too.
  if (std::optional<std::string> numeric = NumericHostText(key)) return *numeric;
  return key;
}

const StsPolicy* FindStsPolicy(const Options& options, std::string_view host,
                               std::chrono::sys_seconds now) {
  const std::string key = HostKey(host);
  for (const StsPolicy& policy : options.stsPolicies) {
    // A policy whose expiry equals `now` has run out. The pointer returned leads into stsPolicies
    // and does not outlast a change to that list.
    if (SameHost(key, policy.host) && policy.expiry > now.time_since_epoch().count()) {
      return &policy;
    }
  }
  return nullptr;
}

bool KeepStsPolicy(Options& options, std::string_view host, std::uint16_t port,
                   std::int64_t durationSeconds, std::chrono::sys_seconds now) {
  const std::string key = HostKey(host);
  auto& policies = options.stsPolicies;
  const auto kept = std::find_if(policies.begin(), policies.end(),
                                 [&](const StsPolicy& p) { return SameHost(key, p.host); });
  if (durationSeconds <= 0) {
    // Nothing to drop counts as no change, which spares the caller a write.
    if (kept == policies.end()) return false;
    policies.erase(kept);
    return true;
  }
  // A far-off expiry is kept within what the file's number can say.
  const std::int64_t at = now.time_since_epoch().count();
  // Compared by subtraction because at + duration could overflow: with at = 100, a duration above
  // limit - 100 is held at limit.
  const std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  const StsPolicy policy{key, port, durationSeconds > limit - at ? limit : at + durationSeconds,
                         durationSeconds};
  if (kept == policies.end()) {
    policies.push_back(policy);
  } else if (*kept == policy) {
    return false;
  } else {
    *kept = policy;
  }
  return true;
}

bool RenewStsPolicy(Options& options, std::string_view host, std::chrono::sys_seconds now) {
  const std::string key = HostKey(host);
  for (const StsPolicy& policy : options.stsPolicies) {
    // The expiry is not looked at, so a policy that ran out during the session is renewed as well.
    // Returning at once matters, as KeepStsPolicy changes the list this loop walks.
    if (SameHost(key, policy.host) && policy.duration > 0) {
      return KeepStsPolicy(options, host, policy.port, policy.duration, now);
    }
  }
  return false;
}

std::vector<std::string> TrustedFingerprints(const Options& options, std::string_view host) {
  const std::string key = HostKey(host);
  std::vector<std::string> fingerprints;
  for (const TrustedCertificate& t : options.tlsTrustedFingerprints) {
    if (SameHost(key, t.host)) fingerprints.push_back(t.fingerprint);
  }
  return fingerprints;
}

void TrustCertificate(Options& options, std::string_view host, std::string_view fingerprint) {
  const TrustedCertificate trusted{HostKey(host), std::string(fingerprint)};
  auto& list = options.tlsTrustedFingerprints;
  // The same host and fingerprint are kept once; a host may have several fingerprints.
  if (std::find(list.begin(), list.end(), trusted) == list.end()) list.push_back(trusted);
}

std::string ShownFingerprint(std::string_view hex) {
  std::string shown;
  for (std::size_t i = 0; i < hex.size(); ++i) {
    // A colon goes before every second digit but the first: "abcdef" becomes "AB:CD:EF".
    if (i > 0 && i % 2 == 0) shown += ':';
    const char c = hex[i];
    shown += c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return shown;
}

}  // namespace zelko
