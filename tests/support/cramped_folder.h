// Folders where writing fails as on a full disk or a read-only one, for
// tests of what the client does then. Each runs the test's body in a child
// process with a private mount namespace (so nothing is left mounted on the
// machine, whatever happens): a small tmpfs over the folder, mounted
// read-only for the second kind. Where mounting is not allowed (not root),
// a file-size limit stands in for the full disk and mode 0555 for the
// read-only folder. The body's return value is the child's exit code.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace zelko {

enum class Cramped { FullDisk, ReadOnly };

// How the last child made the folder cramped, for the test's output.
inline std::string& CrampedHow() {
  static std::string how;
  return how;
}

inline bool MountPrivately(const std::string& folder, Cramped kind, std::size_t bytes) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
  if (kind == Cramped::ReadOnly &&
      ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    return false;
  }
  return true;
}

// -1 when the child could not be started or did not end normally.
inline int RunInCrampedFolder(const std::string& folder, Cramped kind, std::size_t bytes,
                              const std::function<int()>& body) {
  int report[2];
  if (::pipe(report) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(report[0]);
    char how = 'm';
    if (!MountPrivately(folder, kind, bytes)) {
      if (kind == Cramped::FullDisk) {
        const rlimit limit{bytes, bytes};
        how = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? 'l' : '?';
      } else {
        how = ::chmod(folder.c_str(), 0555) == 0 ? 'c' : '?';
      }
    }
    [[maybe_unused]] const ssize_t written = ::write(report[1], &how, 1);
    ::close(report[1]);
    std::fflush(nullptr);
    ::_exit(how == '?' ? 100 : body());
  }
  ::close(report[1]);
  char how = '?';
  if (::read(report[0], &how, 1) != 1) how = '?';
  ::close(report[0]);
  CrampedHow() = how == 'm'   ? "a private tmpfs"
                 : how == 'l' ? "a file-size limit"
                 : how == 'c' ? "a folder of mode 0555"
                              : "nothing (set-up failed)";
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zelko
