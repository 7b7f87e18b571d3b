#include "protocol/text.h"

#include <algorithm>

namespace zelko {

std::string Cut(std::string_view text, std::size_t max) {
  return std::string(text.substr(0, std::min(text.size(), max)));
}

FieldArray SplitFields(std::string_view text, std::string_view pattern) {
  FieldArray fields;
  if (pattern.empty()) {
    fields[1] = Cut(text);
    return fields;
  }
  std::size_t p = 0;
  int f = 1;
  auto append = [&](std::string_view piece) {
    if (f > FieldArray::kCount) return;  // an eleventh field is dropped
    std::string& field = fields[f];
    if (field.size() < kMaxText) field.append(piece.substr(0, kMaxText - field.size()));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == pattern[p]) {
      ++p;
      if (f <= FieldArray::kCount && !fields[f].empty()) ++f;
      if (p == pattern.size()) {
        append(text.substr(i + 1));
        break;
      }
    } else {
      append(text.substr(i, 1));
    }
  }
  return fields;
}

std::string WordAt(std::string_view text, int n) {
  if (n < 1 || n > FieldArray::kCount) return {};
  return SplitFields(text, std::string(static_cast<std::size_t>(n), ' '))[n];
}

std::string WordsFrom(std::string_view text, int n) {
  if (n > FieldArray::kCount) return {};
  const FieldArray fields = SplitFields(text, std::string(FieldArray::kCount, ' '));
  std::string result;
  for (int k = std::max(n, 1); k <= FieldArray::kCount; ++k) {
    result += ' ';
    result += fields[k];
  }
  return Cut(result);
}

std::string TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return Cut(text.substr(first, last - first + 1));
}

std::string UpperCase(std::string_view text) {
  std::string result = Cut(text);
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

}  // namespace zelko
