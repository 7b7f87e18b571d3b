// The settings reference made from the key table: docs/settings.md and the
// SETTINGS section of the man page (docs/zelko.1). The table is the one place
// a key is described; these texts are never edited by hand.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/option_keys.h"

namespace zelko {

inline constexpr std::string_view kSettingsPage = "docs/settings.md";
inline constexpr std::string_view kManPage = "docs/zelko.1";

// The keys whose row has no description, or one that is more than one line.
std::vector<std::string_view> UndescribedKeys(std::span<const OptionKey> keys);

// docs/settings.md: a table of the keys of each Options page.
std::string SettingsMarkdown(std::span<const OptionKey> keys);
// The man page's ".SH SETTINGS" section, up to the next section.
std::string ManSettingsSection(std::span<const OptionKey> keys);
// The man page with its SETTINGS section made anew; a page without one gets
// it before its FILES section (or at its end).
std::string WithManSettings(std::string_view manPage, std::span<const OptionKey> keys);

}  // namespace zelko
