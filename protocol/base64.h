// Base64 (RFC 4648, with padding), as SASL sends its payloads.
#pragma once

#include <string>
#include <string_view>

namespace zelko {

std::string Base64Encode(std::string_view bytes);

}  // namespace zelko
