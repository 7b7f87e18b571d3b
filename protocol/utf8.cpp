#include "protocol/utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zelko {

namespace {

// The length of the sequence starting with `lead`, and the range its second
// byte must fall in (which rules out overlong forms and surrogates); 0 for a
// byte that cannot start one.
struct Lead {
  std::size_t length;
  unsigned char low, high;
};

Lead LeadOf(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char16_t Windows1252Character(unsigned char byte) {
  // 0x80 to 0x9F of Windows-1252; the rest of the upper half is Latin-1.
  static constexpr std::array<char16_t, 32> kHighControls = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

void AppendAsUtf8(std::string& out, std::string_view text) {
  if (IsValidUtf8(text)) {
    out.append(text);
    return;
  }
  for (char ch : text) {
    const char16_t u = Windows1252Character(static_cast<unsigned char>(ch));
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
}

bool IsAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t block;
    std::memcpy(&block, text.data() + i, 8);
    if (block & 0x8080808080808080ull) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) & 0x80) return false;
  }
  return true;
}

bool IsValidUtf8(std::string_view text) {
  if (IsAscii(text)) return true;
  std::size_t i = 0;
  while (i < text.size()) {
    const Lead lead = LeadOf(static_cast<unsigned char>(text[i]));
    if (lead.length == 0 || i + lead.length > text.size()) return false;
    for (std::size_t k = 1; k < lead.length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      const unsigned char low = k == 1 ? lead.low : 0x80;
      const unsigned char high = k == 1 ? lead.high : 0xBF;
      if (b < low || b > high) return false;
    }
    i += lead.length;
  }
  return true;
}

std::string_view CutWholeCharacters(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (!IsContinuation(byte(max))) return text.substr(0, max);
  // The first byte of the sequence the cut falls into, at most three back.
  for (std::size_t back = 1; back <= 3 && back <= max; ++back) {
    const std::size_t first = max - back;
    if (IsContinuation(byte(first))) continue;
    // A well-formed sequence starts there and runs past the cut.
    const Lead lead = LeadOf(byte(first));
    const bool splits = lead.length > back && byte(first + 1) >= lead.low &&
                        byte(first + 1) <= lead.high;
    return text.substr(0, splits ? first : max);
  }
  return text.substr(0, max);
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t starts = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    if (starts == count) return text.substr(0, i);
    ++starts;
  }
  return text;
}

}  // namespace zelko
