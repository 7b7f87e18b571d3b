// Tab in the input line: the word before the cursor completed from the
// channel's nicks (those who spoke last first), from channel names after
// '#', or from the client's command words after a '/' that starts the line.
// Tab again right after a completion gives the next candidate, round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelko {

struct CompletionSources {
  std::vector<std::string> nicks;  // in the order they are offered
  std::vector<std::string> channels;
  std::vector<std::string> commands;  // without the '/'
};

struct Completed {
  std::string line;
  std::size_t cursor = 0;  // bytes
  bool operator==(const Completed&) const = default;
};

class TabCompleter {
 public:
  // One Tab with the cursor at byte `cursor` of `line` (UTF-8). Nothing when
  // no candidate starts with the word (the line stays as it is).
  std::optional<Completed> Complete(std::string_view line, std::size_t cursor,
                                    const CompletionSources& sources);
  // Forgets the cycle (any key but Tab).
  void Reset() { cycle_.reset(); }

 private:
  struct Cycle {
    std::size_t wordBegin = 0;
    std::vector<std::string> candidates;  // each with what follows it
    std::size_t next = 0;
    std::string rest;  // the text after the cursor when the cycle began
    Completed shown;   // what the last Tab made
  };
  Completed Apply(Cycle& cycle, std::string_view head);

  std::optional<Cycle> cycle_;
};

// The nicks of a channel's name list as completion offers them: those who
// spoke most recently first (most recent first), then the others in list
// order; status marks ("@", "+" ...) dropped, the user's own nick left out.
std::vector<std::string> CompletionNicks(std::span<const std::string> nameList,
                                         std::span<const std::string> recentSpeakers,
                                         std::string_view ownNick);

// A name-list entry without its status marks and spaces.
std::string_view NickOfListEntry(std::string_view entry);

// Nicks who spoke in a channel, most recent first, at most `capacity`. A
// line costs the same however many have spoken: each nick keeps the number
// of the line it last spoke in, and the order is made only when asked for.
class RecentSpeakers {
 public:
  explicit RecentSpeakers(std::size_t capacity = 200) : capacity_(capacity) {}
  RecentSpeakers(const RecentSpeakers&) = delete;  // it points into its own table
  RecentSpeakers& operator=(const RecentSpeakers&) = delete;
  void Spoke(std::string_view nick);
  std::vector<std::string> Nicks() const;

 private:
  struct Spoken {
    std::string nick;        // as last written
    std::uint64_t line = 0;  // the number of the line it last spoke in
  };
  // Keeps the `capacity_` most recent: done once the table holds
  // kForgetAfter times as many, so each line pays a small fixed share of it.
  static constexpr std::size_t kForgetAfter = 4;
  void Forget();

  std::size_t capacity_;
  std::uint64_t lines_ = 0;
  Spoken* last_ = nullptr;                          // the speaker of the last line
  std::unordered_map<std::string, Spoken> spoken_;  // by the folded nick
};

}  // namespace zelko
