#include "protocol/text.h"

#include <algorithm>
#include <charconv>

namespace zelko {

namespace {

// Patterns of n spaces for WordAt and WordsFrom, without building a string.
constexpr std::string_view kTenSpaces = "          ";

std::string_view SpacePattern(int n) { return kTenSpaces.substr(0, static_cast<std::size_t>(n)); }

}  // namespace

std::string Cut(std::string_view text, std::size_t max) { return std::string(CutView(text, max)); }

std::string_view CutView(std::string_view text, std::size_t max) {
  return text.substr(0, std::min(text.size(), max));
}

// Every field is one contiguous run of the text: a separator met in a
// non-empty field closes it, and one met in an empty field is only skipped.
// So each pattern character costs one search, and the field it ends is the
// run since the previous separator.
FieldViews SplitFieldViews(std::string_view text, std::string_view pattern, std::size_t max) {
  FieldViews fields;
  text = CutView(text, max);
  if (pattern.empty()) {
    fields[1] = text;
    return fields;
  }
  int f = 1;
  std::size_t i = 0;
  auto put = [&](std::string_view run) {
    if (f <= FieldViews::kCount) fields[f] = run;  // an eleventh field is dropped
  };
  for (const char separator : pattern) {
    const std::size_t at = text.find(separator, i);
    if (at == std::string_view::npos) {  // the text ends before the pattern
      put(text.substr(i));
      return fields;
    }
    if (at > i) {
      put(text.substr(i, at - i));
      ++f;
    }
    i = at + 1;
  }
  put(text.substr(i));  // the pattern is used up: the rest, unchanged
  return fields;
}

FieldArray SplitFields(std::string_view text, std::string_view pattern) {
  const FieldViews views = SplitFieldViews(text, pattern);
  FieldArray fields;
  for (int k = 1; k <= FieldArray::kCount; ++k) fields[k] = std::string(views[k]);
  return fields;
}

std::string_view WordAtView(std::string_view text, int n) {
  if (n < 1 || n > FieldArray::kCount) return {};
  return SplitFieldViews(text, SpacePattern(n))[n];
}

std::string WordAt(std::string_view text, int n) { return std::string(WordAtView(text, n)); }

std::string WordsFrom(std::string_view text, int n) {
  if (n > FieldArray::kCount) return {};
  const FieldViews fields = SplitFieldViews(text, kTenSpaces);
  std::string result;
  for (int k = std::max(n, 1); k <= FieldArray::kCount; ++k) {
    result += ' ';
    result += fields[k];
  }
  return Cut(result);
}

std::string AllWordsFrom(std::string_view text, int n) {
  if (n > FieldArray::kCount) return {};
  const FieldViews fields = SplitFieldViews(text, kTenSpaces, kWhole);
  std::string result;
  for (int k = std::max(n, 1); k <= FieldArray::kCount; ++k) {
    result += ' ';
    result += fields[k];
  }
  // An eleventh field would begin after the separator that closed the tenth.
  const std::string_view tenth = fields[FieldArray::kCount];
  if (!tenth.empty()) {
    const auto end = static_cast<std::size_t>(tenth.data() + tenth.size() - text.data());
    result.append(text.substr(end));
  }
  return result;
}

std::string_view TrimSpacesView(std::string_view text, std::size_t max) {
  text = CutView(text, max);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string TrimSpaces(std::string_view text, std::size_t max) {
  return std::string(TrimSpacesView(text, max));
}

std::string UpperCase(std::string_view text, std::size_t max) {
  std::string result = Cut(text, max);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string Spaces(int n) {
  return n > 0 ? std::string(std::min<std::size_t>(static_cast<std::size_t>(n), kMaxText), ' ')
               : std::string();
}

std::string ZeroPad(int value, int width) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  return Cut(digits);
}

std::string Concat(std::initializer_list<std::string_view> parts, std::size_t max) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string result;
  result.reserve(std::min(size, max));
  for (const std::string_view part : parts) {
    if (result.size() >= max) break;
    result.append(part.substr(0, max - result.size()));
  }
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 0) {
    return std::nullopt;
  }
  return n;
}

}  // namespace zelko
