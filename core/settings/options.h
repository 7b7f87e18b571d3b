// The settings beyond the five of ZELKO.INI, as typed values. Their names in
// "ZELKO.CFG", their defaults, how each is read and which Options page shows
// it are rows of the key table (core/settings/option_keys.h): a new setting is a field
// here, without an initialiser of its own, and one row there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/port_range.h"

namespace zelko {

enum class SaslMechanism {
  None,
  Plain,
  External,
  ScramSha256,
  ScramSha512,
  EcdsaNist256pChallenge
};

// The time before each line in a conversation window.
enum class TimestampForm { Off, HoursMinutes, HoursMinutesSeconds };

// The look of every window: the classic grey, the desktop's own colours, or
// dark.
enum class Theme { Classic, System, Dark };
// What a log keeps of a line's formatting codes.
enum class LogFormatting { Strip, Keep };

// "HOST SHA256-HEX": a certificate the user chose to trust for that host
// although it failed verification.
struct TrustedCertificate {
  std::string host;
  std::string fingerprint;  // 64 lower-case hexadecimal digits
  bool operator==(const TrustedCertificate&) const = default;
};

// "HOST PORT EXPIRY DURATION": a server's demand to be reached over TLS on
// PORT until EXPIRY (seconds since 1970, UTC), renewed for DURATION seconds
// whenever a secure connection to it ends (0: a policy kept without it).
struct StsPolicy {
  std::string host;
  std::uint16_t port = 0;
  std::int64_t expiry = 0;
  std::int64_t duration = 0;
  bool operator==(const StsPolicy&) const = default;
};

// A field's default is the default text of its row in the key table and is
// spelled nowhere else: a bare Options{} holds zeros and empties, and
// DefaultOptions() (core/settings/option_keys.h) is how one with the defaults is made.
struct Options {
  std::string serverPassword;
  SaslMechanism saslMechanism{};
  std::string saslAccount;
  std::string saslPassword;
  // A PEM file with the P-256 private key of the ECDSA login.
  std::string saslEcdsaKey;
  // Empty: the nick with "_", then with "__".
  std::vector<std::string> alternateNicks;
  std::string tlsClientCertificate;
  std::vector<TrustedCertificate> tlsTrustedFingerprints;
  std::vector<StsPolicy> stsPolicies;
  // A connection lost without the user asking is tried again.
  bool reconnect{};
  // Silence from the server before a keep-alive PING; 0: never.
  std::int64_t keepaliveSeconds{};
  // The proxy the server connection goes through, as written
  // (core/connection/proxy_setting.h); "none": directly.
  std::string proxy;
  // The channels open at the end are joined again at the next start: these
  // ("#channel" or "#channel key"), the network's own, never inherited.
  bool rejoinAtStart{};
  std::vector<std::string> openChannels;
  bool logging{};
  // Relative to the folder of the settings files.
  std::string logFolder;
  LogFormatting logFormatting{};
  // Every shown line kept in history.db; lines older than historyDays go
  // (0: none ever); a window opened shows its last backlogLines.
  bool history{};
  std::int64_t historyDays{};
  std::int64_t backlogLines{};
  // DCC: where received files go (relative to the settings' folder), whether
  // offers are passive (the peer listens: for users behind NAT), the numeric
  // address put in offers (empty: the server connection's own end) and the
  // ports listened on.
  std::string downloadFolder;
  bool dccPassive{};
  std::string dccOwnAddress;
  PortRange dccPorts;
  // Seconds a running transfer may move nothing before it ends; 0: never.
  std::int64_t dccStallSeconds{};

  // How conversation windows show text.
  bool showColours{};  // no: formatting codes stripped, the text plain
  TimestampForm timestamps{};
  bool wrap{};  // no: one line, the sideways scroll bar
  bool nickColours{};
  std::vector<std::string> highlightWords;
  bool notifications{};
  // Lines each window keeps; 0: its last 32,767 characters.
  std::int64_t scrollbackLines{};
  // MiB of text each window keeps at most (the default lines of up to 524
  // bytes fit), and all windows together: the oldest lines go first.
  std::int64_t scrollbackMiB{};
  std::int64_t scrollbackTotalMiB{};
  // Ignoring: an ignored person's channel lines are hidden too; an ignored
  // person's private message is answered with a notice saying so.
  bool ignoreInChannels{};
  bool ignoreNotice{};

  // The nicks whose coming and going is told (/notify).
  std::vector<std::string> notifyNicks;
  // The user's typing in a channel or query is told to the others.
  bool sendTyping{};
  // Misspelt words of the input line underlined; in these languages (none:
  // the desktop's).
  bool spellCheck{};
  std::vector<std::string> spellLanguages;
  Theme theme{};
  // An icon in the desktop's tray, and closing the frame hides it there.
  bool tray{};
  bool closeToTray{};

  bool operator==(const Options&) const = default;
};

}  // namespace zelko
