#include "protocol/message_tags.h"

#include <unordered_map>

namespace zelko {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `count` digits at `at`, as a number; nothing when any is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Calls `visit(key, escapedValue)` for every tag of the section.
template <typename Visit>
void ForEachTag(std::string_view tags, Visit visit) {
  tags = tags.substr(0, kMaxTagSection);
  std::size_t start = 0;
  while (start <= tags.size()) {
    std::size_t end = tags.find(';', start);
    if (end == std::string_view::npos) end = tags.size();
    const std::string_view tag = tags.substr(start, end - start);
    const std::size_t equals = tag.find('=');
    const std::string_view key = tag.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view()
                                                                    : tag.substr(equals + 1);
    if (!key.empty()) visit(key, value);
    start = end + 1;
  }
}

}  // namespace

TaggedLine SplitTags(std::string_view received) {
  if (received.empty() || received.front() != '@') return {{}, received};
  std::size_t space = received.find(' ');
  if (space == std::string_view::npos) return {received.substr(1), {}};
  const std::string_view tags = received.substr(1, space - 1);
  while (space < received.size() && received[space] == ' ') ++space;
  return {tags, received.substr(space)};
}

std::string UnescapeTagValue(std::string_view escaped) {
  std::string value;
  value.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c != '\\') {
      value += c;
      continue;
    }
    if (++i == escaped.size()) break;  // a lone final backslash
    switch (escaped[i]) {
      case ':': value += ';'; break;
      case 's': value += ' '; break;
      case 'r': value += '\r'; break;
      case 'n': value += '\n'; break;
      default: value += escaped[i]; break;  // "\\" and any other escaped character
    }
  }
  return value;
}

std::vector<MessageTag> ParseTags(std::string_view tags) {
  std::vector<MessageTag> parsed;
  std::unordered_map<std::string_view, std::size_t> place;  // key → index in `parsed`
  ForEachTag(tags, [&](std::string_view key, std::string_view value) {
    const auto [at, fresh] = place.try_emplace(key, parsed.size());
    if (fresh) {
      parsed.push_back({std::string(key), UnescapeTagValue(value)});
    } else {
      parsed[at->second].value = UnescapeTagValue(value);
    }
  });
  return parsed;
}

std::optional<std::string> FindTag(std::string_view tags, std::string_view key) {
  std::optional<std::string_view> found;
  ForEachTag(tags, [&](std::string_view k, std::string_view value) {
    if (k == key) found = value;
  });
  if (!found) return std::nullopt;
  return UnescapeTagValue(*found);
}

// YYYY-MM-DDThh:mm:ss[.fff...]Z
std::optional<ServerTime> ParseServerTime(std::string_view v) {
  using namespace std::chrono;
  const std::optional<int> year = Digits(v, 0, 4), month = Digits(v, 5, 2), day = Digits(v, 8, 2),
                           hour = Digits(v, 11, 2), minute = Digits(v, 14, 2),
                           second = Digits(v, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || v[4] != '-' || v[7] != '-' ||
      v[10] != 'T' || v[13] != ':' || v[16] != ':') {
    return std::nullopt;
  }
  std::size_t i = 19;
  int millis = 0;
  if (i < v.size() && v[i] == '.') {
    const std::size_t first = ++i;
    while (i < v.size() && IsDigit(v[i])) {
      if (i - first < 3) millis = millis * 10 + (v[i] - '0');
      ++i;
    }
    if (i == first) return std::nullopt;
    for (std::size_t n = i - first; n < 3; ++n) millis *= 10;
  }
  if (i + 1 != v.size() || v[i] != 'Z') return std::nullopt;
  const year_month_day date{std::chrono::year{*year},
                            std::chrono::month{static_cast<unsigned>(*month)},
                            std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  return time_point_cast<milliseconds>(sys_days{date}) + hours{*hour} + minutes{*minute} +
         seconds{*second} + milliseconds{millis};
}

}  // namespace zelko
