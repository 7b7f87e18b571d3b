#include "core/backlog.h"

#include <string>
#include <vector>

namespace zelko {

void ShowBacklog(CoreContext& context, ConversationView& window, std::string_view name) {
  if (!context.options.history || context.options.backlogLines <= 0) return;
  const std::vector<HistoryLine> lines =
      context.history.Backlog(name, static_cast<int>(context.options.backlogLines), 0);
  if (lines.empty()) return;
  // The window stamps each line with the time of the line being routed.
  const std::optional<ServerTime> routed = context.lineTime;
  for (const HistoryLine& line : lines) {
    context.lineTime = ServerTime(std::chrono::milliseconds(line.timeMs));
    window.AppendOutput(std::string(kEarlierLinePrefix) + line.text);
    window.AppendOutput("\r\n");
  }
  context.lineTime = routed;
  window.AppendOutput(kEarlierMark);
  window.AppendOutput("\r\n");
}

}  // namespace zelko
