#include "core/windows.h"

#include <algorithm>
#include <string>

#include "core/dcc/chat.h"
#include "core/presence.h"
#include "core/session.h"
#include "core/window_history.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::string_view kQuerySessionPrefix = "Query session to ";

// Bytes 1 to 3 in front of a pending text stand for kinds of window that do
// not exist.
bool NamesNoWindowKind(std::string_view pending) {
  return !pending.empty() && pending[0] >= '\x01' && pending[0] <= '\x03';
}

// The entry is made before the window so that the window's set-up can read
// its name; the window goes in as soon as it exists.
ConversationView* CreateEntered(CoreContext& context, std::string_view name, WindowKind kind,
                                std::string_view title) {
  context.windows.Add(name, nullptr);
  ConversationView* window = context.desktop.CreateConversationWindow(kind, title);
  // Found afresh: nothing may rely on the entry's number staying put.
  const std::optional<int> k = context.windows.FindEntryByWindow(nullptr);
  if (k) {
    if (window) {
      context.windows.Entry(*k).window = window;
      // A window made where a gone one was is no continuation of its log.
      context.shownLines.WindowGone(*window);
      window->outputTap = &context.shownLines;
      ShowBacklog(context, *window, name);
    } else {
      context.windows.RemoveEntry(*k);
    }
  }
  return window;
}

void ShowReportAuthorBox(Desktop& desktop) {
  desktop.MessageBox(kReportAuthorText, kReportAuthorCaption, nullptr);
}

// The entry of a window that goes; its log ends its session.
void Forget(CoreContext& context, int k) {
  if (const ConversationView* window = context.windows.Entry(k).window) {
    context.shownLines.WindowGone(*window);
  }
  context.windows.RemoveEntry(k);
}

// Removes the window's entry; a window no entry holds is reported.
void LeaveTable(CoreContext& context, const ConversationView& window) {
  if (const std::optional<int> k = context.windows.FindEntryByWindow(&window)) {
    Forget(context, *k);
  } else {
    ShowReportAuthorBox(context.desktop);
  }
}

bool MayCloseChannelWindow(CoreContext& context, ConversationView& window) {
  const std::optional<int> k = context.windows.FindEntryByWindow(&window);
  if (context.ClosingDown) {
    if (k) Forget(context, *k);
    return true;
  }
  // Without a connection there is nobody to ask: a kept window goes at once.
  if (window.CloseConfirmed || !k || !context.session.connected) {
    // A window no entry holds can never hear the server's confirmation:
    // after the report it closes rather than stay open for good.
    LeaveTable(context, window);
    return true;
  }
  const std::string line = "/part " + context.windows.Entry(*k).name;
  context.TypeLine(window, line);
  return false;
}

// The next window after the server window, titled with PendingWindowText and
// entered under `name`; a query window's name list starts with `partner`.
ConversationView* OpenPending(CoreContext& context, std::string_view name,
                              std::string_view partner) {
  const std::string pending = Cut(context.PendingWindowText, kMaxPendingWindowText);
  if (context.windows.ConversationCount() >= kMaxConversationWindows ||
      NamesNoWindowKind(pending)) {
    return nullptr;
  }
  const WindowKind kind = StartsWith(pending, "#") ? WindowKind::Channel : WindowKind::Query;
  ConversationView* window = CreateEntered(context, name, kind, pending);
  if (window && kind == WindowKind::Query && !partner.empty()) {
    window->AddName(partner);
    if (const std::optional<int> k = context.windows.FindEntryByWindow(window)) {
      ShowPartnerAsKnown(context, *k, partner);
    }
  }
  return window;
}

}  // namespace

ConversationView* OpenConversationWindow(CoreContext& context) {
  if (context.windows.ConversationCount() == 0) {
    ConversationView* server = CreateEntered(context, "", WindowKind::Server, kServerWindowTitle);
    if (server) ConnectWithSettings(context);
    return server;
  }
  const std::string pending = Cut(context.PendingWindowText, kMaxPendingWindowText);
  const std::string lastWord = WordAt(pending, std::min(CountWords(pending), FieldArray::kCount));
  return OpenPending(context, pending, lastWord);
}

ConversationView* OpenChannelWindow(CoreContext& context, std::string_view name) {
  context.PendingWindowText = Cut(name, kMaxPendingWindowText);
  return OpenPending(context, name, name);
}

QueryOpening OpenQueryWindow(CoreContext& context, std::string_view nick, ConversationView* owner) {
  if (context.windows.FindEntryByName(nick, 1)) {
    context.desktop.MessageBox(Concat({"The query session with ", nick, " is already started"}),
                               "Error", owner);
    return QueryOpening{nullptr, true};
  }
  context.PendingWindowText = Cut(Concat({kQuerySessionPrefix, nick}), kMaxPendingWindowText);
  return QueryOpening{OpenPending(context, nick, nick), false};
}

bool MayCloseWindow(CoreContext& context, ConversationView& window) {
  switch (window.Kind()) {
    case WindowKind::Server:
      if (!context.ClosingDown) return false;
      if (const std::optional<int> k = context.windows.FindEntryByWindow(&window)) {
        Forget(context, *k);
      }
      return true;
    case WindowKind::Channel: return MayCloseChannelWindow(context, window);
    case WindowKind::Query: {
      const std::string name = GetName(context.windows, window);
      LeaveTable(context, window);
      if (StartsWith(name, std::string_view(&kDccChatMark, 1))) {
        DccChatWindowClosed(context, std::string_view(name).substr(1));
      }
      return true;
    }
  }
  return true;
}

std::string GetName(const WindowTable& table, const ConversationView& window) {
  if (const std::optional<int> k = table.FindEntryByWindow(&window)) return table.Entry(*k).name;
  const int count = table.ConversationCount();
  return count > 0 ? table.Entry(count).name : std::string();
}

void ShowLine(ConversationView* window, std::string_view text) {
  if (!window) return;
  window->AppendOutput(text);
  window->AppendOutput("\r\n");
  if (window->outputTap) window->outputTap->LineShown(*window, text);
}

int CountWords(std::string_view text) {
  int words = 1;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != ' ' && text[i - 1] == ' ') ++words;
  }
  return words;
}

}  // namespace zelko
