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
      {"\002bold\x02 not", "bold{b}| not{}"},
      {"\x1di\x1fu\x1es\x11m\x16r\x0fplain",
       "i{i}|u{i u}|s{i u s}|m{i u s m}|r{i u s m r}|plain{}"},
      {"a\x02\002b", "a{}|b{}"},
      // Colours: one or two digits, an optional background after a comma.
      {"\0034red", "red{fg=FF0000}"},
      {"\00304,12x", "x{fg=FF0000 bg=0000FC}"},
      {"\0034,2x", "x{fg=FF0000 bg=00007F}"},
      {"\00398x", "x{fg=FFFFFF}"},
      {"\00352x", "x{fg=FF0000}"},
      {"\00399x", "x{}"},
      {"\0034,99x", "x{fg=FF0000}"},
      // A third digit is text; so is a comma without a digit after it.
      {"\003123", "3{fg=0000FC}"},
      {"\00304,", ",{fg=FF0000}"},
      {"\00304,x", ",x{fg=FF0000}"},
      {"\0034,123", "3{fg=FF0000 bg=0000FC}"},
      // A lone colour code ends the colours; "\x03," leaves the comma.
      {"\x03", ""},
      {"\0034,2a\003b", "a{fg=FF0000 bg=00007F}|b{}"},
      {"\x03,x", ",x{}"},
      {"\0034a\0035b", "a{fg=FF0000}|b{fg=7F0000}"},
      {"\0034,2a\0035b", "a{fg=FF0000 bg=00007F}|b{fg=7F0000 bg=00007F}"},
      // Hex colours.
      {"\004FF8000x", "x{fg=FF8000}"},
      {"\004ff8000,000080x", "x{fg=FF8000 bg=000080}"},
      {"\004FF8000,0080x", ",0080x{fg=FF8000}"},
      {"\004FF80", "FF80{}"},
      {"\0034a\004b", "a{fg=FF0000}|b{}"},
      // Reset ends everything, colours too.
      {"\x02\0034,2a\017b", "a{b fg=FF0000 bg=00007F}|b{}"},
      // Other control bytes are text.
      {"a\001b\x07", "a\001b\x07{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(Describe(c.raw), c.spans);
  }
}

TEST(Formatting, SpansKeepTheirBytesInTheRawLine) {
  const std::string raw = "ab\002cd\00304,05ef\x0fg";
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
      {"\002bold\x02 and \x1fline\x1f", "bold and line"},
      {"\00304,12red on blue\x03 plain", "red on blue plain"},
      {"\003123", "3"},
      {"\x03,", ","},
      {"\004FFFFFF,000000x\x04", "x"},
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
