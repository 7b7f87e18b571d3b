// Any content of "ALIASES.IRC": loading never crashes, gives the records'
// aliases defined in file order, and what is saved reads back as the same list.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "commands/alias_list.h"
#include "tests/fuzz/require.h"
#include "tests/support/temp_dir.h"

namespace {

// One scratch file for the whole run, in a directory of its own that goes
// when the run ends.
const std::string& ScratchFile() {
  static const zelko::TempDir directory("zelko-fuzz");
  static const std::string file = directory.File("ALIASES.IRC");
  Require(!directory.path.empty());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelko;
  const std::string_view content(reinterpret_cast<const char*>(data), size);

  const std::vector<AliasEntry> records = DecodeAliasFile(content);
  Require(records.size() == size / kAliasRecordSize);
  AliasList defined;
  for (const AliasEntry& e : records) defined.DefineAlias(e.name, e.body);

  const std::string encoded = EncodeAliasFile(defined.Entries());
  Require(encoded.size() == defined.Entries().size() * kAliasRecordSize);
  Require(DecodeAliasFile(encoded) == defined.Entries());

  std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc) << content;
  AliasList loaded;
  loaded.LoadAliases(ScratchFile());
  Require(loaded.Entries() == defined.Entries());
  return 0;
}
