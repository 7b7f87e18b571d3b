// The box at the program's end that names the lines the end could not send
// in its time (the user's lines are never dropped in silence).
#pragma once

#include <vector>

#include "core/connection/connection.h"

namespace zelko {

inline constexpr const char* kUnsentCaption = "Not sent";

// The box's text: how many lines did not go, then each with its window.
std::string UnsentLinesText(const std::vector<UnsentLine>& lines);
// Shows it (modal, no owner: the frame has gone); nothing when `lines` is empty.
void ShowUnsentLines(const std::vector<UnsentLine>& lines);

}  // namespace zelko
