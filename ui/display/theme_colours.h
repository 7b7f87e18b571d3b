// The colours of the dark theme, as data: the window layer makes its
// palette from them, and the tests hold them to the contrast text needs.
#pragma once

#include <array>
#include <cstdint>

namespace zelko {

struct DarkColours {
  std::uint32_t window, windowText, base, alternateBase, text, button, buttonText;
  std::uint32_t highlight, highlightedText, link, linkVisited, placeholder, disabledText;
  std::uint32_t light, midlight, mid, dark, shadow;
  std::uint32_t workspace;  // behind the windows of the frame
};

inline constexpr DarkColours kDarkColours = {
    .window = 0x2B2B2B,
    .windowText = 0xE0E0E0,
    .base = 0x1E1E1E,
    .alternateBase = 0x262626,
    .text = 0xE0E0E0,
    .button = 0x353535,
    .buttonText = 0xE0E0E0,
    .highlight = 0x2F5F9F,
    .highlightedText = 0xFFFFFF,
    .link = 0x8AB4F8,
    .linkVisited = 0xC58AF9,
    .placeholder = 0x9A9A9A,
    .disabledText = 0x808080,
    .light = 0x505050,
    .midlight = 0x404040,
    .mid = 0x303030,
    .dark = 0x1A1A1A,
    .shadow = 0x000000,
    .workspace = 0x181818,
};

// The classic theme's workspace grey behind the windows.
inline constexpr std::uint32_t kClassicWorkspace = 0x808080;

}  // namespace zelko
