// The recording window layer: a Desktop and its conversation views that keep
// what a real window would show and record every call as one event line, in
// the replay tool's output format (texts escaped):
//
//   open server|channel|query TITLE    a window was created
//   show WINDOW TEXT                   an output line, when its "\r\n" arrived
//   clear WINDOW                       the output pane was emptied
//   names WINDOW A|B|C                 a name list after a burst of changes,
//                                      in list order
//   title WINDOW TEXT                  frame-title TEXT
//   close NAME                         a window agreed to close and went
//   box CAPTION: TEXT                  a message box
//   enable COMMAND on|off              a command (its registry name) enabled
//                                      or grayed
//   prompt RESOURCE TEXT               a prompt dialog (answered from a queue)
//   dialog RESOURCE                    a frame dialog opened (SERVERDLG,
//                                      PERSONALDLG, ABOUTDLG); it is cancelled
//   arrange tile|cascade|icons         the windows were arranged
//   activate N                         window-list item N (1 to 9) was chosen
//   window-list                        the complete window list opened; cancelled
//   exit                               the user chose Exit
//   end CODE                           the program was ended
//   stray TITLE OPERATION              a call on a window that was destroyed
//
// WINDOW is `*` for the server window, otherwise the window's entry name.
// Closes go through the real core.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame_actions.h"
#include "core/records/script_text.h"
#include "core/view.h"

namespace zelko {

struct CoreContext;
class RecordingDesktop;

// The event of a command enabled or grayed: "enable join channel on".
std::string EnableEvent(CommandId command, bool on);

class RecordingView final : public ConversationView {
 public:
  RecordingView(RecordingDesktop& desktop, WindowKind kind, std::string_view title);

  WindowKind Kind() const override { return kind_; }
  void AppendOutput(std::string_view text) override;
  void ClearOutput() override;
  std::size_t PrependEarlier(const std::vector<EarlierText>& lines) override;
  void ClearNames() override;
  void AddName(std::string_view name) override;
  void RemoveName(std::string_view name) override;
  int NameCount() const override { return static_cast<int>(names_.size()); }
  std::string NameAt(int position) const override;
  int SelectedIndex() const override { return selected_; }
  std::string SelectedName() const override;
  void SetTitle(std::string_view title) override;
  void ShowTyping(std::string_view text) override;
  void Close() override;
  void SetNameLook(std::string_view nick, bool away, std::string_view toolTip) override;

  // What the window shows.
  const std::string& Title() const { return title_; }
  const std::string& Typing() const { return typing_; }
  const std::vector<std::string>& Lines() const { return lines_; }  // complete lines
  const std::string& PartialLine() const { return partial_; }       // text not yet ended
  const std::vector<std::string>& Names() const;                    // in list order
  void Select(int position) { selected_ = position; }
  // A member's look as last set: "" plain, else "away " when greyed and the tip.
  std::string Look(std::string_view nick) const;
  int LooksSet() const { return looksSet_; }  // SetNameLook calls so far
  // Destroyed: kept only so that a stray pointer does not crash a test.
  bool Dead() const { return dead_; }

 private:
  friend class RecordingDesktop;
  bool Stray(std::string_view operation);
  void SortNames() const;

  RecordingDesktop& desktop_;
  WindowKind kind_;
  std::string title_;
  std::string typing_;
  std::vector<std::string> lines_;
  std::string partial_;
  mutable std::vector<std::string> names_;
  mutable bool sorted_ = true;
  std::map<std::string, std::string, std::less<>> looks_;
  int looksSet_ = 0;
  int selected_ = -1;
  bool dead_ = false;
};

// The DCC transfers window: the rows as the logic last gave them.
class RecordingTransfers final : public DccTransfersView {
 public:
  explicit RecordingTransfers(RecordingDesktop& desktop) : desktop_(desktop) {}
  void ShowTransfer(const DccTransferRow& row) override;
  // The user presses a row's Cancel button.
  void Cancel(int id);
  std::map<int, DccTransferRow> rows;

 private:
  RecordingDesktop& desktop_;
};

// The channel list window: each call an event ("channel-list start NET",
// "channel-list #a 5: topic", "channel-list end").
class RecordingChannelList final : public ChannelListView {
 public:
  explicit RecordingChannelList(RecordingDesktop& desktop) : desktop_(desktop) {}
  void StartListing(std::string_view network) override;
  void AddChannel(std::string_view name, int members, std::string_view topic) override;
  void EndListing() override;

 private:
  RecordingDesktop& desktop_;
};

class RecordingDesktop final : public Desktop, public FrameActions {
 public:
  RecordingDesktop();
  ~RecordingDesktop() override;

  // The context whose core the windows use; before any window.
  void Attach(CoreContext& context);
  CoreContext& Context() const { return *context_; }

  ConversationView* CreateConversationWindow(WindowKind kind, std::string_view title) override;
  void SetFrameTitle(std::string_view title) override;
  void SetCommandEnabled(CommandId command, bool on) override;
  void MessageBox(std::string_view text, std::string_view caption,
                  ConversationView* owner) override;
  std::optional<std::string> Prompt(std::string_view resource, std::string_view initialText,
                                    ConversationView* owner) override;
  void EndProgram(int exitCode) override;
  bool Ask(std::string_view text, std::string_view caption, std::string_view accept,
           std::string_view decline) override;
  std::optional<std::string> ChooseFile(std::string_view caption) override;
  DccTransfersView* TransfersWindow(bool open) override;
  ChannelListView* ChannelListWindow(bool open) override;

  void ShowServerOptions(ConversationView* owner) override;
  void ShowPersonalData(ConversationView* owner) override;
  void ShowAbout() override;
  void ShowUserGuide() override;
  void Arrange(Arrangement how) override;
  void ActivateListedWindow(int position) override;
  void BringForward(ConversationView& window) override;
  void ShowWindowList() override;
  void Exit() override;
  void ToggleRecording() override;
  void ShowNetworks() override;
  void ToggleWindowTree() override;
  void ShowHistorySearch() override;
  void ShowOptions(ConversationView* owner) override;
  // The status line changes every second of a wait: kept, not an event.
  void ShowStatus(std::string_view text) override { statusText = std::string(text); }
  std::string statusText;

  // The events so far, in order.
  const std::vector<std::string>& Events();
  void ClearEvents();
  // Adds an event of the caller's (the replay tool records sent lines so).
  void Record(std::string event);
  // Off: windows keep their state but no events are kept (benchmarks).
  bool recordEvents = true;

  // The live window of entry 1, and the live window the table holds under
  // `name` (compared as FindEntryByName does, from entry 2); nullptr if none.
  RecordingView* ServerWindow() const;
  RecordingView* Window(std::string_view name) const;
  int LiveWindowCount() const { return static_cast<int>(live_.size()); }
  // The label of a window in events: `*`, or its escaped entry name.
  std::string Label(const RecordingView& view) const;

  // Frame state.
  std::string frameTitle;
  std::map<CommandId, bool> enabled;
  std::vector<std::string> boxes;  // "CAPTION: TEXT", unescaped
  std::optional<int> exitCode;
  bool exitChosen = false;
  // Answers the prompts take, first first; nothing left or nullopt: Cancel.
  std::deque<std::optional<std::string>> promptAnswers;
  // Answers the question boxes take, first first (true: the accepting
  // button); nothing left: the default, declining.
  std::deque<bool> askAnswers;
  // Files the file dialog gives, first first; nothing left or nullopt: Cancel.
  std::deque<std::optional<std::string>> fileAnswers;
  // The transfers window, once opened (closing it: reset).
  std::unique_ptr<RecordingTransfers> transfers;
  // The channel list window, once opened.
  std::unique_ptr<RecordingChannelList> channelList;
  // The window layer refuses to create windows (no memory, say).
  bool refuseWindows = false;
  // Runs while a message box is open, as the real box's own event loop runs
  // timer ticks (a test puts a nested ReceiveTick here).
  std::function<void()> whileBoxOpen;

 private:
  friend class RecordingView;
  void NamesChanged(RecordingView& view);
  void FlushNames();
  void Destroy(RecordingView& view, const std::string& label);

  CoreContext* context_ = nullptr;
  std::vector<std::unique_ptr<RecordingView>> live_;
  std::vector<std::unique_ptr<RecordingView>> graveyard_;
  std::vector<RecordingView*> namesChanged_;
  std::vector<std::string> events_;
};

}  // namespace zelko
