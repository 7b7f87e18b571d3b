// Links in shown text: web addresses (http://, https://, www.), mail
// addresses (mailto:), IRC links (irc://, ircs://) and channel names
// (#name). Found in the raw bytes of a line, where a formatting or other
// control code ends a link. Any other scheme ("javascript:", "file:") is
// never a link.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

enum class LinkKind { Web, Mail, Irc, Channel };

struct FoundLink {
  std::size_t begin = 0;  // bytes [begin, end) of the text searched
  std::size_t end = 0;
  LinkKind kind = LinkKind::Web;
  bool operator==(const FoundLink&) const = default;
};

// Every link of `text`, in order, none overlapping. Trailing punctuation
// and a closing bracket without its opening one are not part of a link.
std::vector<FoundLink> FindLinks(std::string_view text);

// What a click opens: the link's text, "www." given "http://".
std::string LinkTarget(std::string_view linkText, LinkKind kind);

// A channel link's name, when it is a name that a JOIN may carry as it is:
// one channel, no space, comma, control byte or BEL, at most 50 bytes.
// Nothing for anything else (irc:// links are read as the program reads
// every link it is given).
std::optional<std::string> JoinableChannel(std::string_view target, LinkKind kind);

}  // namespace zelko
