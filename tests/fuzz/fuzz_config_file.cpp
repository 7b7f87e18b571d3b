// Any content of "ZELKO.CFG": reading never fails loudly, a rewrite with the
// run's changes reads back as the changed settings, and one without changes
// keeps the text as it was (but for a line end added at the end).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings/config_file.h"
#include "core/settings/option_keys.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelko;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ConfigContent read = ParseConfigText(text);
  const std::string same = UpdateConfigText(text, read.options, read.options);
  Require(same == std::string(text) || same == std::string(text) + "\n");
  Options changed = read.options;
  changed.saslMechanism = changed.saslMechanism == SaslMechanism::Plain ? SaslMechanism::External
                                                                        : SaslMechanism::Plain;
  // Changes that stay valid values.
  changed.saslAccount = changed.saslAccount.size() < 300 ? changed.saslAccount + "x" : "x";
  if (!changed.tlsTrustedFingerprints.empty())
    changed.tlsTrustedFingerprints.erase(changed.tlsTrustedFingerprints.begin());
  changed.stsPolicies.push_back({"new.example", 6697, 2000000000});
  std::size_t words = 0;
  for (const std::string& w : changed.alternateNicks) words += w.size() + 1;
  if (words + 3 <= kMaxOptionText) changed.alternateNicks.push_back("alt");
  const std::string rewritten = UpdateConfigText(text, read.options, changed);
  Require(ParseConfigText(rewritten).options == changed);
  return 0;
}
