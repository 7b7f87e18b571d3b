#include "platform/hand_over.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/private_folder.h"

namespace zelko {

namespace {

constexpr std::string_view kLinkWord = "LINK ";
constexpr std::string_view kAnswer = "OK\n";
constexpr auto kPeerTimeout = std::chrono::milliseconds(300);

std::optional<sockaddr_un> AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

struct Fd {
  int value = -1;
  ~Fd() {
    if (value >= 0) ::close(value);
  }
  int Release() { return std::exchange(value, -1); }
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Writes all, or false; waits at most `timeout` for room.
bool WriteAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout) {
  while (!bytes.empty()) {
    pollfd ready{fd, POLLOUT, 0};
    if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads up to a line feed (not kept); nothing on time-out, end or overflow.
std::optional<std::string> ReadLine(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  char buffer[256];
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    line.append(buffer, static_cast<std::size_t>(got));
    if (const auto end = line.find('\n'); end != std::string::npos) return line.substr(0, end);
    if (line.size() > kMaxHandOverText + kLinkWord.size()) return std::nullopt;
  }
}

int ConnectTo(const sockaddr_un& address) {
  Fd fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (fd.value < 0) return -1;
  if (::connect(fd.value, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return -1;
  }
  return fd.Release();
}

bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

}  // namespace

std::string HandOverPath(const std::string& runtimeFolder) {
  return runtimeFolder + "/zelko.socket";
}

bool HandOverLink(const std::string& path, std::string_view text,
                  std::chrono::milliseconds timeout) {
  const auto address = AddressOf(path);
  if (!address || text.size() > kMaxHandOverText || !IsPrivateFolder(FolderOf(path))) return false;
  if (text.find_first_of("\r\n") != std::string_view::npos) return false;
  Fd fd{ConnectTo(*address)};
  if (fd.value < 0) return false;
  std::string message(kLinkWord);
  message.append(text).append("\n");
  if (!WriteAll(fd.value, message, timeout)) return false;
  const auto answer = ReadLine(fd.value, timeout);
  return answer && *answer + "\n" == kAnswer;
}

std::unique_ptr<HandOverListener> HandOverListener::Listen(const std::string& path) {
  const auto address = AddressOf(path);
  if (!address || !IsPrivateFolder(FolderOf(path))) return nullptr;
  if (Fd running{ConnectTo(*address)}; running.value >= 0) return nullptr;
  ::unlink(path.c_str());  // left by a program that ended without removing it
  Fd fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (fd.value < 0) return nullptr;
  const mode_t previous = ::umask(0177);
  const int bound = ::bind(fd.value, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
  ::umask(previous);
  if (bound != 0 || ::listen(fd.value, 8) != 0) return nullptr;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return nullptr;
  return std::unique_ptr<HandOverListener>(
      new HandOverListener(fd.Release(), path, static_cast<unsigned long>(info.st_ino)));
}

HandOverListener::~HandOverListener() {
  ::close(fd_);
  // Only our own socket: a later program may have taken the name over.
  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0 && static_cast<unsigned long>(info.st_ino) == inode_) {
    ::unlink(path_.c_str());
  }
}

std::optional<std::string> HandOverListener::Take() {
  Fd peer{::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)};
  if (peer.value < 0 || !SameUser(peer.value)) return std::nullopt;
  const auto line = ReadLine(peer.value, kPeerTimeout);
  if (!line || line->compare(0, kLinkWord.size(), kLinkWord) != 0) return std::nullopt;
  WriteAll(peer.value, kAnswer, kPeerTimeout);
  return line->substr(kLinkWord.size());
}

}  // namespace zelko
