// DCC Send: offering a file to a peer.
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"

namespace zelko {

// `/dcc send NICK FILE`: offers the file.
std::string StartDccSend(CoreContext& context, std::string_view nick, std::string_view path);

}  // namespace zelko
