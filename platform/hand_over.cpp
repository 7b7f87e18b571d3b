#include "platform/hand_over.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/private_folder.h"

namespace zelko {

namespace {

constexpr std::string_view kLinkWord = "LINK ";
constexpr std::string_view kAnswer = "OK\n";
constexpr std::size_t kMaxLine = kLinkWord.size() + kMaxHandOverText;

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
    if (line.size() > kMaxLine) return std::nullopt;
  }
}

enum class Reach { Connected, Nobody, Busy };

// A connection to whoever listens at `address`, waiting at most `timeout`
// (none: not at all) when its queue is full, as for a program that runs but
// does not take peers in.
Reach ConnectTo(const sockaddr_un& address, std::chrono::milliseconds timeout, Fd& fd) {
  const int wait = timeout.count() > 0 ? 0 : SOCK_NONBLOCK;
  fd.value = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | wait, 0);
  if (fd.value < 0) return Reach::Nobody;
  timeval limit{};
  limit.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  limit.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
  ::setsockopt(fd.value, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int result;
  do {
    result = ::connect(fd.value, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return Reach::Connected;
  return errno == EAGAIN || errno == ETIMEDOUT ? Reach::Busy : Reach::Nobody;
}

bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Held while a program looks for a listener and takes the socket's name:
// an exclusive lock on a file beside the socket, released when closed.
Fd LockBeside(const std::string& path) {
  Fd lock{::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)};
  if (lock.value < 0) return lock;
  int result;
  do {
    result = ::flock(lock.value, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) ::close(lock.Release());
  return lock;
}

}  // namespace

std::string HandOverPath(const std::string& runtimeFolder) {
  return runtimeFolder + "/zelko.socket";
}

std::string HandOverProblem(std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    return "The link holds a line break; it cannot be handed to the client that runs.";
  }
  if (text.size() > kMaxHandOverText) {
    return "The link is longer than 1,024 bytes; it cannot be handed to the client that runs.";
  }
  return {};
}

HandOverResult HandOverLink(const std::string& path, std::string_view text,
                            std::chrono::milliseconds timeout) {
  const auto address = AddressOf(path);
  if (!address || !IsPrivateFolder(FolderOf(path))) return HandOverResult::NobodyListens;
  Fd fd;
  const Reach reach = ConnectTo(*address, timeout, fd);
  if (reach == Reach::Nobody) return HandOverResult::NobodyListens;
  if (reach == Reach::Busy) return HandOverResult::Unanswered;
  // Known only now that a program runs: the caller must not start another.
  if (!HandOverProblem(text).empty()) return HandOverResult::NotCarried;
  std::string message(kLinkWord);
  message.append(text).append("\n");
  if (!WriteAll(fd.value, message, timeout)) return HandOverResult::Unanswered;
  const auto answer = ReadLine(fd.value, timeout);
  return answer && *answer + "\n" == kAnswer ? HandOverResult::Taken : HandOverResult::Unanswered;
}

std::unique_ptr<HandOverListener> HandOverListener::Listen(const std::string& path) {
  const auto address = AddressOf(path);
  if (!address || !IsPrivateFolder(FolderOf(path))) return nullptr;
  const Fd lock = LockBeside(path);
  if (lock.value < 0) return nullptr;
  if (Fd running;
      ConnectTo(*address, std::chrono::milliseconds::zero(), running) != Reach::Nobody) {
    return nullptr;
  }
  ::unlink(path.c_str());  // left by a program that ended without removing it
  Fd fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (fd.value < 0) return nullptr;
  const mode_t previous = ::umask(0177);
  const int bound = ::bind(fd.value, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
  ::umask(previous);
  if (bound != 0 || ::listen(fd.value, static_cast<int>(kMaxHandOverPeers)) != 0) return nullptr;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return nullptr;
  return std::unique_ptr<HandOverListener>(
      new HandOverListener(fd.Release(), path, static_cast<unsigned long>(info.st_ino)));
}

HandOverListener::~HandOverListener() {
  for (const Peer& peer : peers_) ::close(peer.fd);
  ::close(fd_);
  // Only our own socket: a later program may have taken the name over.
  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0 && static_cast<unsigned long>(info.st_ino) == inode_) {
    ::unlink(path_.c_str());
  }
}

void HandOverListener::TakeInPeers(TimePoint now) {
  while (peers_.size() < kMaxHandOverPeers) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // no one else waits
    }
    if (!SameUser(fd)) {
      ::close(fd);
      continue;
    }
    peers_.push_back(Peer{fd, {}, now + kHandOverPeerTime});
  }
}

HandOverListener::PeerState HandOverListener::ReadPeer(Peer& peer,
                                                       std::vector<std::string>& taken) {
  char buffer[256];
  while (true) {
    const ssize_t got = ::recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return PeerState::Waiting;
    if (got <= 0) return PeerState::Closed;
    peer.line.append(buffer, static_cast<std::size_t>(got));
    const auto end = peer.line.find('\n');
    if (end == std::string::npos) {
      if (peer.line.size() > kMaxLine) return PeerState::Closed;
      continue;
    }
    const std::string_view line = std::string_view(peer.line).substr(0, end);
    if (line.size() <= kMaxLine && line.starts_with(kLinkWord)) {
      // Three bytes into an empty socket buffer: they go at once.
      ::send(peer.fd, kAnswer.data(), kAnswer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      taken.emplace_back(line.substr(kLinkWord.size()));
    }
    return PeerState::Closed;
  }
}

std::vector<std::string> HandOverListener::Take(TimePoint now) {
  TakeInPeers(now);
  std::vector<std::string> taken;
  std::erase_if(peers_, [&](Peer& peer) {
    const bool done = ReadPeer(peer, taken) == PeerState::Closed || now >= peer.deadline;
    if (done) ::close(peer.fd);
    return done;
  });
  return taken;
}

}  // namespace zelko
