// What only the frame can do for a command: its own dialogs, arranging the
// windows, the window list and the end of the program. The Qt frame and the
// recording fake implement it; commands reach it through the one delivery
// path (commands/menu_commands.h).
#pragma once

namespace zelko {

class ConversationView;

enum class Arrangement { Tile, Cascade, Icons };

class FrameActions {
 public:
  virtual ~FrameActions() = default;

  // The settings dialogs, modal, owned by `owner` (nullptr: the frame); OK
  // takes their answers into the settings.
  virtual void ShowServerOptions(ConversationView* owner) = 0;
  virtual void ShowPersonalData(ConversationView* owner) = 0;
  // The Options dialog: OK takes its pages into the options and writes ZELKO.CFG.
  virtual void ShowOptions(ConversationView* owner) = 0;
  virtual void ShowAbout() = 0;
  // The installed user's guide, in a window of its own.
  virtual void ShowUserGuide() = 0;
  virtual void Arrange(Arrangement how) = 0;
  // The window the window list showed at `position` (0-based) becomes the
  // active one, if it is still open.
  virtual void ActivateListedWindow(int position) = 0;
  // The window becomes the active one.
  virtual void BringForward(ConversationView& window) = 0;
  // The complete list of open windows, to choose the active one from.
  virtual void ShowWindowList() = 0;
  // The program ends as when its frame is closed.
  virtual void Exit() = 0;
  // Recording the session: a recording stops; otherwise a file is chosen
  // and recording starts.
  virtual void ToggleRecording() = 0;
  // The Networks dialog, modal.
  virtual void ShowNetworks() = 0;
  // The window tree dock shown, or hidden when shown.
  virtual void ToggleWindowTree() = 0;
  // The search window of the history: shown (made when missing) and brought
  // forward.
  virtual void ShowHistorySearch() = 0;
};

}  // namespace zelko
