// Any shown line: the formatting parser, the link finder and the readers of
// speakers and highlights never crash, and what they return holds together:
// spans in order inside the line and free of codes, their text the stripped
// line; links in order, free of control bytes; a channel to join that a JOIN
// can carry as it is.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/plain_text.h"
#include "tests/fuzz/require.h"
#include "ui/display/formatting.h"
#include "ui/display/highlight.h"
#include "ui/display/links.h"
#include "ui/display/speaker.h"

namespace zelko {
namespace {

void CheckSpans(std::string_view line) {
  std::string joined;
  std::size_t last = 0;
  for (const StyledSpan& span : ParseFormatting(line)) {
    Require(span.begin >= last && span.begin < span.end && span.end <= line.size());
    for (std::size_t k = span.begin; k < span.end; ++k) Require(!IsFormattingCode(line[k]));
    joined.append(line.substr(span.begin, span.end - span.begin));
    last = span.end;
  }
  Require(joined == StripFormatting(line));
  // The history and the logs read the codes the same way.
  Require(WithoutFormatting(line) == joined);
  Require(HoldsFormatting(line) == (line.find_first_of(kFormattingCodes) != std::string::npos));
}

void CheckLinks(std::string_view line) {
  std::size_t last = 0;
  for (const FoundLink& link : FindLinks(line)) {
    Require(link.begin >= last && link.begin < link.end && link.end <= line.size());
    const std::string_view text = line.substr(link.begin, link.end - link.begin);
    for (char c : text) Require(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);
    if (const std::optional<std::string> channel =
            JoinableChannel(LinkTarget(text, link.kind), link.kind)) {
      for (char c : *channel)
        Require(static_cast<unsigned char>(c) > 0x20 && c != ',' && c != 0x7F);
    }
    last = link.end;
  }
}

}  // namespace
}  // namespace zelko

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  zelko::CheckSpans(line);
  zelko::CheckLinks(line);
  if (const std::optional<zelko::Speaker> speaker = zelko::FindSpeaker(line)) {
    Require(speaker->nickBegin < speaker->nickEnd && speaker->nickEnd <= line.size() &&
            speaker->textBegin <= line.size());
  }
  const std::string words[] = {"zelko", "c++"};
  zelko::IsHighlight(zelko::StripFormatting(line), "me", words);
  return 0;
}
