#include "core/files_folder.h"

namespace zelko {

FolderChoice ChooseFilesFolder(const std::optional<std::string>& dirOption,
                               std::string_view xdgConfigHome, std::string_view home) {
  if (!dirOption) return {};
  if (!dirOption->empty()) return {*dirOption, {}};
  // Relative values of the variable are to be ignored, as for every XDG folder.
  if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') {
    return {std::string(xdgConfigHome) + "/zelko", {}};
  }
  if (home.empty() || home.front() != '/') {
    return {{}, "There is no home folder (HOME is not set) to keep the settings in."};
  }
  return {std::string(home) + "/.config/zelko", {}};
}

}  // namespace zelko
