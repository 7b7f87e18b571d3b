// The settings beyond the five of ZELKO.INI, as typed values. Their names in
// "ZELKO.CFG", their defaults, how each is read and which Options page shows
// it are rows of the key table (core/option_keys.h): a new setting is a field
// here and one row there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/port_range.h"

namespace zelko {

enum class SaslMechanism { None, Plain, External };

// The time before each line in a conversation window.
enum class TimestampForm { Off, HoursMinutes, HoursMinutesSeconds };

// "HOST SHA256-HEX": a certificate the user chose to trust for that host
// although it failed verification.
struct TrustedCertificate {
  std::string host;
  std::string fingerprint;  // 64 lower-case hexadecimal digits
  bool operator==(const TrustedCertificate&) const = default;
};

// "HOST PORT EXPIRY": a server's demand to be reached over TLS on PORT until
// EXPIRY (seconds since 1970, UTC).
struct StsPolicy {
  std::string host;
  std::uint16_t port = 0;
  std::int64_t expiry = 0;
  bool operator==(const StsPolicy&) const = default;
};

// Every field's default is the default text of its row in the key table;
// DefaultOptions() gives them.
struct Options {
  std::string serverPassword;
  SaslMechanism saslMechanism{};
  std::string saslAccount;
  std::string saslPassword;
  // Empty: the nick with "_", then with "__".
  std::vector<std::string> alternateNicks;
  std::string tlsClientCertificate;
  std::vector<TrustedCertificate> tlsTrustedFingerprints;
  std::vector<StsPolicy> stsPolicies;
  // A connection lost without the user asking is tried again.
  bool reconnect = true;
  // Silence from the server before a keep-alive PING; 0: never.
  std::int64_t keepaliveSeconds = 120;
  bool logging = true;
  // Relative to the folder of the settings files.
  std::string logFolder;
  // DCC: where received files go (relative to the settings' folder), whether
  // offers are passive (the peer listens: for users behind NAT), the numeric
  // address put in offers (empty: the server connection's own end) and the
  // ports listened on.
  std::string downloadFolder;
  bool dccPassive = false;
  std::string dccOwnAddress;
  PortRange dccPorts;
  // Seconds a running transfer may move nothing before it ends; 0: never.
  std::int64_t dccStallSeconds = 120;

  // How conversation windows show text.
  bool showColours = true;  // no: formatting codes stripped, the text plain
  TimestampForm timestamps = TimestampForm::HoursMinutes;
  bool wrap = true;         // no: one line, the sideways scroll bar
  bool nickColours = true;
  std::vector<std::string> highlightWords;
  bool notifications = true;
  // Lines each window keeps; 0: its last 32,767 characters.
  std::int64_t scrollbackLines = 10000;

  bool operator==(const Options&) const = default;
};

}  // namespace zelko
