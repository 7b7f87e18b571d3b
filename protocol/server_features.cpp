#include "protocol/server_features.h"

#include <algorithm>
#include <charconv>

#include "protocol/text.h"

namespace zelko {

namespace {

// A count the server tells; 0 for anything that is no count.
int Count(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size() && n > 0 ? n : 0;
}

// "*,-typing" allows it, "*" or "typing" denies it.
bool DeniesTyping(std::string_view list) {
  bool denied = false;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view tag = list.substr(start, end - start);
    if (tag == "*" || tag == "typing" || tag == "draft/typing") denied = true;
    if (tag == "-typing") return false;
    start = end + 1;
  }
  return denied;
}

CaseMapping MappingNamed(std::string_view value) {
  if (value == "ascii") return CaseMapping::Ascii;
  if (value == "strict-rfc1459") return CaseMapping::StrictRfc1459;
  return CaseMapping::Rfc1459;  // also for mappings this client does not know
}

// CHANMODES=beI,k,l,imnpst: the first three groups; the rest never take one.
void ReadChannelModes(std::string_view value, ServerFeatures& features) {
  std::string* groups[] = {&features.listModes, &features.alwaysParameterModes,
                           &features.setParameterModes};
  for (std::string* group : groups) {
    const std::size_t comma = value.find(',');
    *group = std::string(value.substr(0, comma));
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
  }
}

// PREFIX=(qaohv)~&@%+
void ReadPrefix(std::string_view value, ServerFeatures& features) {
  if (!value.starts_with('(')) return;
  const std::size_t close = value.find(')');
  if (close == std::string_view::npos) return;
  const std::string_view modes = value.substr(1, close - 1);
  const std::string_view marks = value.substr(close + 1);
  features.prefixModes = std::string(modes);
  // Marks that do not pair with the modes tell nothing of who holds which.
  features.prefixMarks = modes.size() == marks.size() ? std::string(marks) : std::string();
}

}  // namespace

bool ModeTakesParameter(const ServerFeatures& f, char mode, bool adding) {
  const auto in = [mode](const std::string& group) {
    return group.find(mode) != std::string::npos;
  };
  if (in(f.listModes) || in(f.alwaysParameterModes) || in(f.prefixModes)) return true;
  return adding && in(f.setParameterModes);
}

std::vector<ModeChange> ReadModeChanges(const std::vector<std::string_view>& parts,
                                        const ServerFeatures& features) {
  std::vector<ModeChange> changes;
  if (parts.empty()) return changes;
  std::size_t next = 1;  // the part the next mode that takes a parameter uses
  bool adding = true;
  for (char mode : parts[0]) {
    if (mode == '+' || mode == '-') {
      adding = mode == '+';
      continue;
    }
    const bool takes = ModeTakesParameter(features, mode, adding);
    const std::string_view parameter = takes && next < parts.size() ? parts[next] : "";
    if (takes) ++next;
    changes.push_back({mode, adding, parameter});
  }
  return changes;
}

std::vector<ModeChange> ReadModeChanges(const IrcLine& line, int first,
                                        const ServerFeatures& features) {
  std::vector<std::string_view> parts;
  for (int i = first; i < line.paramCount; ++i) parts.push_back(line.Param(i));
  if (parts.empty()) parts.emplace_back();
  return ReadModeChanges(parts, features);
}

void ReadServerFeatures(const IrcLine& line, ServerFeatures& features) {
  if (line.command != "005") return;
  // Parameter 0 is the nick; the last one is usually the "are supported"
  // text, which is no token since tokens hold no space.
  for (int i = 1; i < line.paramCount; ++i) {
    const std::string_view token = line.Param(i);
    if (token.find(' ') != std::string_view::npos) continue;
    if (token.starts_with("NETWORK=")) {
      features.network = std::string(CutWholeCharacters(token.substr(8), kMaxNetworkName));
    } else if (token == "-NETWORK") {
      features.network.clear();
    } else if (token.starts_with("CASEMAPPING=")) {
      features.caseMapping = MappingNamed(token.substr(12));
    } else if (token == "-CASEMAPPING") {
      features.caseMapping = CaseMapping::Rfc1459;
    } else if (token.starts_with("CHANMODES=")) {
      ReadChannelModes(token.substr(10), features);
    } else if (token.starts_with("PREFIX=")) {
      ReadPrefix(token.substr(7), features);
    } else if (token.starts_with("ELIST=")) {
      features.listFilters = std::string(CutView(token.substr(6), 16));
    } else if (token == "-ELIST") {
      features.listFilters.clear();
    } else if (token == "MONITOR" || token.starts_with("MONITOR=")) {
      features.monitor = true;
      features.monitorLimit = Count(token.substr(std::min<std::size_t>(token.size(), 8)));
    } else if (token == "-MONITOR") {
      features.monitor = false;
      features.monitorLimit = 0;
    } else if (token.starts_with("CHATHISTORY=")) {
      features.historyLimit = Count(token.substr(12));
    } else if (token.starts_with("CLIENTTAGDENY=")) {
      features.typingDenied = DeniesTyping(token.substr(14));
    } else if (token == "-CLIENTTAGDENY") {
      features.typingDenied = false;
    } else if (token == "WHOX" || token == "-WHOX") {
      features.whox = token == "WHOX";
    }
  }
}

std::string FoldName(std::string_view name, CaseMapping mapping) {
  std::string folded(name);
  for (char& c : folded) c = FoldCase(c, mapping);
  return folded;
}

}  // namespace zelko
