// A network beyond the first, as a "[network NAME]" section of ZELKO.CFG
// holds it:
//
//   [network beta]
//   host = irc.example.net
//   port = +6697                 (a leading '+' is TLS, as in ZELKO.INI)
//   nick = zk                    (nick, login, real_name: the first network's when absent)
//   autoconnect = yes
//   autojoin = #private key      (repeatable: a channel, a key after it)
//   on_connect = /msg ...        (repeatable: run after the welcome, in order)
//   reconnect = no               (any connection key of the key table)
//
// A section runs to the next section or the end of the file; the key table's
// connection keys in it hold for that network only, over the file's
// top-level keys.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/options.h"

namespace zelko {

struct NetworkConfig {
  std::string name;  // the section's name
  std::string host;
  std::string portText = "6667";
  std::string nick;
  std::string login;
  std::string realName;
  bool autoconnect = false;
  std::vector<std::string> autojoin;   // "#channel" or "#channel key"
  std::vector<std::string> onConnect;  // command lines
  // Connection keys of the key table given in the section, by name, each
  // with its values in the file's canonical form (one unless repeatable).
  std::map<std::string, std::vector<std::string>> keys;

  bool operator==(const NetworkConfig&) const = default;
};

// "[network NAME]": the section's name; "" when the line is a section line
// of another form or with a bad name (is a section line at all: IsSectionLine).
bool IsSectionLine(std::string_view trimmedLine);
std::optional<std::string> SectionName(std::string_view trimmedLine);
std::string SectionLine(std::string_view name);
// Letters, digits, '-', '_' and '.', not first, at most 32 bytes: the name
// is also a folder of the logs.
bool IsNetworkName(std::string_view name);
bool SameNetworkName(std::string_view a, std::string_view b);

// Reads one `key = value` line of a section into `config`. Nothing when it
// was taken; else the reason, for a report ("bad value ... for port (...)").
std::optional<std::string> ReadNetworkLine(NetworkConfig& config, std::string_view key,
                                           std::string_view value);

// The section's keys in the file's form, in a fixed order: name, whether it
// repeats, its values (none: the key is not written).
struct NetworkValues {
  std::string_view key;
  bool repeatable = false;
  std::vector<std::string> values;
};
std::vector<NetworkValues> NetworkConfigValues(const NetworkConfig& config);

// `top` with the section's connection keys laid over it. The channels to
// join at start are the section's only.
Options NetworkOptions(const Options& top, const NetworkConfig& config);
// Into `config`, the connection keys where `options` differs from `top`
// (the Networks dialog's edit of a network's settings).
void KeepNetworkOptions(NetworkConfig& config, const Options& top, const Options& options);

// A channel line "#chan" or "#chan key" split in its channel and key.
std::pair<std::string, std::string> ChannelAndKey(std::string_view line);

}  // namespace zelko
