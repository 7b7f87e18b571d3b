// Folders private to the user: the files folder and the runtime folder for
// the hand-over socket; and files closed to everyone else.
#pragma once

#include <string>

namespace zelko {

// Makes `path` and any missing parent with mode 0700; an existing folder is
// left as it is. Empty on success, otherwise why it failed (for a box).
std::string MakePrivateFolder(const std::string& path);
// Makes `path` the current directory; empty on success, otherwise why not.
std::string EnterFolder(const std::string& path);
// Absolute form of a path given relative to the current directory.
std::string AbsolutePath(const std::string& path);

// True when `path` is a directory owned by this user that no one else may
// write to: safe for this user's sockets.
bool IsPrivateFolder(const std::string& path);
// The folder for this user's runtime files: $XDG_RUNTIME_DIR when set;
// otherwise /tmp/runtime-USER made with mode 0700 (where the toolkit would
// look too), or a fresh private folder when that one is not ours. The
// variable is set to the answer, so the toolkit finds the same folder and
// has nothing to warn about.
std::string PrepareRuntimeFolder();

struct FileClosing {
  bool wasOpen = false;     // other users could read or write it
  unsigned modeBefore = 0;  // its permission bits as found
  std::string problem;      // why it could not be closed; empty when it was (or needed not)
};
// A regular file (never followed through a link) that other users could
// read or write is made readable and writable by its owner only (0600).
FileClosing CloseFileToOthers(const std::string& path);

}  // namespace zelko
