// The formatting codes people put in IRC text: bold \x02, italic \x1d,
// underline \x1f, strikethrough \x1e, monospace \x11, reverse \x16, reset
// \x0f, colour \x03 (foreground and optional background, 0-98 from the shared
// table, 99 or nothing: no colour) and hex colour \x04 (RRGGBB[,RRGGBB]).
// Styles are read from the raw bytes of a line; the text between the codes
// keeps its byte offsets, so that the window layer maps a place on screen
// back to the stored line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

inline constexpr char kBoldCode = '\x02';
inline constexpr char kColourCode = '\x03';
inline constexpr char kHexColourCode = '\x04';
inline constexpr char kResetCode = '\x0f';
inline constexpr char kMonospaceCode = '\x11';
inline constexpr char kReverseCode = '\x16';
inline constexpr char kItalicCode = '\x1d';
inline constexpr char kStrikethroughCode = '\x1e';
inline constexpr char kUnderlineCode = '\x1f';

struct TextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  bool monospace = false;
  bool reverse = false;
  std::optional<std::uint32_t> foreground;  // 0xRRGGBB; none: the pane's own
  std::optional<std::uint32_t> background;
  bool operator==(const TextStyle&) const = default;
  bool IsPlain() const { return *this == TextStyle{}; }
};

// Bytes [begin, end) of the raw line, holding no code, drawn in `style`.
struct StyledSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  TextStyle style;
  bool operator==(const StyledSpan&) const = default;
};

bool IsFormattingCode(char c);
bool HoldsFormattingCodes(std::string_view raw);

// The spans of text between the codes of `raw`, in order; no span is empty.
// Linear in the length, for any sequence of codes.
std::vector<StyledSpan> ParseFormatting(std::string_view raw);

// `raw` without its codes (and without the digits and commas that belong to
// a colour code): what a copy or a search sees.
std::string StripFormatting(std::string_view raw);

}  // namespace zelko
