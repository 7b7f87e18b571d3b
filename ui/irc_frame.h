// The main frame: the menu bar "Servermenu", the window area holding the
// conversation windows, the status line along the bottom, the 10 ms timer
// that drives the receive loop, window arrangement, the About box, and the
// Desktop side of the seam (windows, title, command enabling, message boxes,
// prompts, the end of the program).
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/command_id.h"
#include "core/frame_actions.h"
#include "core/irc_link.h"
#include "core/view.h"

class QDialog;
class QMdiArea;
class QMenu;

namespace zelko {

struct ClientContext;
class TIrcWindow;
class TStatusLine;

inline constexpr int kTickMilliseconds = 10;

class TIrcFrame : public QMainWindow, public Desktop, public FrameActions {
  Q_OBJECT

 public:
  TIrcFrame();
  ~TIrcFrame() override;

  // The context whose logic the frame and its windows drive; before SetUp.
  void Attach(ClientContext& context);
  // Settings from "ZELKO.INI" or the first-start dialogs and their checks,
  // the frame on the screen's available area, the server window and the
  // first connection, the timer, the title. False when the program must end
  // (EndRequested tells the exit code).
  bool SetUp();
  // A link given on the command line: its server is used for this run (and
  // offered in the first-start dialog). Before SetUp.
  void SetStartLink(const IrcLink& link) { startLink_ = link; }
  // The frame's part of the program's end: ClosingDown, timer stopped, menus
  // gone, "ZELKO.INI" written, status line gone, aliases saved.
  void ShutDown();
  std::optional<int> EndRequested() const { return endCode_; }

  // The seam.
  ConversationView* CreateConversationWindow(WindowKind kind, std::string_view title) override;
  void SetFrameTitle(std::string_view title) override;
  void SetCommandEnabled(CommandId command, bool on) override;
  void MessageBox(std::string_view text, std::string_view caption,
                  ConversationView* owner) override;
  std::optional<std::string> Prompt(std::string_view resource, std::string_view initialText,
                                    ConversationView* owner) override;
  void EndProgram(int exitCode) override;

  // What only the frame can do for a command.
  void ShowServerOptions(ConversationView* owner) override;
  void ShowPersonalData(ConversationView* owner) override;
  void ShowAbout() override;
  void Arrange(Arrangement how) override;
  void ActivateListedWindow(int position) override;
  void ShowWindowList() override;
  void Exit() override;

  // A menu choice, an accelerator or a toolbar button, with `target` the
  // active window (or the button's): the one delivery path of the commands.
  void DispatchCommand(CommandId command, TIrcWindow* target);
  void NameListDoubleClicked(TIrcWindow& window);
  void ShowStatusText(const QString& text);
  void ShowServerDialog(TIrcWindow* owner);
  void ShowPersonalDialog(TIrcWindow* owner);
  void TileWindows();
  void CascadeWindows();
  void ArrangeIcons();
  // The menu-highlight rules: an item's command (None for a separator or a
  // closed menu) or, with `popupPosition`, a popup title of the menu bar.
  void MenuHighlighted(CommandId command);
  void PopupHighlighted(int popupPosition);

  // The frame's client area (window area and status line) in its own
  // coordinates, as the window arithmetic sees it.
  QRect FrameClientArea() const;
  // Conversation windows that exist and have not agreed to close, oldest first.
  std::vector<TIrcWindow*> LiveWindows() const;
  int LiveWindowCount() const { return static_cast<int>(LiveWindows().size()); }
  TIrcWindow* ActiveWindow() const;
  void PlaceOnSizeChange();
  void PlaceOnRepaint();
  // Builds the window list under "&Window" (done whenever that menu opens).
  void RebuildWindowList();

  TStatusLine* StatusLine() const { return statusLine_; }
  QMdiArea* WindowArea() const { return area_; }
  QWidget* Client() const { return client_; }
  QAction* CommandAction(CommandId command) const;
  QMenu* Popup(int position) const;
  ClientContext& Context() const { return *context_; }

  // One timer tick: the receive loop.
  void Tick();
  // Runs a modal dialog. Ticks keep coming while it is open, also when it
  // was opened during a tick. With an owner window: a window that closes
  // while the dialog is open dismisses it, and the answer is dropped
  // (nothing is returned).
  std::optional<int> RunModal(QDialog& dialog, TIrcWindow* owner);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class ModalScope;
  void CreateMenus();
  void PlaceFrameOnScreen();
  QIcon IconFor(WindowKind kind);
  void PlaceNewWindow(TIrcWindow& window);
  TIrcWindow* ServerWindow() const;
  void PlaceServerStrip();
  std::vector<QMdiSubWindow*> ArrangedWindows(QMdiArea::WindowOrder order) const;
  QRect ArrangeArea() const;
  void RaiseIcons();

  ClientContext* context_ = nullptr;
  QWidget* client_ = nullptr;
  QMdiArea* area_ = nullptr;
  TStatusLine* statusLine_ = nullptr;
  QTimer tickTimer_;  // timer 2 of the description
  std::map<CommandId, QAction*> commandActions_;
  std::vector<QAction*> windowListActions_;
  // The windows the window list shows, by position, as it was last built.
  std::vector<QPointer<TIrcWindow>> listedWindows_;
  std::vector<QPointer<TIrcWindow>> windows_;
  std::map<WindowKind, QIcon> kindIcons_;
  std::optional<int> endCode_;
  std::optional<IrcLink> startLink_;
  int tickDepth_ = 0;
  int modalDepth_ = 0;
  bool followUpQueued_ = false;
  bool repaintPlacementQueued_ = false;
};

}  // namespace zelko
