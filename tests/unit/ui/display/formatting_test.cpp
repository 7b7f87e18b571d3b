#include "ui/display/formatting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/display/colour_table.h"

namespace zelko {
namespace {

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// Each span as its text and its style: "text{b i u s m r fg=RRGGBB bg=RRGGBB}".
std::string Describe(std::string_view raw) {
  std::string out;
  for (const StyledSpan& span : ParseFormatting(raw)) {
    if (!out.empty()) out += "|";
    out += std::string(raw.substr(span.begin, span.end - span.begin)) + "{";
    const TextStyle& s = span.style;
    std::vector<std::string> marks;
    if (s.bold) marks.push_back("b");
    if (s.italic) marks.push_back("i");
    if (s.underline) marks.push_back("u");
    if (s.strikethrough) marks.push_back("s");
    if (s.monospace) marks.push_back("m");
    if (s.reverse) marks.push_back("r");
    if (s.foreground) marks.push_back("fg=" + Hex(*s.foreground));
    if (s.background) marks.push_back("bg=" + Hex(*s.background));
    for (std::size_t k = 0; k < marks.size(); ++k) out += (k ? " " : "") + marks[k];
    out += "}";
  }
  return out;
}

struct Case {
  std::string raw;
  std::string spans;
};

TEST(Formatting, CodesBecomeStyledSpans) {
  const std::vector<Case> cases = {
      {"plain text", "plain text{}"},
      {"\x02" "bold\x02 not", "bold{b}| not{}"},
      {"\x1di\x1fu\x1es\x11m\x16r\x0fplain", "i{i}|u{i u}|s{i u s}|m{i u s m}|r{i u s m r}|plain{}"},
      {"a\x02\x02" "b", "a{}|b{}"},
      // Colours: one or two digits, an optional background after a comma.
      {"\x03" "4red", "red{fg=FF0000}"},
      {"\x03" "04,12x", "x{fg=FF0000 bg=0000FC}"},
      {"\x03" "4,2x", "x{fg=FF0000 bg=00007F}"},
      {"\x03" "98x", "x{fg=FFFFFF}"},
      {"\x03" "52x", "x{fg=FF0000}"},
      {"\x03" "99x", "x{}"},
      {"\x03" "4,99x", "x{fg=FF0000}"},
      // A third digit is text; so is a comma without a digit after it.
      {"\x03" "123", "3{fg=0000FC}"},
      {"\x03" "04,", ",{fg=FF0000}"},
      {"\x03" "04,x", ",x{fg=FF0000}"},
      {"\x03" "4,123", "3{fg=FF0000 bg=0000FC}"},
      // A lone colour code ends the colours; "\x03," leaves the comma.
      {"\x03", ""},
      {"\x03" "4,2a\x03" "b", "a{fg=FF0000 bg=00007F}|b{}"},
      {"\x03,x", ",x{}"},
      {"\x03" "4a\x03" "5b", "a{fg=FF0000}|b{fg=7F0000}"},
      {"\x03" "4,2a\x03" "5b", "a{fg=FF0000 bg=00007F}|b{fg=7F0000 bg=00007F}"},
      // Hex colours.
      {"\x04" "FF8000x", "x{fg=FF8000}"},
      {"\x04" "ff8000,000080x", "x{fg=FF8000 bg=000080}"},
      {"\x04" "FF8000,0080x", ",0080x{fg=FF8000}"},
      {"\x04" "FF80", "FF80{}"},
      {"\x03" "4a\x04" "b", "a{fg=FF0000}|b{}"},
      // Reset ends everything, colours too.
      {"\x02\x03" "4,2a\x0f" "b", "a{b fg=FF0000 bg=00007F}|b{}"},
      // Other control bytes are text.
      {"a\x01" "b\x07", "a\x01" "b\x07{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(Describe(c.raw), c.spans);
  }
}

TEST(Formatting, SpansKeepTheirBytesInTheRawLine) {
  const std::string raw = "ab\x02" "cd\x03" "04,05ef\x0fg";
  const std::vector<StyledSpan> spans = ParseFormatting(raw);
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[0].begin, 0u);
  EXPECT_EQ(spans[1].begin, 3u);
  EXPECT_EQ(spans[2].begin, 11u);
  EXPECT_EQ(spans[2].end, 13u);
  EXPECT_EQ(spans[3].begin, 14u);
  EXPECT_EQ(spans[3].end, raw.size());
}

TEST(Formatting, StrippingLeavesTheText) {
  const std::vector<Case> cases = {
      {"\x02" "bold\x02 and \x1fline\x1f", "bold and line"},
      {"\x03" "04,12red on blue\x03 plain", "red on blue plain"},
      {"\x03" "123", "3"},
      {"\x03,", ","},
      {"\x04" "FFFFFF,000000x\x04", "x"},
      {"caf\xc3\xa9 \x02\xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(StripFormatting(c.raw), c.spans);
  }
}

// Thousands of codes in one line still give one span per run of text, in
// the styles the codes toggle to.
TEST(Formatting, ManyCodesInOneLine) {
  std::string raw;
  for (int k = 0; k < 2000; ++k) raw += "\x02\x1d\x03" + std::to_string(k % 98);
  raw += "end";
  const std::vector<StyledSpan> spans = ParseFormatting(raw);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(raw.substr(spans[0].begin), "end");
  EXPECT_FALSE(spans[0].style.bold);  // toggled an even number of times
  EXPECT_FALSE(spans[0].style.italic);
  EXPECT_EQ(spans[0].style.foreground, PaletteColour(1999 % 98));
  EXPECT_EQ(StripFormatting(std::string(2000, '\x02') + "x"), "x");
}

}  // namespace
}  // namespace zelko

namespace zelko {
namespace {

TEST(Formatting, LinesWithCodesAreTold) {
  for (std::size_t at = 0; at < 20; ++at) {
    for (char code : {kBoldCode, kColourCode, kUnderlineCode, kResetCode}) {
      std::string line(19, 'x');
      line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), code);
      EXPECT_TRUE(HoldsFormattingCodes(line)) << at;
    }
    std::string other(20, 'x');
    other[at] = '\x01';  // a control byte that is no code
    EXPECT_FALSE(HoldsFormattingCodes(other)) << at;
    other[at] = '\xE9';
    EXPECT_FALSE(HoldsFormattingCodes(other)) << at;
  }
  EXPECT_FALSE(HoldsFormattingCodes(""));
}

}  // namespace
}  // namespace zelko
