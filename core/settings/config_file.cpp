/*
 * Turns the text of the client's settings file into options and network sections, and writes
 * changed settings back into that text with the rest of its lines left in place. Both directions
 * start from SplitConfigLines: ParseConfigText walks the lines in order and collects values and
 * reports, while UpdateConfigText groups the same lines into blocks and edits their raw text.
 * ReadConfigFile must run before WriteConfigFile, because it fills the context's on-disk copies,
 * and a write is the difference between those copies and the current settings. That difference is
 * applied to the file as it stands at the time of the write, so a hand edit made during the run
 * survives unless it touches the same setting.
 */
#include "core/settings/config_file.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/core_context.h"
#include "core/settings/network_config.h"
#include "core/settings/option_keys.h"
#include "platform/files.h"
#include "platform/private_folder.h"

namespace zelko {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kShownValueBytes = 60;

// The parsed fields serve to find a line; the output is built from raw alone. Code that changes a
// line therefore has to set raw, and may leave key and value stale.
struct ConfigLine {
  std::string raw;  // as in the file, without its line feed
  std::string key;  // empty for a comment, a blank or a malformed line
  std::string value;
  bool malformed = false;
  bool header = false;  // a "[...]" line: a section starts
};

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// Fills the parsed fields from raw and leaves raw untouched, carriage return included, so an
// unedited line goes back with the same bytes. Expects a freshly made line, since it sets fields
// but does not reset them.
void ParseConfigLine(ConfigLine& line) {
  std::string_view text = line.raw;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  text = TrimBlanks(text);
  if (text.empty() || text.front() == '#') return;
  if (IsSectionLine(text)) {
    line.header = true;
    return;
  }
  // The first equals sign splits the line, so a value may hold more of them: "a = b=c" gives key
  // "a" and value "b=c". Both "abc" and "= x" end up with an empty key and count as malformed.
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

// Cuts at line feeds and keeps empty lines, so that index plus one is the line number used in
// reports. "a\n\nb" gives "a", "" and "b"; a line feed at the very end adds no further line.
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
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
    // being below 0x20; the cast keeps such bytes as they are.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  if (value.size() > kShownValueBytes) shown += "...";
  return shown;
}

// The ending of the text has to match what ReadTopLine does after a bad value: a repeatable key
// just loses the line, another key falls back to its default. For a secret key neither the value
// nor the default text is put in.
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
  // A default held by a repeatable key would come first in the list below and be returned in place
  // of the value just read.
  if (key.codec.clear) key.codec.clear(scratch);
  if (!key.codec.read(key, value, scratch)) return std::nullopt;
  const std::vector<std::string> values = key.codec.values(key, scratch);
  // A value that reads well but leaves nothing to list is returned as an empty string, which
  // callers can tell from the nullopt of a bad one.
  return values.empty() ? std::string() : values.front();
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

// The canonical form of a value of a key (nothing: a bad value).
using Canonical = std::function<std::optional<std::string>(std::string_view)>;

// Rewrites the first line of the key where it stands and drops the later ones; with no such line,
// one is added at the end of the block. For the top block that end lies before the first section
// header, so the key is still read as a top-level one.
void UpdateSingle(std::vector<ConfigLine>& lines, std::string_view name, const std::string& value) {
  bool written = false;
  std::erase_if(lines, [&](ConfigLine& line) {
    if (line.key != name) return false;
    if (written) return true;  // a later line would override the new value
    line.raw = std::string(name) + " = " + value;
    written = true;
    return false;
  });
  if (!written) lines.emplace_back().raw = std::string(name) + " = " + value;
}

// Edits line by line so that unchanged values keep their lines and places. With lines a, b, c and
// a change from {a, b, c} to {a, c, d}, `removed` is {b} and `added` is {d}: the walk erases line
// b, ends with insertAt just after c, and puts d there.
void UpdateRepeatable(std::vector<ConfigLine>& lines, std::string_view name,
                      const Canonical& canonical, const std::vector<std::string>& before,
                      const std::vector<std::string>& after) {
  std::vector<std::string> removed = Without(before, after);
  const std::vector<std::string> added = Without(after, before);
  // Stays at the end of the block when no line has the key; otherwise it follows the last line of
  // the key, or the gap an erased one left.
  std::size_t insertAt = lines.size();
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].key != name) {
      ++i;
      continue;
    }
    // The lists hold canonical values while the file holds what the user typed, so both are
    // compared in canonical form. A bad value has no such form, matches nothing and keeps its
    // line.
    const std::optional<std::string> value = canonical(lines[i].value);
    const auto match = value ? std::find(removed.begin(), removed.end(), *value) : removed.end();
    if (match != removed.end()) {
      // Each removed value accounts for one line, so of two equal lines one stays when just one of
      // the two values went. The index is not advanced, because the next line has moved into this
      // place.
      removed.erase(match);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      insertAt = i;
      continue;
    }
    insertAt = ++i;
  }
  std::vector<ConfigLine> fresh(added.size());
  for (std::size_t i = 0; i < added.size(); ++i) {
    fresh[i].raw = std::string(name) + " = " + added[i];
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
               std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

// The file as its top-level lines and its sections, each section's header
// its first line. A section of a bad form, or a second one of a name, keeps
// no name: it is never rewritten.
struct ConfigBlocks {
  std::vector<ConfigLine> top;
  struct Section {
    std::string name;
    std::vector<ConfigLine> lines;
  };
  std::vector<Section> sections;
};

// Groups the lines without losing or reordering any, so writing top and then the sections in turn
// gives back the whole file. Comments and blank lines after a header belong to that section until
// the next header, and go with it when the section is erased.
ConfigBlocks SplitBlocks(std::vector<ConfigLine> lines) {
  ConfigBlocks blocks;
  for (ConfigLine& line : lines) {
    if (line.header) {
      std::string_view text = line.raw;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      std::string name = SectionName(TrimBlanks(text)).value_or("");
      // Follows StartSection, which takes just the first section of a name. Without this, an
      // update could land in a section whose lines are ignored on reading.
      for (const ConfigBlocks::Section& earlier : blocks.sections) {
        if (SameNetworkName(earlier.name, name)) name.clear();
      }
      blocks.sections.push_back({std::move(name), {}});
    }
    (blocks.sections.empty() ? blocks.top : blocks.sections.back().lines)
        .push_back(std::move(line));
  }
  return blocks;
}

// Compares the two configurations key by key and edits the section's lines for the keys that
// differ. The lists can be walked by one index because NetworkConfigValues gives the same keys in
// the same order for every configuration.
void UpdateSection(std::vector<ConfigLine>& lines, const NetworkConfig& before,
                   const NetworkConfig& after) {
  const std::vector<NetworkValues> old = NetworkConfigValues(before);
  const std::vector<NetworkValues> now = NetworkConfigValues(after);
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (old[i].values == now[i].values) continue;
    const std::string_view name = now[i].key;
    // A single key that no longer has a value also goes this way: `added` is then empty, and a
    // line with the old value is removed instead of being rewritten as "name = " with nothing
    // after it.
    if (now[i].repeatable || now[i].values.empty()) {
      // Finds the canonical form by reading the value into an empty configuration and listing it
      // again. The last value is taken because a repeatable reader appends. A value that reads
      // well but lists as nothing is compared as typed.
      const Canonical canonical = [name](std::string_view value) -> std::optional<std::string> {
        NetworkConfig scratch;
        if (ReadNetworkLine(scratch, name, value)) return std::nullopt;
        const std::vector<NetworkValues> read = NetworkConfigValues(scratch);
        for (const NetworkValues& v : read) {
          if (v.key == name && !v.values.empty()) return v.values.back();
        }
        return std::string(value);
      };
      UpdateRepeatable(lines, name, canonical, old[i].values, now[i].values);
    } else {
      UpdateSingle(lines, name, now[i].values.front());
    }
  }
}

// Works in two passes: sections of networks that are gone are erased first, then changed or new
// networks are written. A network equal to its old state is skipped, so its section keeps even
// hand edits made since the last read.
void UpdateSections(ConfigBlocks& blocks, const std::vector<NetworkConfig>& before,
                    const std::vector<NetworkConfig>& after) {
  const auto find = [](const std::vector<NetworkConfig>& list,
                       std::string_view name) -> const NetworkConfig* {
    for (const NetworkConfig& c : list) {
      if (SameNetworkName(c.name, name)) return &c;
    }
    return nullptr;
  };
  std::erase_if(blocks.sections, [&](const ConfigBlocks::Section& section) {
    // A section has to be known from `before` to be erased. One that was added to the file by hand
    // during the run is in neither list and stays, as does a section without a usable name.
    return !section.name.empty() && find(before, section.name) && !find(after, section.name);
  });
  NetworkConfig none;
  // A port equal to the one a new NetworkConfig starts with would otherwise compare as unchanged,
  // and the section would get no port line.
  none.portText.clear();  // every key of a network is new to a fresh section
  for (const NetworkConfig& network : after) {
    const NetworkConfig* old = find(before, network.name);
    if (old && *old == network) continue;
    auto block = std::ranges::find_if(blocks.sections, [&](const ConfigBlocks::Section& s) {
      return SameNetworkName(s.name, network.name);
    });
    // Reached for a new network, and also for a known one whose section has since vanished from
    // the file. Comparing against `none` instead of `old` writes its full set of values, not just
    // the latest change.
    if (block == blocks.sections.end()) {
      ConfigBlocks::Section& fresh = blocks.sections.emplace_back();
      fresh.name = network.name;
      fresh.lines.emplace_back();  // a blank line before it
      fresh.lines.emplace_back().raw = SectionLine(network.name);
      UpdateSection(fresh.lines, none, network);
      continue;
    }
    UpdateSection(block->lines, old ? *old : none, network);
  }
}

// A byte order mark belongs to the file, not to its first line.
std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark
             ? text.substr(kByteOrderMark.size())
             : text;
}

}  // namespace

namespace {

std::string SectionReport(std::size_t lineNumber, std::string_view text) {
  return "[CLIENT] " + std::string(kConfigFileName) + " line " + std::to_string(lineNumber) + ": " +
         std::string(text);
}

// Where the lines after a section line go: a network, or nowhere (a bad or
// second section; its lines stay in the file untouched).
struct SectionReading {
  std::optional<std::size_t> network;  // in ConfigContent::networks
  std::size_t headerLine = 0;
};

// Opens a section for the line and appends its network, or reports why it cannot. In both cases a
// reading is returned, so the lines that follow are not mistaken for top-level ones.
SectionReading StartSection(ConfigContent& content, std::string_view raw, std::size_t lineNumber) {
  std::string_view text = TrimBlanks(raw);
  if (!text.empty() && text.back() == '\r') text = TrimBlanks(text.substr(0, text.size() - 1));
  const std::optional<std::string> name = SectionName(text);
  if (!name) {
    content.reports.push_back(
        SectionReport(lineNumber,
                      "not a \"[network NAME]\" line (a name of letters, digits, - _ and .); "
                      "the lines up to the next section are ignored"));
    return {std::nullopt, lineNumber};
  }
  for (const NetworkConfig& earlier : content.networks) {
    if (SameNetworkName(earlier.name, *name)) {
      content.reports.push_back(SectionReport(
          lineNumber, "a second section for network " + *name + "; its lines are ignored"));
      return {std::nullopt, lineNumber};
    }
  }
  content.networks.emplace_back().name = *name;
  return {content.networks.size() - 1, lineNumber};
}

// The host may stand on any line of its section, so its absence is known only once the section is
// over. This has to run at the next header and again after the last line; the report names the
// header's line.
void EndSection(ConfigContent& content, const SectionReading& section) {
  if (!section.network || !content.networks[*section.network].host.empty()) return;
  const std::string& name = content.networks[*section.network].name;
  content.reports.push_back(SectionReport(section.headerLine, "network " + name +
                                                                  " has no host; it cannot "
                                                                  "connect until it has one"));
}

// Applies one top-level line to the options. `seenRepeatable` must be the same list for the whole
// file: it marks the keys whose defaults have already been cleared, so that the first line
// replaces the defaults and later ones add to it.
void ReadTopLine(ConfigContent& content, std::vector<const OptionKey*>& seenRepeatable,
                 const ConfigLine& line, std::size_t lineNumber) {
  const OptionKey* key = line.key.empty() ? nullptr : FindOptionKey(line.key);
  if (!key) return;  // a comment, a blank, or a key of another version: kept as it is
  if (key->codec.repeatable &&
      std::find(seenRepeatable.begin(), seenRepeatable.end(), key) == seenRepeatable.end()) {
    // The file's values replace the default ones.
    seenRepeatable.push_back(key);
    // Called without a null check, so a row of the key table marked repeatable needs a clear
    // function. It runs before the value is read: a key whose only line is bad ends up with an
    // empty list, not with its defaults.
    key->codec.clear(content.options);
  }
  if (key->codec.read(*key, line.value, content.options)) return;
  content.reports.push_back(BadValueReport(lineNumber, *key, line.value));
  // Undoes an earlier good line of the same key too, so that the last line counts even when it is
  // bad and the report's "using" text holds true.
  if (!key->codec.repeatable) key->codec.read(*key, key->defaultText, content.options);
}

}  // namespace

ConfigContent ParseConfigText(std::string_view text) {
  // With the mark left on, the first line would begin with three extra bytes, and a key, comment
  // or header there would not be recognised.
  text = WithoutByteOrderMark(text);
  ConfigContent content{DefaultOptions(), {}, {}};
  std::vector<const OptionKey*> seenRepeatable;
  const std::vector<ConfigLine> lines = SplitConfigLines(text);
  std::optional<SectionReading> section;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ConfigLine& line = lines[i];
    if (line.header) {
      if (section) EndSection(content, *section);
      section = StartSection(content, line.raw, i + 1);
      continue;
    }
    // Tested before the section, so malformed lines are reported even inside a section that is
    // otherwise ignored. Such a line has an empty key, and the code below passes over it.
    if (line.malformed) content.reports.push_back(MalformedReport(i + 1));
    if (!section) {
      ReadTopLine(content, seenRepeatable, line, i + 1);
      continue;
    }
    if (!section->network || line.key.empty()) continue;
    NetworkConfig& network = content.networks[*section->network];
    if (const std::optional<std::string> problem = ReadNetworkLine(network, line.key, line.value)) {
      content.reports.push_back(SectionReport(i + 1, "network " + network.name + ": " + *problem));
    }
  }
  if (section) EndSection(content, *section);
  return content;
}

std::string UpdateConfigText(std::string_view text, const Options& before, const Options& after) {
  // With two empty network lists UpdateSections finds nothing to erase or rewrite, so the sections
  // come out as they were.
  return UpdateConfigText(text, before, after, {}, {});
}

std::string UpdateConfigText(std::string_view text, const Options& before, const Options& after,
                             const std::vector<NetworkConfig>& networksBefore,
                             const std::vector<NetworkConfig>& networksAfter) {
  const std::string_view body = WithoutByteOrderMark(text);
  // The part cut from the front, three bytes or none, put back first in the output.
  const std::string_view mark = text.substr(0, text.size() - body.size());
  ConfigBlocks blocks = SplitBlocks(SplitConfigLines(body));
  for (const OptionKey& key : OptionKeys()) {
    const std::vector<std::string> old = key.codec.values(key, before);
    const std::vector<std::string> now = key.codec.values(key, after);
    // An unchanged setting leaves its lines alone, including a bad value the user may still want
    // to correct.
    if (old == now) continue;
    if (key.codec.repeatable) {
      const OptionKey* row = &key;
      UpdateRepeatable(
          blocks.top, key.name, [row](std::string_view v) { return CanonicalValue(*row, v); }, old,
          now);
    } else {
      // An emptied setting keeps a line with an empty value. Dropping the line would bring the
      // default back at the next read, which starts from the defaults.
      UpdateSingle(blocks.top, key.name, now.empty() ? std::string() : now.front());
    }
  }
  UpdateSections(blocks, networksBefore, networksAfter);
  std::string out(mark);
  // Each line gets a line feed, so a last line that had none gains one.
  for (const ConfigLine& line : blocks.top) out += line.raw + "\n";
  for (const ConfigBlocks::Section& section : blocks.sections) {
    for (const ConfigLine& line : section.lines) out += line.raw + "\n";
  }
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

// Looks at the keys networks hold for themselves. Here any non-empty value of a secret key counts,
// even one equal to its default text.
bool NetworkHoldsSecret(const std::vector<NetworkConfig>& networks) {
  for (const NetworkConfig& network : networks) {
    for (const auto& [name, values] : network.keys) {
      const OptionKey* key = FindOptionKey(name);
      if (key && key->secret && std::ranges::any_of(values, [](auto& v) { return !v.empty(); }))
        return true;
    }
  }
  return false;
}

// Writes the lowest nine bits as three octal digits after a zero: for 0644 the shifts 6, 3 and 0
// give 6, 4 and 4, so "0644". Higher bits of the mode are dropped.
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
  // The defaults are set before the file is touched, so each early return below leaves a complete
  // state. The on-disk copies must equal the current ones here, or a later write would take the
  // gap for a change by the user.
  context.options = DefaultOptions();
  context.optionsOnDisk = context.options;
  context.networkConfigs.clear();
  context.networkConfigsOnDisk.clear();
  context.configReadable = true;
  const FileRead file = ReadClientFile(path, kMaxConfigFileBytes);
  // No file is an ordinary start: configReadable stays true, so a later change may be written.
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
  if (HoldsSecret(content.options) || NetworkHoldsSecret(content.networks))
    KeepPrivate(context.pendingServerLines, path);
  // Copied first and moved second: both the current settings and the on-disk copy start from the
  // same content, and the secret checks above have already used it.
  context.options = content.options;
  context.optionsOnDisk = std::move(content.options);
  context.networkConfigs = content.networks;
  context.networkConfigsOnDisk = std::move(content.networks);
  for (std::string& report : content.reports)
    context.pendingServerLines.push_back(std::move(report));
}

bool WriteConfigFile(CoreContext& context) {
  // Tested before configReadable, so a file that could not be read is no failure as long as there
  // is nothing to save.
  if (context.options == context.optionsOnDisk &&
      context.networkConfigs == context.networkConfigsOnDisk) {
    return true;
  }
  if (!context.configReadable) return false;
  const std::string path = context.DataFile(kConfigFileName);
  // Read anew, because the user may have edited the file since the start; the changes are laid
  // over this text. A missing file does not stop the write, but one that cannot be read does,
  // since its lines would be lost.
  const FileRead current = ReadClientFile(path, kMaxConfigFileBytes);
  if (current.error != FileError::None && current.error != FileError::Missing) return false;
  if (!WriteFileAtomic(path,
                       UpdateConfigText(current.content, context.optionsOnDisk, context.options,
                                        context.networkConfigsOnDisk, context.networkConfigs),
                       kConfigFileMode)) {
    return false;
  }
  // Moved forward only after the write succeeded. After a failure the difference remains, and the
  // next call tries again.
  context.optionsOnDisk = context.options;
  context.networkConfigsOnDisk = context.networkConfigs;
  return true;
}

}  // namespace zelko
