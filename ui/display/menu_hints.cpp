#include "ui/display/menu_hints.h"

#include <array>

#include "ui/display/hint_table.h"

namespace zelko {

namespace {

constexpr std::array<std::string_view, 4> kPopupHints = {
    "Server/client related commands",
    "IRC related commands",
    "Window manipulating/selecting commands",
    "Help commands",
};

}  // namespace

std::optional<std::string_view> HintForMenuItem(CommandId command) {
  if (command == CommandId::None) return StatusIdleText;
  if (ListedWindowPosition(command)) return kListedWindowHint;
  for (const CommandHint& hint : HintTable) {
    if (hint.command == command) return hint.text;
  }
  return std::nullopt;
}

std::optional<std::string_view> HintForPopup(int position) {
  if (position < 0 || position >= static_cast<int>(kPopupHints.size())) return std::nullopt;
  return kPopupHints[static_cast<std::size_t>(position)];
}

}  // namespace zelko
