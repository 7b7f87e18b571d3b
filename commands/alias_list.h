// The user's aliases and their file "ALIASES.IRC": 512-byte records of a
// length-prefixed name and a length-prefixed body (255 bytes each).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelko {

struct ClientContext;

struct AliasEntry {
  std::string name;  // at most 255, stored as typed
  std::string body;  // at most 255

  bool operator==(const AliasEntry&) const = default;
};

inline constexpr std::size_t kAliasRecordSize = 512;
inline constexpr std::string_view kAliasFileName = "ALIASES.IRC";

class AliasList {
 public:
  // Body of the first entry whose name equals `name` ignoring case; empty if
  // none. The empty word names no alias (a stray empty-named record from a
  // file would otherwise fire on every blank line).
  std::string FindAlias(std::string_view name) const;
  // Replaces an alias of that name (when it has a body) and appends the new
  // one at the end; name and body are cut to 255.
  void DefineAlias(std::string_view name, std::string_view body);
  // Removes the first entry of that name ignoring case; nothing when none.
  void RemoveAlias(std::string_view name);
  void RemoveAllAliases();
  const std::vector<AliasEntry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

  // The file in `path`. Saving an empty list deletes the file (a missing file
  // is no error). The file is written atomically (a temporary file renamed);
  // false when it could not be written.
  bool SaveAliases(const std::string& path) const;
  // Defines each record of the file in file order; no file changes nothing.
  void LoadAliases(const std::string& path);
  // True once the list was defined, removed or loaded in this run: only then
  // does the end of the program write the file.
  bool Touched() const { return touched_; }

 private:
  std::vector<AliasEntry> entries_;
  bool touched_ = false;
};

// The file format, apart from the file system (the fuzz target uses these).
// Decoding ignores a trailing piece shorter than one record.
std::string EncodeAliasFile(const std::vector<AliasEntry>& entries);
std::vector<AliasEntry> DecodeAliasFile(std::string_view content);

// The end-of-program save: writes (or deletes) the context's "ALIASES.IRC"
// only when the list was touched in this run, so a run that never used its
// aliases leaves the stored file as it was.
void SaveAliasesAtExit(ClientContext& context);

}  // namespace zelko
