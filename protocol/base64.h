// Base64 (RFC 4648, with padding), as SASL sends its payloads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelko {

std::string Base64Encode(std::string_view bytes);
// The bytes of padded base64 text; nothing when it is not that (a stray
// character, a missing or misplaced '=').
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace zelko
