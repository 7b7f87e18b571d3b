#include "ui/display/formatting.h"

#include <algorithm>
#include <cstring>

#include "ui/display/colour_table.h"

namespace zelko {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One or two digits at `at`: the number and how many were read (0: none).
// A third digit is text: "\x03123" is colour 12 before the text "3".
std::pair<int, std::size_t> ReadColourNumber(std::string_view raw, std::size_t at) {
  if (at >= raw.size() || !IsDigit(raw[at])) return {0, 0};
  int value = raw[at] - '0';
  if (at + 1 < raw.size() && IsDigit(raw[at + 1])) return {value * 10 + (raw[at + 1] - '0'), 2};
  return {value, 1};
}

std::optional<std::uint32_t> NumberedColour(int number) {
  if (number >= kPaletteSize) return std::nullopt;  // 99: no colour
  return PaletteColour(number);
}

// Six hex digits at `at`, or nothing.
std::optional<std::uint32_t> ReadHexColour(std::string_view raw, std::size_t at) {
  if (at + 6 > raw.size()) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 6; ++k) {
    const int digit = HexValue(raw[at + k]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// Reads the colour code at raw[at] into `style`; returns the index after it
// (and after the digits and the comma that belong to it).
std::size_t ApplyColour(std::string_view raw, std::size_t at, TextStyle& style) {
  std::size_t next = at + 1;
  const auto [foreground, digits] = ReadColourNumber(raw, next);
  if (digits == 0) {  // a lone \x03 (also "\x03,"): colours off, the comma is text
    style.foreground.reset();
    style.background.reset();
    return next;
  }
  next += digits;
  style.foreground = NumberedColour(foreground);
  if (next < raw.size() && raw[next] == ',') {
    const auto [background, backDigits] = ReadColourNumber(raw, next + 1);
    if (backDigits > 0) {
      style.background = NumberedColour(background);
      next += 1 + backDigits;
    }
  }
  return next;
}

std::size_t ApplyHexColour(std::string_view raw, std::size_t at, TextStyle& style) {
  std::size_t next = at + 1;
  const std::optional<std::uint32_t> foreground = ReadHexColour(raw, next);
  if (!foreground) {
    style.foreground.reset();
    style.background.reset();
    return next;
  }
  next += 6;
  style.foreground = foreground;
  if (next < raw.size() && raw[next] == ',') {
    if (const std::optional<std::uint32_t> background = ReadHexColour(raw, next + 1)) {
      style.background = background;
      next += 7;
    }
  }
  return next;
}

// Applies the code at raw[at]; returns the index after it.
std::size_t ApplyCode(std::string_view raw, std::size_t at, TextStyle& style) {
  switch (raw[at]) {
    case kBoldCode: style.bold = !style.bold; break;
    case kItalicCode: style.italic = !style.italic; break;
    case kUnderlineCode: style.underline = !style.underline; break;
    case kStrikethroughCode: style.strikethrough = !style.strikethrough; break;
    case kMonospaceCode: style.monospace = !style.monospace; break;
    case kReverseCode: style.reverse = !style.reverse; break;
    case kResetCode: style = TextStyle{}; break;
    case kColourCode: return ApplyColour(raw, at, style);
    case kHexColourCode: return ApplyHexColour(raw, at, style);
    default: break;
  }
  return at + 1;
}

// Calls `text(begin, end, style)` for every run of text between codes.
template <typename Visit>
void WalkFormatting(std::string_view raw, Visit&& text) {
  TextStyle style;
  std::size_t at = 0;
  while (at < raw.size()) {
    std::size_t end = at;
    while (end < raw.size() && !IsFormattingCode(raw[end])) ++end;
    if (end > at) text(at, end, style);
    if (end == raw.size()) break;
    at = ApplyCode(raw, end, style);
  }
}

}  // namespace

bool IsFormattingCode(char c) {
  switch (c) {
    case kBoldCode:
    case kColourCode:
    case kHexColourCode:
    case kResetCode:
    case kMonospaceCode:
    case kReverseCode:
    case kItalicCode:
    case kStrikethroughCode:
    case kUnderlineCode: return true;
    default: return false;
  }
}

// Eight bytes at a time, looking for any control byte first: most lines
// hold none.
bool HoldsFormattingCodes(std::string_view raw) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  std::size_t at = 0;
  for (; at + 8 <= raw.size(); at += 8) {
    std::uint64_t block;
    std::memcpy(&block, raw.data() + at, 8);
    // A byte below 0x20 sets its high bit in (block - 0x20..) & ~block.
    if (((block - 0x20 * kOnes) & ~block & kHighs) == 0) continue;
    for (std::size_t k = at; k < at + 8; ++k) {
      if (IsFormattingCode(raw[k])) return true;
    }
  }
  for (; at < raw.size(); ++at) {
    if (IsFormattingCode(raw[at])) return true;
  }
  return false;
}

std::vector<StyledSpan> ParseFormatting(std::string_view raw) {
  std::vector<StyledSpan> spans;
  WalkFormatting(raw, [&spans](std::size_t begin, std::size_t end, const TextStyle& style) {
    spans.push_back({begin, end, style});
  });
  return spans;
}

std::string StripFormatting(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  WalkFormatting(raw, [&](std::size_t begin, std::size_t end, const TextStyle&) {
    text.append(raw.substr(begin, end - begin));
  });
  return text;
}

}  // namespace zelko
