// Any content of "ZELKO.INI": a file shorter than one record holds no
// settings; otherwise every value is at most 50 bytes, and writing the
// settings back gives one record that reads as the same values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings/settings_file.h"
#include "tests/fuzz/require.h"

namespace {

bool Same(const zelko::SessionSettings& a, const zelko::SessionSettings& b) {
  return a.serverHost == b.serverHost && a.portText == b.portText && a.ownNick == b.ownNick &&
         a.loginName == b.loginName && a.realName == b.realName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelko;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::optional<SessionSettings> read = DecodeSettingsRecord(content);
  Require(read.has_value() == (size >= kSettingsRecordSize));
  if (!read) return 0;
  for (const std::string* value :
       {&read->serverHost, &read->portText, &read->ownNick, &read->loginName, &read->realName}) {
    Require(value->size() <= 50);
  }
  const std::string written = EncodeSettingsRecord(*read);
  Require(written.size() == kSettingsRecordSize);
  const std::optional<SessionSettings> again = DecodeSettingsRecord(written);
  Require(again && Same(*again, *read));
  return 0;
}
