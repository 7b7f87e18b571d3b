// The user's aliases and their file "ALIASES.IRC": 512-byte records of a
// length-prefixed name and a length-prefixed body (255 bytes each).
#pragma once

#include <deque>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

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
  AliasList() = default;
  // The index points into the list: a copy would point into the original.
  AliasList(const AliasList&) = delete;
  AliasList& operator=(const AliasList&) = delete;

  // Body of the first entry whose name equals `name` ignoring case; empty if
  // none. The empty word names no alias (a stray empty-named record from a
  // file would otherwise fire on every blank line).
  std::string FindAlias(std::string_view name) const;
  // Replaces an alias of that name (when it has a body) and appends the new
  // one at the end; name and body are cut to 255.
  void DefineAlias(std::string_view name, std::string_view body);
  // Removes the first entry of that name ignoring case; nothing when none
  // (but the removal still applies to the file when the list is saved).
  void RemoveAlias(std::string_view name);
  // Empties the list, and the file when the list is saved.
  void RemoveAllAliases();
  // The entries in list order.
  std::vector<AliasEntry> Entries() const;
  bool Empty() const { return entries_.empty(); }

  // Saves to the file in `path`: the aliases stored there with this run's
  // changes (definitions, removals, loads) applied in order, so that stored
  // aliases the run never loaded are kept. A file left empty is deleted. The
  // file is written atomically. None when saved (the changes are then part
  // of the file); the reason when the stored file could not be read (nothing
  // is written then) or the new one not written.
  FileWrite SaveAliases(const std::string& path);
  // Defines each record of the file in file order. No file changes nothing
  // (Missing); a file that cannot be read changes nothing either.
  FileError LoadAliases(const std::string& path);
  // True while the run has changes the file does not hold yet: only then
  // does the end of the program write it.
  bool Touched() const { return !changes_.empty(); }

 private:
  struct Change {
    enum Kind { Define, Remove, RemoveAll } kind;
    std::string name;
    std::string body;
  };
  using Entries_ = std::list<AliasEntry>;

  void Apply(const Change& change);
  void Record(Change change) { changes_.push_back(std::move(change)); }

  Entries_ entries_;
  // Upper-cased name: its entries, in list order. Every operation looks up
  // one name, so loading many aliases stays linear.
  std::unordered_map<std::string, std::deque<Entries_::iterator>> byName_;
  std::vector<Change> changes_;  // since the last save, in order
};

// The file format, apart from the file system (the fuzz target uses these).
// Decoding ignores a trailing piece shorter than one record.
std::string EncodeAliasFile(const std::vector<AliasEntry>& entries);
std::vector<AliasEntry> DecodeAliasFile(std::string_view content);

// The end-of-program save: writes the context's "ALIASES.IRC" only when the
// run changed the aliases, so a run that never used them leaves the stored
// file as it was. The reason when it failed.
FileWrite SaveAliasesAtExit(ClientContext& context);

}  // namespace zelko
