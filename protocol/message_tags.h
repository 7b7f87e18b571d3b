// IRCv3 message tags: the "@key=value;key2 " section that may start a
// received line. The tags are taken off before the line is interpreted, so
// every rule for an untagged line holds for a tagged one, and travel beside it.
//
//   tags   = "@" tag *( ";" tag ) SPACE
//   tag    = key [ "=" escaped-value ]
//   escape: "\:" ";"   "\s" SPACE   "\\" "\"   "\r" CR   "\n" LF
//           "\" before any other character is dropped; so is a final lone "\"
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

// What servers may send in front of a line: 8,191 bytes with the '@' and the
// space. More is taken off the line as well, but not read.
inline constexpr std::size_t kMaxTagSection = 8191;

struct MessageTag {
  std::string key;    // with its client prefix ("+") and vendor ("example.com/"), if any
  std::string value;  // unescaped; empty for a tag without a value
};

struct TaggedLine {
  std::string_view tags;  // without the '@' and the space; empty when untagged
  std::string_view line;  // the rest, with the spaces after the tags removed
};

// Splits a received line (terminator removed) into its tags and the rest.
TaggedLine SplitTags(std::string_view received);

// Every tag of `tags` in order; for a key given more than once only the last
// is kept (in the place of the first). A tag with an empty key is skipped.
std::vector<MessageTag> ParseTags(std::string_view tags);
// The unescaped value of `key` (the last one given), or nothing.
std::optional<std::string> FindTag(std::string_view tags, std::string_view key);
std::string UnescapeTagValue(std::string_view escaped);

using ServerTime = std::chrono::sys_time<std::chrono::milliseconds>;
// The `time` tag's form, "2011-10-19T16:40:51.620Z" (the fraction optional,
// of any number of digits, in UTC). Nothing for anything else.
std::optional<ServerTime> ParseServerTime(std::string_view value);

}  // namespace zelko
