// Handing a link to the program that already runs for this user: a local
// (Unix) socket in the user's private runtime folder. One connection carries
// one line, "LINK text\n", answered with "OK\n". Only a peer of the same user
// is heard: the folder is private, the socket mode 0600, and the peer's
// credentials are checked on every connection.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelko {

inline constexpr std::size_t kMaxHandOverText = 1024;

// The socket's path in the runtime folder.
std::string HandOverPath(const std::string& runtimeFolder);

// Gives `text` to the program listening at `path`; true when it answered.
bool HandOverLink(const std::string& path, std::string_view text,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

class HandOverListener {
 public:
  // Listens at `path`, taking over a socket left by a program that ended
  // without removing it. Nothing when another program listens there, or
  // when the folder is not private to this user.
  static std::unique_ptr<HandOverListener> Listen(const std::string& path);
  ~HandOverListener();
  HandOverListener(const HandOverListener&) = delete;
  HandOverListener& operator=(const HandOverListener&) = delete;

  // For a notifier of the window layer: readable when a peer is waiting.
  int Descriptor() const { return fd_; }
  // The link text of one waiting peer of this user, answered; nothing when
  // no one waits, or the peer is another user or sends no whole line in
  // time. Never blocks longer than a short read time-out.
  std::optional<std::string> Take();

 private:
  HandOverListener(int fd, std::string path, unsigned long inode)
      : fd_(fd), path_(std::move(path)), inode_(inode) {}
  int fd_;
  std::string path_;
  unsigned long inode_;
};

}  // namespace zelko
