#include "platform/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/account.h"

namespace zelko {

namespace {

std::string Reason(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

std::string UserName() {
  std::string name = AccountName();
  return name.empty() ? std::to_string(::geteuid()) : name;
}

}  // namespace

std::string MakePrivateFolder(const std::string& path) {
  if (path.empty()) return "No folder was named.";
  // Each missing step from the top down, so a parent made here is private too.
  std::vector<std::string> steps;
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    steps.push_back(path.substr(0, slash));
  }
  steps.push_back(path);
  for (const std::string& step : steps) {
    if (step.empty() || step.back() == '/') continue;
    if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return Reason(step, errno);
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Reason(path, errno);
  if (!S_ISDIR(info.st_mode)) return Reason(path, ENOTDIR);
  return {};
}

std::string EnterFolder(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return Reason(path, errno);
  return {};
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::vector<char> buffer(4096);
  if (!::getcwd(buffer.data(), buffer.size())) return path;
  return std::string(buffer.data()) + "/" + path;
}

bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

std::string PrepareRuntimeFolder() {
  if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set) return set;
  std::string folder = "/tmp/runtime-" + UserName();
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
    ::chmod(folder.c_str(), 0700);  // ours, but left open by someone: close it
  }
  if (!IsPrivateFolder(folder)) {
    std::string pattern = "/tmp/zelko-runtime-XXXXXX";
    folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  if (!folder.empty()) ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  return folder;
}

FileClosing CloseFileToOthers(const std::string& path) {
  FileClosing result;
  // The mode is read and changed on the file opened, so nothing put in its
  // place meanwhile is changed instead.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    result.problem = std::strerror(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.problem = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    result.problem = "not a regular file";
  } else {
    result.modeBefore = static_cast<unsigned>(info.st_mode & 07777);
    result.wasOpen = (info.st_mode & 0077) != 0;
    if (result.wasOpen && ::fchmod(fd, 0600) != 0) result.problem = std::strerror(errno);
  }
  ::close(fd);
  return result;
}

}  // namespace zelko
