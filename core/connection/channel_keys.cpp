#include "core/connection/channel_keys.h"

#include "protocol/text.h"

namespace zelko {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

}  // namespace

void ChannelKeys::Sent(std::string_view line, CaseMapping mapping) {
  if (line.size() < 5 || !EqualsIgnoreCase(line.substr(0, 5), "JOIN ")) return;
  const IrcLine irc = ParseIrcLine(line);
  if (!EqualsIgnoreCase(irc.command, "JOIN") || irc.paramCount < 2) return;
  const std::vector<std::string_view> channels = Split(irc.Param(0), ',');
  const std::vector<std::string_view> keys = Split(irc.Param(1), ',');
  for (std::size_t i = 0; i < channels.size() && i < keys.size(); ++i) {
    if (!keys[i].empty()) keys_[FoldName(channels[i], mapping)] = std::string(keys[i]);
  }
}

void ChannelKeys::ApplyModes(std::string_view channel, const IrcLine& line, int first,
                             const ServerFeatures& features) {
  for (const ModeChange& change : ReadModeChanges(line, first, features)) {
    if (change.mode != 'k') continue;
    const std::string folded = FoldName(channel, features.caseMapping);
    if (change.adding && !change.parameter.empty() && change.parameter != "*") {
      keys_[folded] = std::string(change.parameter);
    } else if (!change.adding) {
      keys_.erase(folded);
    }
  }
}

void ChannelKeys::Received(const IrcLine& line, const ServerFeatures& features) {
  if (line.command == "324" && line.paramCount >= 3) {
    ApplyModes(line.Param(1), line, 2, features);
  } else if (EqualsIgnoreCase(line.command, "MODE") && line.paramCount >= 2 &&
             !line.Param(0).empty() &&
             std::string_view("#&+!").find(line.Param(0)[0]) != std::string_view::npos) {
    ApplyModes(line.Param(0), line, 1, features);
  }
}

std::optional<std::string> ChannelKeys::KeyOf(std::string_view channel, CaseMapping mapping) const {
  const auto found = keys_.find(FoldName(channel, mapping));
  if (found == keys_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> JoinLines(const std::vector<ChannelToJoin>& channels,
                                   std::size_t maxBytes) {
  std::vector<const ChannelToJoin*> ordered;
  for (const ChannelToJoin& c : channels) {
    if (!c.key.empty()) ordered.push_back(&c);
  }
  for (const ChannelToJoin& c : channels) {
    if (c.key.empty()) ordered.push_back(&c);
  }
  std::vector<std::string> lines;
  std::string names, keys;
  const auto line = [&] { return "JOIN " + names + (keys.empty() ? "" : " " + keys); };
  for (const ChannelToJoin* c : ordered) {
    std::string moreNames = names.empty() ? c->name : names + "," + c->name;
    std::string moreKeys = c->key.empty() ? keys : (keys.empty() ? c->key : keys + "," + c->key);
    const std::size_t length = 5 + moreNames.size() + (moreKeys.empty() ? 0 : 1 + moreKeys.size());
    if (!names.empty() && length > maxBytes) {
      lines.push_back(line());
      moreNames = c->name;
      moreKeys = c->key;
    }
    names = std::move(moreNames);
    keys = std::move(moreKeys);
  }
  if (!names.empty()) lines.push_back(line());
  return lines;
}

}  // namespace zelko
