#include "protocol/plain_text.h"

#include <cstddef>

namespace zelko {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One or two digits at `at` (a third is text).
std::size_t Digits(std::string_view raw, std::size_t at) {
  std::size_t n = 0;
  while (n < 2 && at + n < raw.size() && IsDigit(raw[at + n])) ++n;
  return n;
}

bool SixHex(std::string_view raw, std::size_t at) {
  if (at + 6 > raw.size()) return false;
  for (std::size_t k = 0; k < 6; ++k) {
    if (!IsHex(raw[at + k])) return false;
  }
  return true;
}

// The index after the colour code at `at` and the digits it takes.
std::size_t AfterColour(std::string_view raw, std::size_t at) {
  std::size_t next = at + 1;
  const std::size_t digits = Digits(raw, next);
  if (digits == 0) return next;
  next += digits;
  if (next < raw.size() && raw[next] == ',') {
    const std::size_t back = Digits(raw, next + 1);
    if (back > 0) next += 1 + back;
  }
  return next;
}

std::size_t AfterHexColour(std::string_view raw, std::size_t at) {
  std::size_t next = at + 1;
  if (!SixHex(raw, next)) return next;
  next += 6;
  if (next < raw.size() && raw[next] == ',' && SixHex(raw, next + 1)) next += 7;
  return next;
}

}  // namespace

std::string WithoutFormatting(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  std::size_t at = 0;
  while (at < raw.size()) {
    switch (raw[at]) {
      case '\x02':
      case '\x0f':
      case '\x11':
      case '\x16':
      case '\x1d':
      case '\x1e':
      case '\x1f': ++at; break;
      case '\x03': at = AfterColour(raw, at); break;
      case '\x04': at = AfterHexColour(raw, at); break;
      default: text += raw[at++]; break;
    }
  }
  return text;
}

}  // namespace zelko
