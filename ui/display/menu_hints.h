// Which status text a highlighted menu entry asks for. Free of Qt: the frame
// turns what its menus report into these two questions.
#pragma once

#include <optional>
#include <string_view>

#include "core/command_id.h"

namespace zelko {

// The text for a highlighted item with that command (None: a separator, or
// the menu closed); nothing when the command has no text of its own.
std::optional<std::string_view> HintForMenuItem(CommandId command);
// The text for a highlighted popup of the menu bar by its position; nothing
// for a position without one.
std::optional<std::string_view> HintForPopup(int position);

}  // namespace zelko
