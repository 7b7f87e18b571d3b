// Where a connection attempt goes and how: the host, the port, and TLS when
// the port text starts with '+' ("+6697", as ZELKO.INI keeps it) or when the
// host's stored TLS policy (sts_policy) demands it. Also the trusted
// certificates and the policies kept in the options.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/options.h"

namespace zelko {

struct ServerTarget {
  std::string host;
  std::uint16_t port = 0;
  bool tls = false;
  // TLS because the server's policy demands it: never plain text, and a
  // refused certificate is not offered for trust.
  bool demanded = false;

  bool operator==(const ServerTarget&) const = default;
};

// The port text asks for TLS: its first character after spaces is '+'.
bool IsTlsPortText(std::string_view portText);
// The port text with the TLS mark set or removed ("6697" <-> "+6697").
std::string PortTextWithTls(std::string_view portText, bool tls);

// The policy for `host` that has not expired by `now`.
const StsPolicy* FindStsPolicy(const Options& options, std::string_view host,
                               std::chrono::sys_seconds now);
// Keeps (or, with a duration of 0, drops) the policy of `host`: reached over
// TLS on `port` until now + duration. True when the options changed.
bool KeepStsPolicy(Options& options, std::string_view host, std::uint16_t port,
                   std::int64_t durationSeconds, std::chrono::sys_seconds now);

// A secure connection to `host` ended: its policy, if it has a duration,
// runs that whole duration again from `now`. True when the options changed.
bool RenewStsPolicy(Options& options, std::string_view host, std::chrono::sys_seconds now);

// The fingerprints trusted for `host`.
std::vector<std::string> TrustedFingerprints(const Options& options, std::string_view host);
// Trusts the certificate with this fingerprint for `host` from now on.
void TrustCertificate(Options& options, std::string_view host, std::string_view fingerprint);

// A SHA-256 fingerprint as people compare it: "AB:CD:...".
std::string ShownFingerprint(std::string_view hex);

// The host as the options key it, one form for every spelling of it: ASCII
// lower case without a final dot, a numeric address as inet_ntop writes it
// ("127.1" and "::ffff:127.0.0.1" are "127.0.0.1"). Policies and trusted
// certificates are looked up by it.
std::string HostKey(std::string_view host);

}  // namespace zelko
