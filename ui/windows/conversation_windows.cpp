/*
 * Makes the conversation windows and keeps track of them. A window is built by Make and then
 * handed to Enter, which puts it in the area and appends a guarded pointer to windows_. Live reads
 * that list back and Active asks the area; both leave out windows that have agreed to close but
 * still exist.
 */
#include "ui/windows/conversation_windows.h"

#include <QMdiArea>
#include <algorithm>

#include "ui/windows/irc_window.h"

namespace zelko {

TIrcWindow* TConversationWindows::Make(WindowKind kind, WindowHost& host, ClientContext& context,
                                       std::string_view pendingText) {
  TIrcWindow* window = nullptr;
  switch (kind) {
    case WindowKind::Server: window = new TIrcWindow(host, context, area_.viewport()); break;
    case WindowKind::Channel: window = new TChannelWindow(host, context, area_.viewport()); break;
    case WindowKind::Query: window = new TPrivateWindow(host, context, area_.viewport()); break;
  }
  window->setWindowIcon(IconFor(kind, pendingText));
  window->setObjectName(kind == WindowKind::Server    ? "TIrcWindow"
                        : kind == WindowKind::Channel ? "TChannelWindow"
                                                      : "TPrivateWindow");
  return window;
}

void TConversationWindows::Enter(TIrcWindow& window) {
  // What windows gone since left behind goes first.
  std::erase_if(windows_, [](const QPointer<TIrcWindow>& held) { return held.isNull(); });
  area_.addSubWindow(&window);
  windows_.emplace_back(&window);
}

std::vector<TIrcWindow*> TConversationWindows::Live() const {
  std::vector<TIrcWindow*> live;
  for (const QPointer<TIrcWindow>& window : windows_) {
    // A held pointer turns null by itself when its window is destroyed; a window that has agreed
    // to close may still exist, so both are tested.
    if (window && !window->IsClosed()) live.push_back(window.data());
  }
  return live;
}

TIrcWindow* TConversationWindows::Active() const {
  // The cast gives null for a subwindow of another class, and when there is none.
  auto* window = qobject_cast<TIrcWindow*>(area_.currentSubWindow());
  return window && !window->IsClosed() ? window : nullptr;
}

QIcon TConversationWindows::IconFor(WindowKind kind, std::string_view pendingText) {
  // A DCC Chat window always shows the DCC icon, whatever query window came
  // first: it is a different thing from a conversation through the server.
  if (!pendingText.empty() && pendingText.front() == '+') {
    if (dccIcon_.isNull()) dccIcon_ = QIcon(":/icons/DCCicon");
    return dccIcon_;
  }
  // The first text seen for a kind decides its icon: a channel window made for "#tea" stores
  // Channelicon, and later ones that get this far are given it whatever their text.
  const auto known = kindIcons_.find(kind);
  if (known != kindIcons_.end()) return known->second;
  const char first = pendingText.empty() ? '\0' : pendingText.front();
  const char* name = first == '\0'  ? "Servericon"
                     : first == '#' ? "Channelicon"
                     : first == '+' ? "DCCicon"
                                    : "Privateicon";
  QIcon icon(QString(":/icons/") + name);
  kindIcons_[kind] = icon;
  return icon;
}

}  // namespace zelko
