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
  if (!nicks_.empty() && nicks_.front() == nick) return;  // the usual: one talks on
  const auto here = std::find_if(nicks_.begin(), nicks_.end(),
                                 [&](const std::string& n) { return EqualsIrcCase(n, nick); });
  if (here != nicks_.end()) nicks_.erase(here);
  nicks_.insert(nicks_.begin(), std::string(nick));
  if (nicks_.size() > capacity_) nicks_.pop_back();
}

}  // namespace zelko
