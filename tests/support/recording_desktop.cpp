#include "tests/support/recording_desktop.h"

#include <algorithm>

#include "core/core_context.h"
#include "core/dcc/dcc.h"
#include "core/records/script_text.h"
#include "core/windows.h"
#include "protocol/text.h"

namespace zelko {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The name list's order: ascending, ignoring ASCII case.
bool NameBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(UpperAscii(x)) < static_cast<unsigned char>(UpperAscii(y));
  });
}

std::string_view KindWord(WindowKind kind) {
  switch (kind) {
    case WindowKind::Server: return "server";
    case WindowKind::Channel: return "channel";
    case WindowKind::Query: return "query";
  }
  return "?";
}

// "kind window text", the text left out when empty.
std::string Event(std::string_view kind, std::string_view window, std::string_view text) {
  std::string event = std::string(kind) + " " + std::string(window);
  if (!text.empty()) event += " " + EscapeText(text);
  return event;
}

}  // namespace

// The view.

RecordingView::RecordingView(RecordingDesktop& desktop, WindowKind kind, std::string_view title)
    : desktop_(desktop), kind_(kind), title_(title) {}

bool RecordingView::Stray(std::string_view operation) {
  if (!dead_) return false;
  desktop_.Record("stray " + EscapeWindowName(title_) + " " + std::string(operation));
  return true;
}

void RecordingView::AppendOutput(std::string_view text) {
  if (Stray("AppendOutput")) return;
  partial_ += text;  // as handed to the window: whole
  std::size_t end;
  while ((end = partial_.find("\r\n")) != std::string::npos) {
    lines_.push_back(partial_.substr(0, end));
    partial_.erase(0, end + 2);
    if (desktop_.recordEvents) desktop_.Record(Event("show", desktop_.Label(*this), lines_.back()));
  }
}

void RecordingView::ClearOutput() {
  if (Stray("ClearOutput")) return;
  lines_.clear();
  partial_.clear();
  desktop_.Record("clear " + desktop_.Label(*this));
}

std::size_t RecordingView::PrependEarlier(const std::vector<EarlierText>& lines) {
  if (Stray("PrependEarlier")) return 0;
  std::vector<std::string> texts;
  for (const EarlierText& line : lines) texts.push_back(line.text);
  lines_.insert(lines_.begin(), texts.begin(), texts.end());
  if (desktop_.recordEvents) {
    desktop_.Record("earlier " + desktop_.Label(*this) + " " + std::to_string(lines.size()));
  }
  return lines.size();
}

void RecordingView::ClearNames() {
  if (Stray("ClearNames")) return;
  names_.clear();
  sorted_ = true;
  selected_ = -1;
  desktop_.NamesChanged(*this);
}

void RecordingView::AddName(std::string_view name) {
  if (Stray("AddName")) return;
  names_.emplace_back(name);
  // Sorted when read: a NAMES burst costs one sort, not one shift a name.
  if (sorted_ && names_.size() > 1 && NameBefore(names_.back(), names_[names_.size() - 2])) {
    sorted_ = false;
  }
  desktop_.NamesChanged(*this);
}

void RecordingView::RemoveName(std::string_view name) {
  if (Stray("RemoveName")) return;
  SortNames();
  const auto found = std::find(names_.begin(), names_.end(), name);
  if (found == names_.end()) return;
  const int position = static_cast<int>(found - names_.begin());
  names_.erase(found);
  if (selected_ == position) selected_ = -1;
  if (selected_ > position) --selected_;
  desktop_.NamesChanged(*this);
}

void RecordingView::SetNameLook(std::string_view nick, bool away, std::string_view toolTip) {
  if (Stray("SetNameLook")) return;
  ++looksSet_;
  if (!away && toolTip.empty()) {
    looks_.erase(std::string(nick));
  } else {
    looks_[std::string(nick)] = std::string(away ? "away " : "") + std::string(toolTip);
  }
}

std::string RecordingView::Look(std::string_view nick) const {
  const auto found = looks_.find(nick);
  return found == looks_.end() ? std::string() : found->second;
}

void RecordingView::SortNames() const {
  if (sorted_) return;
  std::stable_sort(names_.begin(), names_.end(), NameBefore);
  sorted_ = true;
}

const std::vector<std::string>& RecordingView::Names() const {
  SortNames();
  return names_;
}

std::string RecordingView::NameAt(int position) const {
  SortNames();
  if (position < 0 || position >= NameCount()) return {};
  return names_[static_cast<std::size_t>(position)];
}

std::string RecordingView::SelectedName() const {
  return selected_ < 0 ? std::string() : Cut(NameAt(selected_), kMaxSetting);
}

void RecordingView::SetTitle(std::string_view title) {
  if (Stray("SetTitle")) return;
  title_ = title;
  desktop_.Record(Event("title", desktop_.Label(*this), title));
}

void RecordingView::ShowTyping(std::string_view text) {
  if (Stray("ShowTyping") || typing_ == text) return;
  typing_ = text;
  desktop_.Record(Event("typing", desktop_.Label(*this), text));
}

void RecordingView::Close() {
  if (Stray("Close")) return;
  desktop_.FlushNames();
  const std::string label = desktop_.Label(*this);
  if (MayCloseWindow(desktop_.Context(), *this)) desktop_.Destroy(*this, label);
}

// The desktop.

RecordingDesktop::RecordingDesktop() = default;

void RecordingDesktop::Attach(CoreContext& context) {
  context_ = &context;
  context.frameActions = this;
}
RecordingDesktop::~RecordingDesktop() = default;

ConversationView* RecordingDesktop::CreateConversationWindow(WindowKind kind,
                                                             std::string_view title) {
  if (refuseWindows) return nullptr;
  Record(Event("open", KindWord(kind), title));
  live_.push_back(std::make_unique<RecordingView>(*this, kind, title));
  return live_.back().get();
}

void RecordingDesktop::SetFrameTitle(std::string_view title) {
  frameTitle = title;
  Record("frame-title " + EscapeText(title));
}

std::string EnableEvent(CommandId command, bool on) {
  return "enable " + std::string(CommandName(command)) + (on ? " on" : " off");
}

void RecordingDesktop::SetCommandEnabled(CommandId command, bool on) {
  enabled[command] = on;
  Record(EnableEvent(command, on));
}

void RecordingDesktop::MessageBox(std::string_view text, std::string_view caption,
                                  ConversationView*) {
  boxes.push_back(std::string(caption) + ": " + std::string(text));
  Record("box " + EscapeText(boxes.back()));
  if (whileBoxOpen) whileBoxOpen();
}

std::optional<std::string> RecordingDesktop::Prompt(std::string_view resource,
                                                    std::string_view initialText,
                                                    ConversationView*) {
  Record(Event("prompt", EscapeWindowName(resource), initialText));
  if (promptAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(promptAnswers.front());
  promptAnswers.pop_front();
  if (answer) *answer = Cut(*answer, kMaxEditField);
  return answer;
}

bool RecordingDesktop::Ask(std::string_view text, std::string_view caption, std::string_view accept,
                           std::string_view decline) {
  bool accepted = false;
  if (!askAnswers.empty()) {
    accepted = askAnswers.front();
    askAnswers.pop_front();
  }
  Record(Event("ask", EscapeText(caption) + ":", text) + " -> " +
         EscapeText(accepted ? accept : decline));
  if (whileBoxOpen) whileBoxOpen();
  return accepted;
}

std::optional<std::string> RecordingDesktop::ChooseFile(std::string_view caption) {
  std::optional<std::string> answer;
  if (!fileAnswers.empty()) {
    answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
  }
  Record(Event("file", EscapeText(caption) + ":", answer ? *answer : "cancel"));
  return answer;
}

DccTransfersView* RecordingDesktop::TransfersWindow(bool open) {
  if (!transfers && open) {
    transfers = std::make_unique<RecordingTransfers>(*this);
    Record("open transfers");
  }
  return transfers.get();
}

ChannelListView* RecordingDesktop::ChannelListWindow(bool open) {
  if (!channelList && open) {
    channelList = std::make_unique<RecordingChannelList>(*this);
    Record("open channel-list");
  }
  return channelList.get();
}

void RecordingChannelList::StartListing(std::string_view network) {
  desktop_.Record("channel-list start " + EscapeText(network));
}

void RecordingChannelList::AddChannel(std::string_view name, int members, std::string_view topic) {
  desktop_.Record("channel-list " + EscapeText(name) + " " + std::to_string(members) + ": " +
                  EscapeText(topic));
}

void RecordingChannelList::EndListing() { desktop_.Record("channel-list end"); }

// Only a change of a row's state is an event: the figures move many times a second.
void RecordingTransfers::ShowTransfer(const DccTransferRow& row) {
  const auto known = rows.find(row.id);
  if (known == rows.end() || known->second.state != row.state) {
    desktop_.Record("transfer " + std::to_string(row.id) + " " + EscapeText(row.direction) + " " +
                    EscapeText(row.file) + " " + EscapeText(row.nick) + ": " +
                    EscapeText(row.state));
  }
  rows[row.id] = row;
}

void RecordingTransfers::Cancel(int id) { CancelDccTransfer(desktop_.Context(), id); }

void RecordingDesktop::EndProgram(int code) {
  exitCode = code;
  Record("end " + std::to_string(code));
}

void RecordingDesktop::ShowServerOptions(ConversationView*) { Record("dialog SERVERDLG"); }

void RecordingDesktop::ShowPersonalData(ConversationView*) { Record("dialog PERSONALDLG"); }

void RecordingDesktop::ShowAbout() { Record("dialog ABOUTDLG"); }
void RecordingDesktop::ShowUserGuide() { Record("user's guide"); }

void RecordingDesktop::Arrange(Arrangement how) {
  switch (how) {
    case Arrangement::Tile: Record("arrange tile"); return;
    case Arrangement::Cascade: Record("arrange cascade"); return;
    case Arrangement::Icons: Record("arrange icons"); return;
  }
}

void RecordingDesktop::ActivateListedWindow(int position) {
  Record("activate " + std::to_string(position + 1));
}

void RecordingDesktop::BringForward(ConversationView& window) {
  if (auto* view = dynamic_cast<RecordingView*>(&window)) Record("forward " + Label(*view));
}

void RecordingDesktop::ShowWindowList() { Record("window-list"); }

void RecordingDesktop::ToggleRecording() { Record("dialog RECORDSESSION"); }
void RecordingDesktop::ShowNetworks() { Record("dialog NETWORKSDLG"); }
void RecordingDesktop::ToggleWindowTree() { Record("window tree"); }

void RecordingDesktop::ShowHistorySearch() { Record("dialog HISTORYSEARCH"); }

void RecordingDesktop::ShowOptions(ConversationView*) { Record("dialog OPTIONSDLG"); }

void RecordingDesktop::Exit() {
  exitChosen = true;
  Record("exit");
}

const std::vector<std::string>& RecordingDesktop::Events() {
  FlushNames();
  return events_;
}

void RecordingDesktop::ClearEvents() {
  FlushNames();
  events_.clear();
}

void RecordingDesktop::Record(std::string event) {
  FlushNames();
  if (recordEvents) events_.push_back(std::move(event));
}

void RecordingDesktop::NamesChanged(RecordingView& view) {
  if (std::find(namesChanged_.begin(), namesChanged_.end(), &view) == namesChanged_.end()) {
    namesChanged_.push_back(&view);
  }
}

// One names event for each list changed since the last event.
void RecordingDesktop::FlushNames() {
  if (namesChanged_.empty()) return;
  std::vector<RecordingView*> changed;
  changed.swap(namesChanged_);
  if (!recordEvents) return;
  for (RecordingView* view : changed) {
    std::string list;
    for (const std::string& name : view->Names()) {
      if (!list.empty()) list += '|';
      list += EscapeBytes(name, "|");
    }
    std::string event = "names " + Label(*view);
    if (!view->Names().empty()) event += " " + FinalSpaceEscaped(list);
    events_.push_back(std::move(event));
  }
}

void RecordingDesktop::Destroy(RecordingView& view, const std::string& label) {
  Record("close " + label);
  view.dead_ = true;
  std::erase(namesChanged_, &view);
  const auto it =
      std::find_if(live_.begin(), live_.end(), [&](const auto& v) { return v.get() == &view; });
  if (it == live_.end()) return;
  graveyard_.push_back(std::move(*it));
  live_.erase(it);
}

RecordingView* RecordingDesktop::ServerWindow() const {
  if (!context_ || context_->windows.ConversationCount() == 0) return nullptr;
  for (const auto& view : live_) {
    if (view.get() == context_->windows.Entry(1).window) return view.get();
  }
  return nullptr;
}

RecordingView* RecordingDesktop::Window(std::string_view name) const {
  if (!context_) return nullptr;
  const std::optional<int> k = context_->windows.FindEntryByName(name, 2);
  if (!k) return nullptr;
  for (const auto& view : live_) {
    if (view.get() == context_->windows.Entry(*k).window) return view.get();
  }
  return nullptr;
}

std::string RecordingDesktop::Label(const RecordingView& view) const {
  if (view.Kind() == WindowKind::Server) return "*";
  if (!context_) return EscapeWindowName(view.Title());
  const WindowTable& table = context_->windows;
  if (const std::optional<int> k = table.FindEntryByWindow(&view)) {
    return EscapeWindowName(table.Entry(*k).name);
  }
  // Being opened: the entry being filled for it is the newest.
  return EscapeWindowName(GetName(context_->windows, view));
}

}  // namespace zelko
