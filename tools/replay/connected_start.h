// The events of the usual start: the server window opens, connects and
// registers, the frame is titled, and the first tick finds the connection
// and enables the commands that need one. Golden cases that are about
// something else state it with one "@connected" line instead of repeating it.
#pragma once

#include <string>
#include <vector>

#include "core/core_context.h"

namespace zelko {

std::vector<std::string> ConnectedStartEvents(const SessionSettings& settings);

}  // namespace zelko
