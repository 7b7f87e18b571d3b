/*
 * Defines what a network's section may hold and converts between its lines, a NetworkConfig and
 * the Options in force for that network. A key is either one of the section's own, kept in a field
 * of NetworkConfig through kSectionKeys, or one from the general key table, kept as canonical text
 * in config.keys. ReadNetworkLine takes in one line at a time, and NetworkConfigValues lists
 * everything back in a fixed order for comparing and writing. NetworkOptions lays the kept keys
 * over the top-level options, and KeepNetworkOptions goes the other way, storing those that differ
 * from what the network would inherit.
 */
#include "core/settings/network_config.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/settings/option_keys.h"

namespace zelko {

namespace {

constexpr std::string_view kSectionWord = "network";
constexpr std::size_t kMaxNetworkName = 32;
constexpr std::size_t kMaxFieldText = 50;  // as ZELKO.INI's fields

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

bool IsWord(std::string_view text) {
  return !text.empty() && text.size() <= kMaxFieldText && IsOptionText(text) &&
         text.find(' ') == std::string_view::npos;
}

// Accepts a channel and at most one word after it, its key. A comma in the channel word is
// refused, so "#a,#b" fails and each channel needs a line of its own.
bool IsChannelLine(std::string_view text) {
  if (!IsOptionText(text) || text.empty()) return false;
  if (std::string_view("#&+!").find(text.front()) == std::string_view::npos) return false;
  const std::vector<std::string_view> words = SplitWords(text);
  return words.size() <= 2 && words.front().find(',') == std::string_view::npos;
}

// Checks the number behind an optional plus sign: "+6697" is tested as 6697. A lone "+" leaves
// nothing and fails, "66x" fails because the number must reach the end of the text, and 0 and
// 70000 are out of range.
bool IsPortText(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  unsigned port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && port >= 1 &&
         port <= 65535;
}

using Reader = bool (*)(NetworkConfig&, std::string_view);
using Writer = std::vector<std::string> (*)(const NetworkConfig&);

// One row for each key a section has of its own. `read` returns false for a bad value, and
// `values` lists what the configuration holds, in the form a line would have.
struct SectionKey {
  std::string_view name;
  std::string_view form;  // what a good value looks like, for reports
  bool repeatable;
  Reader read;
  Writer values;
};

// The field and its check are template arguments, so each use is a plain function that fits the
// Reader pointer in the table. A bad value returns before the assignment and leaves the field as
// it was; ReadLine below does the same for lists.
template <std::string NetworkConfig::*Field, bool (*Valid)(std::string_view)>
bool ReadField(NetworkConfig& c, std::string_view text) {
  if (!Valid(text)) return false;
  c.*Field = std::string(text);
  return true;
}
template <std::string NetworkConfig::*Field>
std::vector<std::string> FieldValues(const NetworkConfig& c) {
  // An empty field means the key is not set. Giving no values, not one empty value, lets the
  // section's writer remove the line.
  if ((c.*Field).empty()) return {};
  return {c.*Field};
}
template <std::vector<std::string> NetworkConfig::*Field, bool (*Valid)(std::string_view)>
bool ReadLine(NetworkConfig& c, std::string_view text) {
  if (!Valid(text)) return false;
  (c.*Field).emplace_back(text);
  return true;
}
template <std::vector<std::string> NetworkConfig::*Field>
std::vector<std::string> LineValues(const NetworkConfig& c) {
  return c.*Field;
}

bool IsCommandLine(std::string_view text) { return !text.empty() && IsOptionText(text); }
bool IsRealName(std::string_view text) {
  return !text.empty() && text.size() <= kMaxFieldText && IsOptionText(text);
}

bool ReadAutoconnect(NetworkConfig& c, std::string_view text) {
  return option_codec::ParseYesNo(text, c.autoconnect);
}
std::vector<std::string> AutoconnectValues(const NetworkConfig& c) {
  return {c.autoconnect ? "yes" : "no"};
}

// The order of the rows is also the order of the lines in a newly written section, as each key is
// added at its end. The `form` text is shown to the user when a value is bad.
const auto kSectionKeys = std::to_array<SectionKey>({
    {"host", "a host name without spaces", false, &ReadField<&NetworkConfig::host, &IsWord>,
     &FieldValues<&NetworkConfig::host>},
    {"port", "a port from 1 to 65535, a leading + for TLS", false,
     &ReadField<&NetworkConfig::portText, &IsPortText>, &FieldValues<&NetworkConfig::portText>},
    {"nick", "a nick without spaces", false, &ReadField<&NetworkConfig::nick, &IsWord>,
     &FieldValues<&NetworkConfig::nick>},
    {"login", "a login name without spaces", false, &ReadField<&NetworkConfig::login, &IsWord>,
     &FieldValues<&NetworkConfig::login>},
    {"real_name", "a name of at most 50 bytes", false,
     &ReadField<&NetworkConfig::realName, &IsRealName>, &FieldValues<&NetworkConfig::realName>},
    {"autoconnect", "yes or no", false, &ReadAutoconnect, &AutoconnectValues},
    {"autojoin", "a channel, a key after it", true,
     &ReadLine<&NetworkConfig::autojoin, &IsChannelLine>, &LineValues<&NetworkConfig::autojoin>},
    {"on_connect", "a command line", true, &ReadLine<&NetworkConfig::onConnect, &IsCommandLine>,
     &LineValues<&NetworkConfig::onConnect>},
});

const SectionKey* FindSectionKey(std::string_view name) {
  for (const SectionKey& key : kSectionKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// The key table's keys a network may hold for itself: the connection's, and
// the languages its people write in.
bool IsNetworkOptionKey(const OptionKey& key) {
  return key.page == kConnectionPage || key.name == "spell_languages";
}

// Ends in "line ignored" for single keys as well: unlike at the top level, no default is put in,
// and a value from an earlier good line of the section stays.
std::string BadValue(std::string_view value, std::string_view key, std::string_view form,
                     bool secret) {
  std::string text = "bad value ";
  if (!secret) {
    std::string shown(value.substr(0, 60));
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    text += "\"" + shown + (value.size() > 60 ? "...\" " : "\" ");
  }
  return text + "for " + std::string(key) + " (" + std::string(form) + "); line ignored";
}

}  // namespace

bool IsSectionLine(std::string_view trimmedLine) {
  return !trimmedLine.empty() && trimmedLine.front() == '[';
}

// Expects the line already trimmed, as the brackets must be its first and last bytes. "[network
// home]" leaves "network home", then " home", then "home". The blank after the word is required,
// so "[networkhome]" is refused, as is "[network]" with no name.
std::optional<std::string> SectionName(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  const std::string_view inside = Trim(line.substr(1, line.size() - 2));
  if (inside.substr(0, kSectionWord.size()) != kSectionWord) return std::nullopt;
  const std::string_view rest = inside.substr(kSectionWord.size());
  if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) return std::nullopt;
  const std::string_view name = Trim(rest);
  if (!IsNetworkName(name)) return std::nullopt;
  return std::string(name);
}

std::string SectionLine(std::string_view name) {
  return "[" + std::string(kSectionWord) + " " + std::string(name) + "]";
}

// Allows 1 to 32 ASCII letters, digits and the signs - _ and ., with no dot in front. As blanks
// and brackets are excluded, what SectionLine writes for such a name is read back by SectionName
// unchanged.
bool IsNetworkName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNetworkName || name.front() == '.') return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

// Ignores the case of ASCII letters, whatever the locale: 'A' is 65, and 65 + 32 is 97, 'a'. Names
// of different length are unequal, and two empty names are equal, so callers that use an empty
// name as a mark must test for it.
bool SameNetworkName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Returns nothing on success, or the text of the problem for the caller to report. The section's
// own keys are looked up first, so they win over a key of the same name in the general table.
std::optional<std::string> ReadNetworkLine(NetworkConfig& config, std::string_view key,
                                           std::string_view value) {
  if (const SectionKey* own = FindSectionKey(key)) {
    if (own->read(config, value)) return std::nullopt;
    return BadValue(value, own->name, own->form, false);
  }
  const OptionKey* option = FindOptionKey(key);
  if (!option) return "\"" + std::string(key).substr(0, 60) + "\" is not a key of a network; kept";
  if (!IsNetworkOptionKey(*option)) {
    return std::string(option->name) + " holds for every network, not in a section; ignored";
  }
  // The value is read into scratch options to check it and to get its canonical text. `config` is
  // not touched until that has worked, so a bad line cannot disturb what earlier lines set.
  Options scratch = DefaultOptions();
  if (option->codec.clear) option->codec.clear(scratch);
  if (!option->codec.read(*option, value, scratch)) {
    return BadValue(value, option->name, ExpectedForm(*option), option->secret);
  }
  std::vector<std::string> values = option->codec.values(*option, scratch);
  std::vector<std::string>& kept = config.keys[std::string(option->name)];
  if (!option->codec.repeatable) kept.clear();  // the last line counts
  if (!values.empty()) kept.push_back(std::move(values.front()));
  return std::nullopt;
}

// Lists every key, also those without a value, so two results have equal length and can be
// compared index by index. UpdateSection depends on this; skipping unset keys here would pair up
// the wrong ones.
std::vector<NetworkValues> NetworkConfigValues(const NetworkConfig& config) {
  std::vector<NetworkValues> out;
  for (const SectionKey& key : kSectionKeys) {
    out.push_back({key.name, key.repeatable, key.values(config)});
  }
  for (const OptionKey& key : OptionKeys()) {
    if (!IsNetworkOptionKey(key)) continue;
    const auto found = config.keys.find(std::string(key.name));
    out.push_back({key.name, key.codec.repeatable,
                   found == config.keys.end() ? std::vector<std::string>{} : found->second});
  }
  return out;
}

Options NetworkOptions(const Options& top, const NetworkConfig& config) {
  Options options = top;
  // Open channels are not inherited: those of the top-level options would otherwise show up in
  // each network.
  options.openChannels.clear();
  for (const auto& [name, values] : config.keys) {
    const OptionKey* key = FindOptionKey(name);
    if (!key) continue;
    // The network's values replace the inherited ones. Without the clear, a repeatable key would
    // end up with both sets.
    if (key->codec.clear) key->codec.clear(options);
    for (const std::string& value : values) key->codec.read(*key, value, options);
  }
  return options;
}

void KeepNetworkOptions(NetworkConfig& config, const Options& top, const Options& options) {
  const Options inherited = NetworkOptions(top, NetworkConfig{});
  for (const OptionKey& key : OptionKeys()) {
    if (!IsNetworkOptionKey(key)) continue;
    std::vector<std::string> values = key.codec.values(key, options);
    // A value equal to the inherited one is not stored, so a later change at the top level still
    // reaches this network. A differing list is stored whole: with {a} at the top and {a, b} here,
    // {a, b} is kept, because NetworkOptions clears before it reads.
    if (values == key.codec.values(key, inherited)) {
      config.keys.erase(std::string(key.name));
    } else {
      config.keys[std::string(key.name)] = std::move(values);
    }
  }
}

// Splits an autojoin line: "#chan key" gives "#chan" and "key", "#chan" alone gives an empty key,
// and a blank line gives two empty strings. Words after the second are dropped.
std::pair<std::string, std::string> ChannelAndKey(std::string_view line) {
  const std::vector<std::string_view> words = SplitWords(line);
  if (words.empty()) return {};
  return {std::string(words[0]), words.size() > 1 ? std::string(words[1]) : std::string()};
}

}  // namespace zelko
