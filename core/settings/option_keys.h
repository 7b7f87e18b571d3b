// The key table of "ZELKO.CFG": for every setting beyond ZELKO.INI its name in
// the file, its one default, how its text is read and written, and the page
// and label of the Options dialog that shows it, and the line that documents it.
//
// A new setting is a field of Options (no initialiser: the row holds the
// default) and one row of kOptionKeys, e.g.
//   {.name = "reconnect", .page = kConnectionPage, .label = "&Reconnect",
//    .description = "A lost connection is tried again.",
//    .defaultText = "yes", .codec = YesNoOption<&Options::reconnect>},
// then `zelko-settings-doc .` (tools/settings_doc) writes the row into
// docs/settings.md and docs/zelko.1.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/options.h"

namespace zelko {

struct OptionKey;

// What the Options dialog edits a value with, and what the file accepts.
enum class OptionKind {
  Text,     // any text without control characters
  YesNo,    // "yes" or "no"
  Number,   // a whole number from min to max
  Choice,   // one of the row's choices
  Words,    // words separated by spaces
  Records,  // one record per line (a repeatable key), in the row's form
};

// How a row's text becomes its field and back; made for a field by the
// templates below.
struct OptionCodec {
  OptionKind kind = OptionKind::Text;
  bool repeatable = false;  // one line per value, in order
  // Reads `text` into the field (a repeatable key adds one value). False: a
  // bad value, the field is unchanged.
  bool (*read)(const OptionKey& key, std::string_view text, Options& options) = nullptr;
  // The field in the file's form: one text, or one per value of a repeatable key.
  std::vector<std::string> (*values)(const OptionKey& key, const Options& options) = nullptr;
  // Removes every value of a repeatable key.
  void (*clear)(Options& options) = nullptr;
};

struct OptionKey {
  std::string_view name;                           // in the file
  std::string_view page;                           // the Options dialog page that shows it
  std::string_view label;                          // its label there ('&' marks the mnemonic)
  std::string_view description = {};               // one line for docs/settings.md and the man page
  std::string_view defaultText;                    // in the file's form
  bool secret = false;                             // never shown: not in a report, a box, a log
  std::span<const std::string_view> choices = {};  // Choice: the words, in the enum's order
  std::int64_t min = 0;                            // Number
  std::int64_t max = 0;
  std::string_view form = {};  // what one value looks like, for reports (Records, special texts)
  OptionCodec codec;
};

inline constexpr std::string_view kConnectionPage = "Connection";
inline constexpr std::string_view kLoggingPage = "Logging";
inline constexpr std::string_view kDisplayPage = "Display";
inline constexpr std::string_view kDccPage = "DCC";
// The longest value a text setting takes, in bytes.
inline constexpr std::size_t kMaxOptionText = 400;
// A password may be longer: a SASL login sends it in pieces.
inline constexpr std::size_t kMaxSecretText = 1024;
// The longest text the key takes.
std::size_t MaxTextOf(const OptionKey& key);

// Every key, in the order the Options dialog lists them.
std::span<const OptionKey> OptionKeys();
const OptionKey* FindOptionKey(std::string_view name);
// Every field at its row's default: each row's codec read on its default
// text, once. The one way to make Options with the defaults.
const Options& DefaultOptions();
// What a valid value of the key looks like ("yes or no", ...), for reports.
std::string ExpectedForm(const OptionKey& key);
// Into `base`, what changed from `before` to `after` (an edit of a copy
// made at `before`), leaving what changed in `base` meanwhile: a key edited
// takes its new value; a repeatable key loses the values removed and gains
// those added, keeping the others `base` holds.
void TakeChangedOptions(Options& base, const Options& before, const Options& after);

// The readers behind the codecs, for codecs of other shapes.
// UTF-8, no control characters, at most `max` bytes.
bool IsOptionText(std::string_view text, std::size_t max = kMaxOptionText);
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);
std::vector<std::string_view> SplitWords(std::string_view text);

// A repeatable record type supplies its reader and writer.
std::optional<TrustedCertificate> ParseRecord(std::string_view text, const TrustedCertificate*);
std::string FormatRecord(const TrustedCertificate& record);
std::optional<StsPolicy> ParseRecord(std::string_view text, const StsPolicy*);
std::string FormatRecord(const StsPolicy& record);

// "FIRST-LAST", both from 1024 to 65535 (a single port: "PORT").
std::optional<PortRange> ParsePortRange(std::string_view text);
std::string FormatPortRange(const PortRange& range);
// A numeric IPv4 or IPv6 address, or empty.
bool IsNumericAddressOrEmpty(std::string_view text);

namespace option_codec {

template <auto Field>
bool ReadText(const OptionKey& key, std::string_view text, Options& o) {
  if (!IsOptionText(text, MaxTextOf(key))) return false;
  o.*Field = std::string(text);
  return true;
}
template <auto Field>
std::vector<std::string> TextValues(const OptionKey&, const Options& o) {
  return {o.*Field};
}

bool ParseYesNo(std::string_view text, bool& out);
template <auto Field>
bool ReadYesNo(const OptionKey&, std::string_view text, Options& o) {
  return ParseYesNo(text, o.*Field);
}
template <auto Field>
std::vector<std::string> YesNoValues(const OptionKey&, const Options& o) {
  return {o.*Field ? "yes" : "no"};
}

template <auto Field>
bool ReadNumber(const OptionKey& key, std::string_view text, Options& o) {
  const std::optional<std::int64_t> n = ParseWholeNumber(text);
  if (!n || *n < key.min || *n > key.max) return false;
  o.*Field = static_cast<std::remove_reference_t<decltype(o.*Field)>>(*n);
  return true;
}
template <auto Field>
std::vector<std::string> NumberValues(const OptionKey&, const Options& o) {
  return {std::to_string(o.*Field)};
}

std::optional<std::size_t> ChoiceIndex(const OptionKey& key, std::string_view text);
template <auto Field>
bool ReadChoice(const OptionKey& key, std::string_view text, Options& o) {
  const std::optional<std::size_t> i = ChoiceIndex(key, text);
  if (!i) return false;
  o.*Field = static_cast<std::remove_reference_t<decltype(o.*Field)>>(*i);
  return true;
}
template <auto Field>
std::vector<std::string> ChoiceValues(const OptionKey& key, const Options& o) {
  const auto i = static_cast<std::size_t>(o.*Field);
  return {i < key.choices.size() ? std::string(key.choices[i]) : std::string()};
}

template <auto Field>
bool ReadWords(const OptionKey&, std::string_view text, Options& o) {
  if (!IsOptionText(text)) return false;
  std::vector<std::string> words;
  for (std::string_view w : SplitWords(text)) words.emplace_back(w);
  o.*Field = std::move(words);
  return true;
}
template <auto Field>
std::vector<std::string> WordsValues(const OptionKey&, const Options& o) {
  std::string text;
  for (const std::string& w : o.*Field) text += (text.empty() ? "" : " ") + w;
  return {text};
}

template <auto Field>
bool ReadRecord(const OptionKey&, std::string_view text, Options& o) {
  using Record = typename std::remove_reference_t<decltype(o.*Field)>::value_type;
  if (!IsOptionText(text)) return false;
  std::optional<Record> record = ParseRecord(text, static_cast<const Record*>(nullptr));
  if (!record) return false;
  (o.*Field).push_back(std::move(*record));
  return true;
}
template <auto Field>
std::vector<std::string> RecordValues(const OptionKey&, const Options& o) {
  std::vector<std::string> texts;
  for (const auto& record : o.*Field) texts.push_back(FormatRecord(record));
  return texts;
}
template <auto Field>
void ClearRecords(Options& o) {
  (o.*Field).clear();
}

}  // namespace option_codec

template <auto Field>
inline constexpr OptionCodec TextOption{OptionKind::Text, false, &option_codec::ReadText<Field>,
                                        &option_codec::TextValues<Field>};
template <auto Field>
inline constexpr OptionCodec YesNoOption{OptionKind::YesNo, false, &option_codec::ReadYesNo<Field>,
                                         &option_codec::YesNoValues<Field>};
template <auto Field>
inline constexpr OptionCodec NumberOption{OptionKind::Number, false,
                                          &option_codec::ReadNumber<Field>,
                                          &option_codec::NumberValues<Field>};
template <auto Field>
inline constexpr OptionCodec ChoiceOption{OptionKind::Choice, false,
                                          &option_codec::ReadChoice<Field>,
                                          &option_codec::ChoiceValues<Field>};
template <auto Field>
inline constexpr OptionCodec WordsOption{OptionKind::Words, false, &option_codec::ReadWords<Field>,
                                         &option_codec::WordsValues<Field>};
template <auto Field>
inline constexpr OptionCodec RecordsOption{
    OptionKind::Records, true, &option_codec::ReadRecord<Field>, &option_codec::RecordValues<Field>,
    &option_codec::ClearRecords<Field>};

}  // namespace zelko
