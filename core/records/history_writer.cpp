#include "core/records/history_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <variant>

#include "core/records/history_store.h"
#include "platform/thread_priority.h"

namespace zelko {

namespace {

struct ClearWindowJob {
  std::string network, window;
};
struct ClearAllJob {};
struct RemoveBeforeJob {
  std::int64_t timeMs = 0;
};
using Lines = HistoryBatch;
using Job = std::variant<Lines, ClearWindowJob, ClearAllJob, RemoveBeforeJob>;

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

// Every client writing a store holds a read lock on a file beside it, so
// each can tell that another holds one too. The locks are a process's:
// the networks of one client never see each other.
class ClientMark {
 public:
  explicit ClientMark(const std::string& storePath) : path_(storePath + ".clients") {}
  ~ClientMark() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClientMark(const ClientMark&) = delete;
  ClientMark& operator=(const ClientMark&) = delete;

  // Whether another process holds the mark now (held first by this one).
  bool OthersHold() {
    if (fd_ < 0) {
      fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd_ < 0) return false;
      struct flock shared = Range(F_RDLCK);
      if (::fcntl(fd_, F_SETLK, &shared) != 0) return false;
    }
    struct flock probe = Range(F_WRLCK);
    return ::fcntl(fd_, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  }

 private:
  static struct flock Range(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    return range;
  }

  std::string path_;
  int fd_ = -1;
};

}  // namespace

struct HistoryWriter::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable written;
  std::deque<Job> jobs;
  std::vector<HistoryBatch> spare;  // stored, emptied, to be filled again
  std::size_t waitingLines = 0;
  std::uint64_t handedOver = 0;  // jobs (a job: many lines) handed over, ever
  std::uint64_t done = 0;        // of them, done (or given up)
  std::uint64_t passes = 0;      // of the thread over what waited
  bool failing = false;          // what waited last could not be stored
  bool flushing = false;
  bool stopping = false;
  std::vector<HistoryNote> notes;
};

namespace {

// The thread's own state: the store and what it failed to write.
class StoreKeeper {
 public:
  StoreKeeper(std::string path, HistoryWriter::Shared& shared)
      : path_(std::move(path)), shared_(shared) {}

  // Does the jobs; false when they must be tried again later. The batches
  // stored are left, emptied, in `spent`.
  bool Do(std::deque<Job>& jobs, std::vector<HistoryBatch>& spent) {
    if (!Ready()) return false;
    while (!jobs.empty()) {
      // The lines of several hand-overs go in one transaction.
      std::vector<HistoryBatch> batches;
      while (!jobs.empty() && std::holds_alternative<Lines>(jobs.front())) {
        batches.push_back(std::move(std::get<Lines>(jobs.front())));
        jobs.pop_front();
      }
      if (!batches.empty()) {
        if (SqlError error = store_.Add(batches)) {
          // Back in front, in order, for the next try.
          for (auto it = batches.rbegin(); it != batches.rend(); ++it)
            jobs.push_front(std::move(*it));
          return Failed(error);
        }
        for (HistoryBatch& batch : batches) {
          batch.Clear();
          spent.push_back(std::move(batch));
        }
        continue;
      }
      if (SqlError error = DoOne(jobs.front())) return Failed(error);
      jobs.pop_front();
    }
    Succeeded();
    return true;
  }

  // Told once each time another client starts writing beside this one.
  void NoteOtherClients() {
    const bool shared = mark_.OthersHold();
    if (shared && !sharedStore_) Note({HistoryNote::Shared, path_, {}});
    sharedStore_ = shared;
  }

 private:
  SqlError DoOne(const Job& job) {
    if (const auto* clear = std::get_if<ClearWindowJob>(&job)) {
      return store_.ClearWindow(clear->network, clear->window);
    }
    if (std::holds_alternative<ClearAllJob>(job)) return store_.ClearAll();
    if (const auto* remove = std::get_if<RemoveBeforeJob>(&job)) {
      return store_.RemoveBefore(remove->timeMs);
    }
    return {};
  }

  // The store open, and still the file at its path: one deleted or replaced
  // while in use would take every line after into nowhere.
  bool Ready() {
    if (store_.IsOpen()) {
      if (IdentityOf(path_) == identity_) return true;
      store_.Close();
      madeAgain_ = !IdentityOf(path_) && !Exists();
    }
    const HistoryStore::Opened opened = store_.Open(path_, HistoryStore::Mode::Write);
    if (!opened.movedAsideTo.empty()) Note({HistoryNote::MovedAside, opened.movedAsideTo, {}});
    if (opened.error) {
      store_.Close();
      Failed(opened.error);
      return false;
    }
    identity_ = IdentityOf(path_);
    if (madeAgain_ && everOpened_) Note({HistoryNote::MadeAgain, path_, {}});
    madeAgain_ = false;
    everOpened_ = true;
    return true;
  }

  bool Exists() const {
    struct stat st {};
    return ::lstat(path_.c_str(), &st) == 0;
  }

  bool Failed(const SqlError& error) {
    if (error.Damaged()) store_.Close();  // opened again, and so moved aside, next time
    if (!paused_) Note({HistoryNote::Paused, path_, error.text});
    paused_ = true;
    return false;
  }

  void Succeeded() {
    if (paused_) Note({HistoryNote::Resumed, path_, {}});
    paused_ = false;
  }

  void Note(HistoryNote note) {
    const std::lock_guard lock(shared_.mutex);
    shared_.notes.push_back(std::move(note));
  }

  std::string path_;
  HistoryWriter::Shared& shared_;
  HistoryStore store_;
  std::optional<FileIdentity> identity_;
  ClientMark mark_{path_};
  bool sharedStore_ = false;
  bool paused_ = false;
  bool madeAgain_ = false;
  bool everOpened_ = false;
};

// Beyond `most` waiting lines the oldest hand-overs go; how many lines went.
std::size_t DropOldest(std::deque<Job>& jobs, std::size_t most) {
  std::size_t waiting = 0;
  for (const Job& job : jobs) {
    if (const auto* lines = std::get_if<Lines>(&job)) waiting += lines->Size();
  }
  std::size_t dropped = 0;
  for (auto it = jobs.begin(); it != jobs.end() && waiting > most;) {
    if (const auto* lines = std::get_if<Lines>(&*it)) {
      waiting -= lines->Size();
      dropped += lines->Size();
      it = jobs.erase(it);
    } else {
      ++it;
    }
  }
  return dropped;
}

void Run(std::string path, std::shared_ptr<HistoryWriter::Shared> shared) {
  // Storing must never take the time of the window thread.
  LowerThreadPriority();
  StoreKeeper keeper(std::move(path), *shared);
  std::deque<Job> retry;  // jobs that failed, oldest first
  std::vector<HistoryBatch> spent;
  bool failing = false;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    const auto period = failing ? HistoryWriter::kRetryPeriod : HistoryWriter::kFlushPeriod;
    shared->wake.wait_for(lock, period, [&] {
      return shared->stopping || shared->flushing ||
             shared->waitingLines >= HistoryWriter::kWakeLines;
    });
    const bool stopping = shared->stopping;
    std::deque<Job> jobs;
    jobs.swap(shared->jobs);
    const std::uint64_t taken = shared->handedOver;
    shared->waitingLines = 0;
    lock.unlock();
    for (Job& job : jobs) retry.push_back(std::move(job));
    spent.clear();  // what found no place among the spare, freed unlocked
    failing = !retry.empty() && !keeper.Do(retry, spent);
    keeper.NoteOtherClients();
    const std::size_t dropped = DropOldest(retry, HistoryWriter::kMaxWaitingLines);
    lock.lock();
    while (!spent.empty() && shared->spare.size() < HistoryWriter::kSpareBatches) {
      shared->spare.push_back(std::move(spent.back()));
      spent.pop_back();
    }
    if (dropped > 0) {
      shared->notes.push_back({HistoryNote::Dropped, {}, std::to_string(dropped)});
    }
    // A failing store is not waited for: the lines are kept and tried later.
    shared->done = taken;
    ++shared->passes;
    shared->failing = failing;
    shared->flushing = false;
    shared->written.notify_all();
    if (stopping) return;
  }
}

}  // namespace

std::string HistoryNoteText(const HistoryNote& note) {
  switch (note.kind) {
    case HistoryNote::MovedAside:
      return "The history store could not be read and was moved aside to " + note.path +
             "; a new one was made.";
    case HistoryNote::Paused:
      return "[CLIENT] History paused: cannot write " + note.path + ": " + note.reason +
             " (the lines wait and are tried again)";
    case HistoryNote::Resumed: return "[CLIENT] History resumed: " + note.path;
    case HistoryNote::MadeAgain:
      return "[CLIENT] History: " + note.path + " was gone; a new store was made";
    case HistoryNote::Dropped:
      return "[CLIENT] History: " + note.reason + " waiting lines were dropped";
    case HistoryNote::Shared:
      return "[CLIENT] History: another client writes " + note.path + " too; both keep their lines";
  }
  return {};
}

HistoryWriter::HistoryWriter(std::string path)
    : path_(std::move(path)), shared_(std::make_shared<Shared>()) {
  thread_ = std::thread(Run, path_, shared_);
}

HistoryWriter::~HistoryWriter() {
  Flush(kStopBudget);
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
  // The thread holds its own share of the state: when it must not be
  // waited for any longer it ends on its own.
  if (thread_.joinable()) thread_.join();
}

std::uint64_t HistoryWriter::Done() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->done;
}

std::uint64_t HistoryWriter::Add(HistoryBatch& lines) {
  bool wake = false;
  std::uint64_t number = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    number = shared_->handedOver += 1;
    shared_->waitingLines += lines.Size();
    shared_->jobs.emplace_back(std::move(lines));
    wake = shared_->waitingLines >= kWakeLines;
    if (shared_->spare.empty()) {
      lines = {};
    } else {
      lines = std::move(shared_->spare.back());
      shared_->spare.pop_back();
    }
  }
  if (wake) shared_->wake.notify_one();
  return number;
}

namespace {

void Push(HistoryWriter::Shared& shared, Job job) {
  {
    const std::lock_guard lock(shared.mutex);
    shared.jobs.push_back(std::move(job));
    ++shared.handedOver;
    shared.flushing = true;
  }
  shared.wake.notify_one();
}

}  // namespace

void HistoryWriter::ClearWindow(std::string network, std::string window) {
  Push(*shared_, ClearWindowJob{std::move(network), std::move(window)});
}

void HistoryWriter::ClearAll() { Push(*shared_, ClearAllJob{}); }

void HistoryWriter::RemoveBefore(std::int64_t timeMs) { Push(*shared_, RemoveBeforeJob{timeMs}); }

bool HistoryWriter::Flush(std::chrono::milliseconds budget) {
  std::unique_lock lock(shared_->mutex);
  const std::uint64_t target = shared_->handedOver;
  if (shared_->done >= target && !shared_->failing) return true;
  // Lines that could not be stored are tried again now.
  const std::uint64_t pass = shared_->passes;
  shared_->flushing = true;
  shared_->wake.notify_one();
  return shared_->written.wait_for(
      lock, budget, [&] { return shared_->done >= target && shared_->passes > pass; });
}

std::vector<HistoryNote> HistoryWriter::TakeNotes() {
  const std::lock_guard lock(shared_->mutex);
  std::vector<HistoryNote> notes;
  notes.swap(shared_->notes);
  return notes;
}

}  // namespace zelko
