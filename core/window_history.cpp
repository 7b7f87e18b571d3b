#include "core/window_history.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/windows.h"

namespace zelko {

namespace {

// Lines from the store appended as earlier text, each stamped with the time
// it was said (the window stamps a line with the time of the line routed),
// and a mark under them.
void ShowEarlier(CoreContext& context, ConversationView& window,
                 const std::vector<HistoryLine>& lines, std::string_view mark) {
  const std::optional<ServerTime> routed = context.lineTime;
  for (const HistoryLine& line : lines) {
    context.lineTime = ServerTime(std::chrono::milliseconds(line.timeMs));
    window.AppendOutput(std::string(kEarlierLinePrefix) + line.text);
    window.AppendOutput("\r\n");
  }
  context.lineTime = routed;
  window.AppendOutput(mark);
  window.AppendOutput("\r\n");
}

}  // namespace

void ShowBacklog(CoreContext& context, ConversationView& window, std::string_view name) {
  if (!context.options.history || context.options.backlogLines <= 0) return;
  const std::vector<HistoryLine> lines =
      context.history.Backlog(name, static_cast<int>(context.options.backlogLines), 0);
  if (lines.empty()) return;
  ShowEarlier(context, window, lines, kEarlierMark);
  context.history.NoteEarliestShown(window, lines.front().id);
  // The server's history of the window starts after them and never shows
  // them again.
  if (const std::optional<int> k = context.windows.FindEntryByWindow(&window)) {
    SeenLines& seen = context.windows.Entry(*k).seen;
    for (const HistoryLine& line : lines) {
      LineTags tags;
      tags.msgid = line.msgid;
      if (line.serverTime) tags.time = ServerTime(std::chrono::milliseconds(line.timeMs));
      seen.Note(tags, line.text);
    }
  }
}

namespace {

// Lines put above a window's text; the first one taken is noted for the
// page above it.
void PrependEarlier(CoreContext& context, ConversationView& window,
                    const std::vector<HistoryLine>& lines, bool marked) {
  std::vector<ConversationView::EarlierText> earlier;
  earlier.reserve(lines.size() + 1);
  for (const HistoryLine& line : lines) {
    earlier.push_back({std::string(kEarlierLinePrefix) + line.text, line.timeMs});
  }
  if (marked) earlier.push_back({std::string(kEarlierMark), lines.back().timeMs});
  const std::size_t taken = std::min(window.PrependEarlier(earlier), lines.size());
  if (taken > 0) context.history.NoteEarliestShown(window, lines[lines.size() - taken].id);
}

}  // namespace

void ShowOlderLines(CoreContext& context, ConversationView& window) {
  const std::int64_t before = context.history.EarliestShown(window);
  if (before == 0 || context.options.backlogLines <= 0) return;
  const std::vector<HistoryLine> lines = context.history.Backlog(
      GetName(context.windows, window), static_cast<int>(context.options.backlogLines), before);
  if (!lines.empty()) PrependEarlier(context, window, lines, false);
}

void ShowServerBacklog(CoreContext& context) {
  ConversationView* server = context.windows.ServerWindow();
  if (!server || context.history.ServerBacklogShown() || context.log.Network().empty()) return;
  context.history.NoteServerBacklogShown();
  if (!context.options.history || context.options.backlogLines <= 0) return;
  // Only what earlier runs stored: this run's lines are in the window.
  const std::vector<HistoryLine> lines = context.history.Backlog(
      "", static_cast<int>(context.options.backlogLines), context.history.FirstIdOfThisRun());
  if (!lines.empty()) PrependEarlier(context, *server, lines, true);
}

ConversationView* ShowFoundLine(CoreContext& context, const HistoryLine& found) {
  if (found.network != context.log.Network()) return nullptr;
  ConversationView* window = nullptr;
  if (found.window.empty()) {
    window = context.windows.ServerWindow();
  } else if (const std::optional<int> k = context.windows.FindEntryByName(found.window, 2)) {
    window = context.windows.Entry(*k).window;
  } else if (found.window.find_first_of("#&+!") != 0 && context.session.connected) {
    window = OpenQueryWindow(context, found.window, nullptr).window;
  }
  if (!window) return nullptr;
  ShowEarlier(context, *window, context.history.Around(found.id, kLinesAroundFound), kFoundMark);
  return window;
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
