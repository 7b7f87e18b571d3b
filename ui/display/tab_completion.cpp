#include "ui/display/tab_completion.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "protocol/server_features.h"
#include "ui/display/irc_case.h"

namespace zelko {

namespace {

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

void AddMatches(std::vector<std::string>& out, std::span<const std::string> from,
                std::string_view prefix, std::string_view before, std::string_view after) {
  std::unordered_set<std::string> seen;
  for (const std::string& name : from) {
    if (name.empty() || !StartsWithIrcCase(name, prefix)) continue;
    if (!seen.insert(FoldName(name, CaseMapping::Rfc1459)).second) continue;
    out.push_back(std::string(before) + name + std::string(after));
  }
}

}  // namespace

Completed TabCompleter::Apply(Cycle& cycle, std::string_view head) {
  const std::string& candidate = cycle.candidates[cycle.next];
  cycle.next = (cycle.next + 1) % cycle.candidates.size();
  Completed done;
  done.line = std::string(head.substr(0, cycle.wordBegin)) + candidate;
  done.cursor = done.line.size();
  done.line += cycle.rest;
  cycle.shown = done;
  return done;
}

std::optional<Completed> TabCompleter::Complete(std::string_view line, std::size_t cursor,
                                                const CompletionSources& sources) {
  cursor = std::min(cursor, line.size());
  if (cycle_ && cycle_->shown.line == line && cycle_->shown.cursor == cursor) {
    return Apply(*cycle_, line);
  }
  cycle_.reset();
  const std::string_view head = line.substr(0, cursor);
  const std::size_t space = head.find_last_of(' ');
  const std::size_t wordBegin = space == std::string_view::npos ? 0 : space + 1;
  const std::string_view word = head.substr(wordBegin);
  if (word.empty()) return std::nullopt;
  Cycle cycle;
  cycle.wordBegin = wordBegin;
  cycle.rest = std::string(line.substr(cursor));
  if (wordBegin == 0 && word.front() == '/') {
    if (word.size() == 1) return std::nullopt;
    std::vector<std::string> lower;
    for (const std::string& command : sources.commands) lower.push_back(LowerAscii(command));
    AddMatches(cycle.candidates, lower, word.substr(1), "/", " ");
  } else if (word.front() == '#') {
    AddMatches(cycle.candidates, sources.channels, word, "", " ");
  } else {
    AddMatches(cycle.candidates, sources.nicks, word, "", wordBegin == 0 ? ": " : " ");
  }
  if (cycle.candidates.empty()) return std::nullopt;
  cycle_ = std::move(cycle);
  return Apply(*cycle_, line);
}

std::string_view NickOfListEntry(std::string_view entry) {
  const std::size_t last = entry.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  entry = entry.substr(0, last + 1);
  const std::size_t first = entry.find_first_not_of(" @+%~&!");
  return first == std::string_view::npos ? std::string_view() : entry.substr(first);
}

std::vector<std::string> CompletionNicks(std::span<const std::string> nameList,
                                         std::span<const std::string> recentSpeakers,
                                         std::string_view ownNick) {
  std::unordered_map<std::string, std::size_t> rank;  // folded nick -> place among speakers
  for (std::size_t k = 0; k < recentSpeakers.size(); ++k) {
    rank.emplace(FoldName(recentSpeakers[k], CaseMapping::Rfc1459), k);
  }
  std::vector<std::optional<std::string>> spoke(recentSpeakers.size());
  std::vector<std::string> others;
  std::unordered_set<std::string> seen;
  for (const std::string& entry : nameList) {
    const std::string_view nick = NickOfListEntry(entry);
    if (nick.empty() || EqualsIrcCase(nick, ownNick)) continue;
    std::string folded = FoldName(nick, CaseMapping::Rfc1459);
    if (!seen.insert(folded).second) continue;
    const auto place = rank.find(folded);
    if (place != rank.end()) {
      spoke[place->second] = std::string(nick);
    } else {
      others.emplace_back(nick);
    }
  }
  std::vector<std::string> ordered;
  ordered.reserve(seen.size());
  for (std::optional<std::string>& nick : spoke) {
    if (nick) ordered.push_back(std::move(*nick));
  }
  for (std::string& nick : others) ordered.push_back(std::move(nick));
  return ordered;
}

void RecentSpeakers::Spoke(std::string_view nick) {
  if (nick.empty()) return;
  if (last_ && last_->nick == nick) {  // the usual: one talks on
    last_->line = ++lines_;
    return;
  }
  Spoken& spoken = spoken_[FoldName(nick, CaseMapping::Rfc1459)];
  if (spoken.nick != nick) spoken.nick = nick;  // as last written
  spoken.line = ++lines_;
  last_ = &spoken;
  if (spoken_.size() > kForgetAfter * capacity_) Forget();
}

void RecentSpeakers::Forget() {
  using Entry = std::unordered_map<std::string, Spoken>::iterator;
  std::vector<Entry> entries;
  entries.reserve(spoken_.size());
  for (auto it = spoken_.begin(); it != spoken_.end(); ++it) entries.push_back(it);
  const auto keep = entries.begin() + static_cast<std::ptrdiff_t>(capacity_);
  std::nth_element(entries.begin(), keep, entries.end(),
                   [](Entry a, Entry b) { return a->second.line > b->second.line; });
  for (auto it = keep; it != entries.end(); ++it) {
    if (&(*it)->second == last_) last_ = nullptr;
    spoken_.erase(*it);
  }
}

std::vector<std::string> RecentSpeakers::Nicks() const {
  std::vector<const Spoken*> ordered;
  ordered.reserve(spoken_.size());
  for (const auto& entry : spoken_) ordered.push_back(&entry.second);
  std::sort(ordered.begin(), ordered.end(),
            [](const Spoken* a, const Spoken* b) { return a->line > b->line; });
  if (ordered.size() > capacity_) ordered.resize(capacity_);
  std::vector<std::string> nicks;
  nicks.reserve(ordered.size());
  for (const Spoken* spoken : ordered) nicks.push_back(spoken->nick);
  return nicks;
}

}  // namespace zelko
