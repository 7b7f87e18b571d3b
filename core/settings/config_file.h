// "ZELKO.CFG", beside ZELKO.INI: the settings of the key table, one
// `key = value` a line, UTF-8.
//
//   # a comment (a whole line; a '#' after a key belongs to the value)
//   sasl_mechanism = plain
//   tls_trusted_fingerprint = irc.example.net 3f0a...   (repeatable keys: one value a line)
//
// Spaces around keys and values are not part of them. For a key given twice
// the last line counts. Unknown keys, comments and blank lines are kept when
// the client rewrites the file, and so is every line whose setting the run did
// not change. A bad value is reported (line number, key, the default used)
// and its default used; a secret's value is never shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/network_config.h"
#include "core/settings/option_keys.h"
#include "core/settings/options.h"

namespace zelko {

struct CoreContext;

inline constexpr std::string_view kConfigFileName = "ZELKO.CFG";
inline constexpr std::size_t kMaxConfigFileBytes = 1024 * 1024;
// Written for its owner only: it may hold passwords.
inline constexpr unsigned kConfigFileMode = 0600;

struct ConfigContent {
  Options options = DefaultOptions();
  std::vector<std::string> reports;     // "[CLIENT] ..." lines for the server window
  std::vector<NetworkConfig> networks;  // its "[network NAME]" sections, in order
};

ConfigContent ParseConfigText(std::string_view text);
// `text` with the settings that differ between `before` and `after` written
// into it; every other line stays as it was.
// Its top-level keys only: the lines of the sections stay as they are, and
// a key written anew goes before the first section.
std::string UpdateConfigText(std::string_view text, const Options& before, const Options& after);
// The same, and the sections of the networks that differ rewritten in the
// same way (a network gone loses its section, a new one is added at the end).
std::string UpdateConfigText(std::string_view text, const Options& before, const Options& after,
                             const std::vector<NetworkConfig>& networksBefore,
                             const std::vector<NetworkConfig>& networksAfter);

// The context's options from its file (the defaults when there is none); its
// reports wait in pendingServerLines for the server window.
void ReadConfigFile(CoreContext& context);
// Writes what changed since the file was read or last written into the file
// as it is now, atomically, readable only by its owner. True when there was
// nothing to write or it was written.
bool WriteConfigFile(CoreContext& context);

}  // namespace zelko
