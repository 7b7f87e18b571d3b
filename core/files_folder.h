// Where the program keeps its files, decided by the command line alone:
//
//   no --dir          the current directory (started from a shell, as ever);
//   --dir DIR         DIR;
//   --dir= (empty)    the desktop's folder, $XDG_CONFIG_HOME/zelko, or
//                     $HOME/.config/zelko when XDG_CONFIG_HOME is unset,
//                     empty or not absolute. The desktop entry passes this.
//
// A folder that does not exist yet is made private to the user (mode 0700).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelko {

struct FolderChoice {
  std::string path;     // empty: stay in the current directory
  std::string problem;  // not empty: no folder can be named
};

FolderChoice ChooseFilesFolder(const std::optional<std::string>& dirOption,
                               std::string_view xdgConfigHome, std::string_view home);

}  // namespace zelko
