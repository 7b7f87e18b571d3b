// The user's aliases and their file "ALIASES.IRC": 512-byte records of a
// length-prefixed name and a length-prefixed body (255 bytes each).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelko {

struct AliasEntry {
  std::string name;  // at most 255, stored as typed
  std::string body;  // at most 255
};

inline constexpr std::size_t kAliasRecordSize = 512;

class AliasList {
 public:
  // Body of the first entry whose name equals `name` ignoring case; empty if none.
  std::string FindAlias(std::string_view name) const;
  void DefineAlias(std::string_view name, std::string_view body);
  void RemoveAlias(std::string_view name);
  void RemoveAllAliases();
  const std::vector<AliasEntry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

  // The file in `path`. Saving an empty list deletes the file. Failures are
  // not reported. The file is written atomically (a temporary file renamed).
  void SaveAliases(const std::string& path) const;
  void LoadAliases(const std::string& path);
  // True once the list was defined, removed or loaded in this run: only then
  // does the end of the program write the file.
  bool Touched() const { return touched_; }

 private:
  std::vector<AliasEntry> entries_;
  bool touched_ = false;
};

// The file format, apart from the file system (the fuzz target uses these).
std::string EncodeAliasFile(const std::vector<AliasEntry>& entries);
std::vector<AliasEntry> DecodeAliasFile(std::string_view content);

}  // namespace zelko
