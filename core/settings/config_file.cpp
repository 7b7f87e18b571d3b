#include "core/settings/config_file.h"

#include <algorithm>
#include <optional>

#include "core/core_context.h"
#include "core/settings/option_keys.h"
#include "platform/files.h"
#include "platform/private_folder.h"

namespace zelko {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kShownValueBytes = 60;

struct ConfigLine {
  std::string raw;  // as in the file, without its line feed
  std::string key;  // empty for a comment, a blank or a malformed line
  std::string value;
  bool malformed = false;
};

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

void ParseConfigLine(ConfigLine& line) {
  std::string_view text = line.raw;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  text = TrimBlanks(text);
  if (text.empty() || text.front() == '#') return;
  const std::size_t equals = text.find('=');
  const std::string_view key =
      equals == std::string_view::npos ? std::string_view() : TrimBlanks(text.substr(0, equals));
  if (key.empty()) {
    line.malformed = true;
    return;
  }
  line.key = std::string(key);
  line.value = std::string(TrimBlanks(text.substr(equals + 1)));
}

std::vector<ConfigLine> SplitConfigLines(std::string_view text) {
  std::vector<ConfigLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back().raw = std::string(text.substr(start, end - start));
    start = end + 1;
  }
  for (ConfigLine& line : lines) ParseConfigLine(line);
  return lines;
}

// A value as a report may show it: cut, control bytes made visible.
std::string ShownValue(std::string_view value) {
  std::string shown(value.substr(0, kShownValueBytes));
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  if (value.size() > kShownValueBytes) shown += "...";
  return shown;
}

std::string BadValueReport(std::size_t lineNumber, const OptionKey& key, std::string_view value) {
  std::string text = "[CLIENT] " + std::string(kConfigFileName) + " line " +
                     std::to_string(lineNumber) + ": bad value ";
  if (!key.secret) text += "\"" + ShownValue(value) + "\" ";
  text += "for " + std::string(key.name) + " (" + ExpectedForm(key) + "); ";
  if (key.codec.repeatable) return text + "line ignored";
  if (key.secret || key.defaultText.empty()) return text + "using the default";
  return text + "using \"" + std::string(key.defaultText) + "\"";
}

std::string MalformedReport(std::size_t lineNumber) {
  return "[CLIENT] " + std::string(kConfigFileName) + " line " + std::to_string(lineNumber) +
         ": not a \"key = value\" line; ignored";
}

// The value in the file's canonical form, or nothing when it is bad.
std::optional<std::string> CanonicalValue(const OptionKey& key, std::string_view value) {
  Options scratch = DefaultOptions();
  if (key.codec.clear) key.codec.clear(scratch);
  if (!key.codec.read(key, value, scratch)) return std::nullopt;
  const std::vector<std::string> values = key.codec.values(key, scratch);
  return values.empty() ? std::string() : values.front();
}

std::string SettingLine(const OptionKey& key, std::string_view value) {
  return std::string(key.name) + " = " + std::string(value);
}

// Values of `from` not matched one for one in `minus`.
std::vector<std::string> Without(std::vector<std::string> from, std::vector<std::string> minus) {
  std::vector<std::string> rest;
  for (std::string& value : from) {
    const auto match = std::find(minus.begin(), minus.end(), value);
    if (match != minus.end()) {
      minus.erase(match);
    } else {
      rest.push_back(std::move(value));
    }
  }
  return rest;
}

void UpdateSingle(std::vector<ConfigLine>& lines, const OptionKey& key, const std::string& value) {
  bool written = false;
  std::erase_if(lines, [&](ConfigLine& line) {
    if (line.key != key.name) return false;
    if (written) return true;  // a later line would override the new value
    line.raw = SettingLine(key, value);
    written = true;
    return false;
  });
  if (!written) lines.emplace_back().raw = SettingLine(key, value);
}

void UpdateRepeatable(std::vector<ConfigLine>& lines, const OptionKey& key,
                      const std::vector<std::string>& before,
                      const std::vector<std::string>& after) {
  std::vector<std::string> removed = Without(before, after);
  const std::vector<std::string> added = Without(after, before);
  std::size_t insertAt = lines.size();
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].key != key.name) {
      ++i;
      continue;
    }
    const std::optional<std::string> value = CanonicalValue(key, lines[i].value);
    const auto match = value ? std::find(removed.begin(), removed.end(), *value) : removed.end();
    if (match != removed.end()) {
      removed.erase(match);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      insertAt = i;
      continue;
    }
    insertAt = ++i;
  }
  std::vector<ConfigLine> fresh(added.size());
  for (std::size_t i = 0; i < added.size(); ++i) fresh[i].raw = SettingLine(key, added[i]);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
               std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

// A byte order mark belongs to the file, not to its first line.
std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark
             ? text.substr(kByteOrderMark.size())
             : text;
}

}  // namespace

ConfigContent ParseConfigText(std::string_view text) {
  text = WithoutByteOrderMark(text);
  ConfigContent content{DefaultOptions(), {}};
  std::vector<const OptionKey*> seenRepeatable;
  const std::vector<ConfigLine> lines = SplitConfigLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ConfigLine& line = lines[i];
    if (line.malformed) content.reports.push_back(MalformedReport(i + 1));
    const OptionKey* key = line.key.empty() ? nullptr : FindOptionKey(line.key);
    if (!key) continue;  // a comment, a blank, or a key of another version: kept as it is
    if (key->codec.repeatable &&
        std::find(seenRepeatable.begin(), seenRepeatable.end(), key) == seenRepeatable.end()) {
      // The file's values replace the default ones.
      seenRepeatable.push_back(key);
      key->codec.clear(content.options);
    }
    if (key->codec.read(*key, line.value, content.options)) continue;
    content.reports.push_back(BadValueReport(i + 1, *key, line.value));
    if (!key->codec.repeatable) key->codec.read(*key, key->defaultText, content.options);
  }
  return content;
}

std::string UpdateConfigText(std::string_view text, const Options& before, const Options& after) {
  const std::string_view body = WithoutByteOrderMark(text);
  const std::string_view mark = text.substr(0, text.size() - body.size());
  std::vector<ConfigLine> lines = SplitConfigLines(body);
  for (const OptionKey& key : OptionKeys()) {
    const std::vector<std::string> old = key.codec.values(key, before);
    const std::vector<std::string> now = key.codec.values(key, after);
    if (old == now) continue;
    if (key.codec.repeatable) {
      UpdateRepeatable(lines, key, old, now);
    } else {
      UpdateSingle(lines, key, now.empty() ? std::string() : now.front());
    }
  }
  std::string out(mark);
  for (const ConfigLine& line : lines) out += line.raw + "\n";
  return out;
}

namespace {

// A password of the key table is set (a secret key's default, such as the
// proxy's "none", holds none).
bool HoldsSecret(const Options& options) {
  for (const OptionKey& key : OptionKeys()) {
    if (!key.secret) continue;
    for (const std::string& value : key.codec.values(key, options)) {
      if (!value.empty() && value != key.defaultText) return true;
    }
  }
  return false;
}

std::string PermissionText(unsigned mode) {
  std::string text = "0";
  for (int shift = 6; shift >= 0; shift -= 3) {
    text += static_cast<char>('0' + ((mode >> shift) & 7));
  }
  return text;
}

// A file with a password that other users may read (a shell's umask leaves
// 0644) is closed to them; one line says so.
void KeepPrivate(std::vector<std::string>& reports, const std::string& path) {
  const FileClosing closing = CloseFileToOthers(path);
  if (!closing.wasOpen) return;
  const std::string head = "[CLIENT] " + std::string(kConfigFileName) +
                           " holds a password and was open to other users (" +
                           PermissionText(closing.modeBefore) + "): ";
  reports.push_back(closing.problem.empty()
                        ? head + "now readable by you only (0600)"
                        : head + "it cannot be closed to them (" + closing.problem + ")");
}

}  // namespace

void ReadConfigFile(CoreContext& context) {
  const std::string path = context.DataFile(kConfigFileName);
  context.options = DefaultOptions();
  context.optionsOnDisk = context.options;
  context.configReadable = true;
  const FileRead file = ReadClientFile(path, kMaxConfigFileBytes);
  if (file.error == FileError::Missing) return;
  if (file.error != FileError::None) {
    // Never replaced by a rewrite: what it holds is not known.
    context.configReadable = false;
    context.pendingServerLines.push_back("[CLIENT] Cannot read " + std::string(kConfigFileName) +
                                         " (not a regular file of at most 1 MB); using the "
                                         "defaults");
    return;
  }
  ConfigContent content = ParseConfigText(file.content);
  if (HoldsSecret(content.options)) KeepPrivate(context.pendingServerLines, path);
  context.options = content.options;
  context.optionsOnDisk = std::move(content.options);
  for (std::string& report : content.reports)
    context.pendingServerLines.push_back(std::move(report));
}

bool WriteConfigFile(CoreContext& context) {
  if (context.options == context.optionsOnDisk) return true;
  if (!context.configReadable) return false;
  const std::string path = context.DataFile(kConfigFileName);
  const FileRead current = ReadClientFile(path, kMaxConfigFileBytes);
  if (current.error != FileError::None && current.error != FileError::Missing) return false;
  if (!WriteFileAtomic(path,
                       UpdateConfigText(current.content, context.optionsOnDisk, context.options),
                       kConfigFileMode)) {
    return false;
  }
  context.optionsOnDisk = context.options;
  return true;
}

}  // namespace zelko
