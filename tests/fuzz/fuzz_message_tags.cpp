// Any received line's tag section: the parse keeps one tag per key, each
// with a non-empty key and the value FindTag gives for it, unescaping never
// grows a value, the line after the tags is what follows them, and reading
// a time never fails loudly.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "protocol/message_tags.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelko;
  const std::string_view tags(reinterpret_cast<const char*>(data), size);
  std::set<std::string> keys;
  for (const MessageTag& tag : ParseTags(tags)) {
    Require(!tag.key.empty());
    Require(keys.insert(tag.key).second);
    const std::optional<std::string> found = FindTag(tags, tag.key);
    Require(found && *found == tag.value);
    Require(tag.value.size() <= tags.size());
  }
  Require(UnescapeTagValue(tags).size() <= tags.size());
  if (tags.find(' ') == std::string_view::npos) {
    const std::string received = "@" + std::string(tags) + "  :srv PING :x";
    const TaggedLine split = SplitTags(received);
    Require(split.tags == tags);
    Require(split.line == ":srv PING :x");
  }
  (void)ParseServerTime(tags);
  return 0;
}
