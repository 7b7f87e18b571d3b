// The seam between the client's logic and its windows. The Qt window layer
// implements it; the tests implement it with a recording fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_id.h"

namespace zelko {

enum class WindowKind { Server, Channel, Query };

class ConversationView;

// Sees every output line a window shows (the logs).
class OutputTap {
 public:
  virtual ~OutputTap() = default;
  virtual void LineShown(ConversationView& window, std::string_view text) = 0;
};

// One conversation window: the server window, a channel window or a query window.
class ConversationView {
 public:
  virtual ~ConversationView() = default;

  virtual WindowKind Kind() const = 0;

  // Output pane. A line ends only when "\r\n" is appended.
  virtual void AppendOutput(std::string_view text) = 0;
  virtual void ClearOutput() = 0;
  // Lines said before everything shown (the server window's backlog, known
  // only once the network has its name), put above it as earlier text: each
  // with the time it was said (milliseconds since 1970). How many it took;
  // a window that cannot, none.
  struct EarlierText {
    std::string text;
    std::int64_t timeMs = 0;
  };
  virtual std::size_t PrependEarlier(const std::vector<EarlierText>& lines) {
    (void)lines;
    return 0;
  }

  // Name list, kept sorted ignoring ASCII case; duplicates stay.
  virtual void ClearNames() = 0;
  virtual void AddName(std::string_view name) = 0;
  // Takes one entry that is exactly `name` out of the list; none: nothing.
  virtual void RemoveName(std::string_view name) = 0;
  virtual int NameCount() const = 0;
  virtual std::string NameAt(int position) const = 0;  // 0-based
  virtual int SelectedIndex() const = 0;               // -1 when none
  virtual std::string SelectedName() const = 0;        // at most 50 bytes
  // How the list shows the member `nick` (its entries whatever their marks):
  // greyed when away, with the tool tip (empty: none). Not away and no tip:
  // plain again.
  virtual void SetNameLook(std::string_view nick, bool away, std::string_view toolTip) {
    (void)nick, (void)away, (void)toolTip;
  }

  virtual void SetTitle(std::string_view title) = 0;
  // A channel window's topic (bytes as received, formatting codes and all).
  virtual void SetTopic(std::string_view topic) { (void)topic; }

  // Who is typing, under the input line ("bob is typing…"); empty: nobody.
  virtual void ShowTyping(std::string_view text) { (void)text; }

  // Closes the window as the user would: it is asked MayCloseWindow (core)
  // and destroyed when that agrees. After an agreeing close the caller must
  // not use the view again.
  virtual void Close() = 0;

  bool CloseConfirmed = false;
  // Given every line shown through ShowLine (core/windows.h); set when the
  // window enters the window table.
  OutputTap* outputTap = nullptr;
};

// One row of the DCC transfers window, as the logic words it.
struct DccTransferRow {
  int id = 0;
  std::string file;
  std::string nick;
  std::string direction;  // "send" or "receive"
  std::string size;
  std::string done;
  std::string rate;
  std::string timeLeft;
  std::string state;  // "offered", "waiting", "running", "done", or how it ended
  int percent = 0;
  bool cancellable = false;
};

// The DCC transfers window: a row for every transfer, each with a progress
// bar and a Cancel button, which asks the logic (CancelDccTransfer).
class DccTransfersView {
 public:
  virtual ~DccTransfersView() = default;
  // Adds the row, or replaces the row of the same id.
  virtual void ShowTransfer(const DccTransferRow& row) = 0;
};

// The channel list window: a table of the channels a listing names, filled
// as its entries arrive.
class ChannelListView {
 public:
  virtual ~ChannelListView() = default;
  // A new listing of that network begins: the table empties.
  virtual void StartListing(std::string_view network) = 0;
  // An entry: the channel, its member count and topic (bytes as received).
  virtual void AddChannel(std::string_view name, int members, std::string_view topic) = 0;
  // The server's listing is whole.
  virtual void EndListing() = 0;
};

// The main frame.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // Creates and shows a conversation window of that kind and title. Its
  // set-up (a query window adds its partner to its name list through
  // GetName) runs before this returns.
  virtual ConversationView* CreateConversationWindow(WindowKind kind, std::string_view title) = 0;
  virtual void SetFrameTitle(std::string_view title) = 0;
  // Enables or grays a command in the menu bar and the server window's toolbar.
  virtual void SetCommandEnabled(CommandId command, bool on) = 0;
  // A modal box with a stop icon and one OK button. owner == nullptr: the frame.
  virtual void MessageBox(std::string_view text, std::string_view caption,
                          ConversationView* owner) = 0;
  // Runs the prompt dialog `resource` ("JOINDLG", "QUERYDLG", ...) modally,
  // owned by `owner` (nullptr: the frame), with `initialText` in its field.
  // The answer (at most 99 bytes) on OK; nothing on Cancel, or when the owner
  // window closed while the prompt was open.
  virtual std::optional<std::string> Prompt(std::string_view resource, std::string_view initialText,
                                            ConversationView* owner) = 0;
  // Ends the program at once with that exit code (a fatal start-up failure).
  virtual void EndProgram(int exitCode) = 0;

  // A modal question with two buttons; `decline` is the default (Enter,
  // Escape and closing the box choose it). True when `accept` was chosen. A
  // layer that cannot ask declines.
  virtual bool Ask(std::string_view text, std::string_view caption, std::string_view accept,
                   std::string_view decline) {
    (void)text, (void)caption, (void)accept, (void)decline;
    return false;
  }
  // A text for the status line in place of its idle text (empty: the idle
  // text again), such as the wait before a reconnection.
  virtual void ShowStatus(std::string_view text) { (void)text; }
  // The file dialog: a file to send; nothing on Cancel.
  virtual std::optional<std::string> ChooseFile(std::string_view caption) {
    (void)caption;
    return std::nullopt;
  }
  // The DCC transfers window: the open one, or nullptr; with `open`, made
  // and shown when missing. The logic asks afresh each time, never keeping it.
  virtual DccTransfersView* TransfersWindow(bool open) {
    (void)open;
    return nullptr;
  }
  // The channel list window, as TransfersWindow; `open` also brings it forward.
  virtual ChannelListView* ChannelListWindow(bool open) {
    (void)open;
    return nullptr;
  }
};

}  // namespace zelko
