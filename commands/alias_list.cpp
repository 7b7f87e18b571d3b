#include "commands/alias_list.h"

#include "commands/client_context.h"
#include "protocol/text.h"

namespace zelko {
namespace {

// Each record holds two texts of one length byte and 255 character bytes.
constexpr std::size_t kRecordText = 255;
constexpr std::size_t kBodyOffset = 1 + kRecordText;

void AppendRecordText(std::string& out, std::string_view text) {
  const std::string cut = Cut(text, kRecordText);
  out += static_cast<char>(static_cast<unsigned char>(cut.size()));
  out += cut;
  out.append(kRecordText - cut.size(), '\0');
}

std::string RecordText(std::string_view record, std::size_t offset) {
  const std::size_t length = static_cast<unsigned char>(record[offset]);
  return std::string(record.substr(offset + 1, length));
}

}  // namespace

std::string AliasList::FindAlias(std::string_view name) const {
  if (name.empty()) return {};
  const auto found = byName_.find(UpperCase(name));
  if (found == byName_.end() || found->second.empty()) return {};
  return found->second.front()->body;
}

void AliasList::Apply(const Change& change) {
  switch (change.kind) {
    case Change::Define: {
      if (!FindAlias(change.name).empty()) Apply({Change::Remove, change.name, {}});
      entries_.push_back({change.name, change.body});
      byName_[UpperCase(change.name)].push_back(std::prev(entries_.end()));
      return;
    }
    case Change::Remove: {
      const auto found = byName_.find(UpperCase(change.name));
      if (found == byName_.end()) return;
      entries_.erase(found->second.front());
      found->second.pop_front();
      if (found->second.empty()) byName_.erase(found);
      return;
    }
    case Change::RemoveAll:
      entries_.clear();
      byName_.clear();
      return;
  }
}

void AliasList::DefineAlias(std::string_view name, std::string_view body) {
  Change change{Change::Define, Cut(name), Cut(body)};
  Apply(change);
  Record(std::move(change));
}

// A removal is kept even when the list holds no such alias: it may name one
// stored in the file.
void AliasList::RemoveAlias(std::string_view name) {
  Change change{Change::Remove, Cut(name), {}};
  Apply(change);
  Record(std::move(change));
}

void AliasList::RemoveAllAliases() {
  Apply({Change::RemoveAll, {}, {}});
  Record({Change::RemoveAll, {}, {}});
}

std::vector<AliasEntry> AliasList::Entries() const {
  return std::vector<AliasEntry>(entries_.begin(), entries_.end());
}

FileWrite AliasList::SaveAliases(const std::string& path) {
  if (changes_.empty()) return {};  // the file holds it all
  const FileRead stored = ReadClientFile(path);
  if (stored.error != FileError::None && stored.error != FileError::Missing) {
    return FileWrite{stored.error, {}};
  }
  AliasList merged;
  for (const AliasEntry& entry : DecodeAliasFile(stored.content)) {
    merged.Apply({Change::Define, entry.name, entry.body});
  }
  for (const Change& change : changes_) merged.Apply(change);
  if (merged.Empty()) {
    RemoveFile(path);
  } else if (FileWrite written = WriteFileAtomic(path, EncodeAliasFile(merged.Entries()));
             !written) {
    return written;
  }
  changes_.clear();
  return {};
}

FileError AliasList::LoadAliases(const std::string& path) {
  const FileRead file = ReadClientFile(path);
  if (file.error != FileError::None) return file.error;
  for (const AliasEntry& entry : DecodeAliasFile(file.content)) DefineAlias(entry.name, entry.body);
  return FileError::None;
}

std::string EncodeAliasFile(const std::vector<AliasEntry>& entries) {
  std::string out;
  out.reserve(entries.size() * kAliasRecordSize);
  for (const AliasEntry& entry : entries) {
    AppendRecordText(out, entry.name);
    AppendRecordText(out, entry.body);
  }
  return out;
}

std::vector<AliasEntry> DecodeAliasFile(std::string_view content) {
  std::vector<AliasEntry> entries;
  entries.reserve(content.size() / kAliasRecordSize);
  for (std::size_t at = 0; content.size() - at >= kAliasRecordSize; at += kAliasRecordSize) {
    const std::string_view record = content.substr(at, kAliasRecordSize);
    entries.push_back({RecordText(record, 0), RecordText(record, kBodyOffset)});
  }
  return entries;
}

FileWrite SaveAliasesAtExit(ClientContext& context) {
  return context.aliases.SaveAliases(context.DataFile(kAliasFileName));
}

}  // namespace zelko
