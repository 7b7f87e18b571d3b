#include "commands/alias_list.h"

#include <algorithm>
#include <optional>

#include "commands/client_context.h"
#include "platform/files.h"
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
  const std::string wanted = Cut(name);
  for (const AliasEntry& entry : entries_) {
    if (EqualsIgnoreCase(entry.name, wanted)) return entry.body;
  }
  return {};
}

void AliasList::DefineAlias(std::string_view name, std::string_view body) {
  if (!FindAlias(name).empty()) RemoveAlias(name);
  entries_.push_back({Cut(name), Cut(body)});
  touched_ = true;
}

void AliasList::RemoveAlias(std::string_view name) {
  const std::string wanted = Cut(name);
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const AliasEntry& e) {
    return EqualsIgnoreCase(e.name, wanted);
  });
  if (found == entries_.end()) return;
  entries_.erase(found);
  touched_ = true;
}

void AliasList::RemoveAllAliases() {
  if (entries_.empty()) return;
  entries_.clear();
  touched_ = true;
}

bool AliasList::SaveAliases(const std::string& path) const {
  if (entries_.empty()) {
    RemoveFile(path);
    return true;
  }
  return WriteFileAtomic(path, EncodeAliasFile(entries_));
}

void AliasList::LoadAliases(const std::string& path) {
  const std::optional<std::string> content = ReadWholeFile(path);
  if (!content) return;
  for (const AliasEntry& entry : DecodeAliasFile(*content)) DefineAlias(entry.name, entry.body);
  touched_ = true;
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
  for (std::size_t at = 0; content.size() - at >= kAliasRecordSize; at += kAliasRecordSize) {
    const std::string_view record = content.substr(at, kAliasRecordSize);
    entries.push_back({RecordText(record, 0), RecordText(record, kBodyOffset)});
  }
  return entries;
}

void SaveAliasesAtExit(ClientContext& context) {
  if (context.aliases.Touched()) context.aliases.SaveAliases(context.DataFile(kAliasFileName));
}

}  // namespace zelko
