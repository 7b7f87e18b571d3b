#include "core/window_history.h"

#include <string>
#include <vector>

#include "core/windows.h"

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

void ClearWindowHistory(CoreContext& context, const ConversationView& window) {
  const std::string name = GetName(context.windows, window);
  const std::string shown = name.empty() ? std::string(kServerWindowTitle) : name;
  if (!context.desktop.Ask(
          "Remove every line of " + shown + " from the history? This cannot be undone.",
          kClearHistoryCaption, "&Clear", "Cancel")) {
    return;
  }
  context.history.ClearWindow(name);
  // The box may have outlived the window: it is found again by its name.
  if (const std::optional<int> k = context.windows.FindEntryByName(name, 1)) {
    ShowLine(context.windows.Entry(*k).window, "[CLIENT] The history of " + shown + " was cleared");
  }
}

void ClearAllHistory(CoreContext& context) {
  if (!context.desktop.Ask(
          "Remove every line of every window from the history? This cannot be undone.",
          kClearHistoryCaption, "&Clear", "Cancel")) {
    return;
  }
  context.history.ClearAll();
  ShowLine(context.windows.ServerWindow(), "[CLIENT] The history was cleared");
}

}  // namespace zelko
