// Handing a link to the program that already runs for this user: a local
// (Unix) socket in the user's private runtime folder. One connection carries
// one line, "LINK text\n", answered with "OK\n". Only a peer of the same user
// is heard: the folder is private, the socket mode 0600, and the peer's
// credentials are checked on every connection.
//
// The socket's name is taken under a lock on a file beside it, so of two
// programs starting at the same moment one listens and the other finds it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

inline constexpr std::size_t kMaxHandOverText = 1024;
// How long a peer may take, once taken in, to send its whole line.
inline constexpr std::chrono::milliseconds kHandOverPeerTime{300};
// Peers read at the same time; later ones wait in the socket's queue.
inline constexpr std::size_t kMaxHandOverPeers = 16;

// The socket's path in the runtime folder.
std::string HandOverPath(const std::string& runtimeFolder);

enum class HandOverResult {
  Taken,          // the program that runs answered
  NobodyListens,  // no program runs there (or the folder is not private)
  NotCarried,     // a program runs, but the text cannot go in one line
  Unanswered,     // a program runs, but it did not answer in time
};

// Why `text` cannot be handed over (a sentence), or empty when it can.
std::string HandOverProblem(std::string_view text);

// Gives `text` to the program listening at `path`.
HandOverResult HandOverLink(const std::string& path, std::string_view text,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

class HandOverListener {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Listens at `path`, taking over a socket left by a program that ended
  // without removing it. Nothing when another program listens there, or
  // when the folder is not private to this user.
  static std::unique_ptr<HandOverListener> Listen(const std::string& path);
  ~HandOverListener();
  HandOverListener(const HandOverListener&) = delete;
  HandOverListener& operator=(const HandOverListener&) = delete;

  int Descriptor() const { return fd_; }
  // Takes in the peers that wait, reads what each has sent so far and
  // answers those whose line is whole: their link texts, in order. Never
  // waits, so it runs on every tick; a line may come over several. A peer
  // of another user, one that sends more than a line holds, and one without
  // a whole line kHandOverPeerTime after it was taken in are closed
  // unanswered.
  std::vector<std::string> Take(TimePoint now);
  // Peers taken in whose line has not come yet.
  std::size_t WaitingPeers() const { return peers_.size(); }

 private:
  struct Peer {
    int fd;
    std::string line;
    TimePoint deadline;
  };
  enum class PeerState { Waiting, Closed };

  HandOverListener(int fd, std::string path, unsigned long inode)
      : fd_(fd), path_(std::move(path)), inode_(inode) {}
  void TakeInPeers(TimePoint now);
  PeerState ReadPeer(Peer& peer, std::vector<std::string>& taken);

  int fd_;
  std::string path_;
  unsigned long inode_;
  std::vector<Peer> peers_;
};

}  // namespace zelko
