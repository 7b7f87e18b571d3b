// The main frame: the menu bar "Servermenu", the window area holding the
// conversation windows and the status line along the bottom. It starts and
// ends the program's windows and is the Desktop side of the seam (windows,
// title, command enabling, message boxes, prompts, the end of the program)
// and what only the frame can do for a command. Its other jobs have rooms of
// their own: the ticks and modal loops (tick_loop.h), the windows
// (conversation_windows.h), arranging them (window_arranger.h), the layout
// (frame_layout.h), the menu hints (menu_hint_tracker.h) and the window list
// (window_list_menu.h).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/command_id.h"
#include "core/frame_actions.h"
#include "core/irc_link.h"
#include "core/view.h"
#include "ui/dialogs/history_search_dialog.h"
#include "ui/frame/desktop_notice.h"
#include "ui/frame/frame_layout.h"
#include "ui/frame/frame_spelling.h"
#include "ui/frame/tick_loop.h"
#include "ui/frame/tray_icon.h"
#include "ui/frame/window_arranger.h"
#include "ui/windows/conversation_windows.h"
#include "ui/windows/window_host.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSocketNotifier;

namespace zelko {

struct ClientContext;
struct CoreContext;
class NetworkList;
struct Network;
class TIrcWindow;
class TWindowTree;
class TMenuHintTracker;
class TStatusLine;
class TWindowListMenu;

class TIrcFrame : public QMainWindow, public Desktop, public FrameActions, public WindowHost {
  Q_OBJECT

 public:
  TIrcFrame();
  ~TIrcFrame() override;

  // The context whose logic the frame and its windows drive; before SetUp.
  void Attach(ClientContext& context);
  // The networks beside the first: each ticked, each with its windows here.
  // After Attach, before SetUp.
  void AttachNetworks(NetworkList& networks);
  NetworkList* Networks() const { return networks_; }
  // Settings from "ZELKO.INI" or the first-start dialogs and their checks,
  // the frame on the screen's available area, the server window and the
  // first connection, the timer, the title. False when the program must end
  // (EndRequested tells the exit code).
  bool SetUp();
  // A link given on the command line: its server is used for this run (and
  // offered in the first-start dialog). Before SetUp.
  void SetStartLink(const IrcLink& link) { startLink_ = link; }
  // `zelko --record FILE`: the session is recorded from its start. Before SetUp.
  void SetRecordFile(std::string path) { recordFile_ = std::move(path); }
  // The frame's part of the program's end: ClosingDown, timer stopped, menus
  // gone, "ZELKO.INI" written and aliases saved (a box for a file that could
  // not be), status line gone.
  void ShutDown();
  std::optional<int> EndRequested() const { return endCode_; }
  // The end was asked for by a signal (SIGTERM, SIGHUP, SIGINT) or the
  // desktop session's end, not by the person: nobody may be there to answer
  // a box.
  bool EndedUnattended() const { return endUnattended_; }
  // Ends the program as Exit does, closing any dialog that is open first
  // (a logout, a signal).
  void RequestEnd();
  // From now on a stop signal (platform/signals.h) is heard in every state:
  // in the ticks, inside any dialog or box, and in those at start before the
  // ticks run. After CatchStopSignals; without its pipe only the ticks hear.
  void HearStopSignals();
  // The desktop session ends: what must not be lost is written now, then
  // the program ends.
  void SessionEnding();

  // The seam.
  ConversationView* CreateConversationWindow(WindowKind kind, std::string_view title) override;
  void SetFrameTitle(std::string_view title) override;
  void SetCommandEnabled(CommandId command, bool on) override;
  void MessageBox(std::string_view text, std::string_view caption,
                  ConversationView* owner) override;
  std::optional<std::string> Prompt(std::string_view resource, std::string_view initialText,
                                    ConversationView* owner) override;
  void EndProgram(int exitCode) override;
  void ShowStatus(std::string_view text) override;
  bool Ask(std::string_view text, std::string_view caption, std::string_view accept,
           std::string_view decline) override;
  std::optional<std::string> ChooseFile(std::string_view caption) override;
  DccTransfersView* TransfersWindow(bool open) override;
  ChannelListView* ChannelListWindow(bool open) override;

  // What only the frame can do for a command.
  void ShowServerOptions(ConversationView* owner) override;
  void ShowPersonalData(ConversationView* owner) override;
  void ShowOptions(ConversationView* owner) override;
  void ShowAbout() override;
  void ShowUserGuide() override;
  // Where the user's guide is read from (the installed documents by default).
  void SetGuideFolder(QString folder) { guideFolder_ = std::move(folder); }
  void Arrange(Arrangement how) override;
  void ActivateListedWindow(int position) override;
  void BringForward(ConversationView& window) override;
  void ShowWindowList() override;
  void Exit() override;
  void ToggleRecording() override;
  void ShowNetworks() override;
  void ToggleWindowTree() override;

  // What a further network's desktop asks (network_desktop.h): its windows,
  // and its title and commands, shown while one of its windows is active.
  ConversationView* CreateWindowFor(ClientContext& context, WindowKind kind,
                                    std::string_view title);
  void SetNetworkTitle(const CoreContext& context, std::string_view title);
  void SetNetworkCommandEnabled(CoreContext& context, CommandId command, bool on);
  DccTransfersView* TransfersWindowFor(ClientContext& context, bool open);
  ChannelListView* ChannelListWindowFor(ClientContext& context, bool open);
  // The network's DCC transfers and channel list windows that are open.
  std::vector<QMdiSubWindow*> OtherWindowsOf(const CoreContext& context) const;
  // A further network has left the list: its transfers window closes.
  void ForgetNetwork(const CoreContext& context);
  // The network of the active window (the first when none is active).
  ClientContext& ActiveContext() const;
  TWindowTree* WindowTree() const { return tree_; }

  void ShowHistorySearch() override;

  // What a window asks of its frame.
  void CommandChosen(CommandId command, TIrcWindow& window) override;
  void NameListDoubleClicked(TIrcWindow& window) override;
  void ShowStatusText(const QString& text) override;
  std::optional<int> RunModal(QDialog& dialog, TIrcWindow& owner) override;
  void CallForUser(TIrcWindow& window, const QString& sender, const QString& text) override;
  ScrollbackBudget* Scrollback() override { return &scrollback_; }
  SpellChecker* Spelling(CoreContext& network) override;
  // Where notifications go (the session bus's service by default).
  void SetNotifier(std::function<void(const NoticeText&)> notify) { notify_ = std::move(notify); }

  // A menu choice, an accelerator or a toolbar button, with `target` the
  // active window (or the button's): the one delivery path of the commands.
  void DispatchCommand(CommandId command, TIrcWindow* target);
  // The options' spelling, theme and tray put into effect for every window
  // (at start and after the Options dialog's OK).
  void ApplyComforts();
  // One timer tick: the receive loop.
  void Tick() { ticks_.Tick(); }

  TStatusLine* StatusLine() const { return statusLine_; }
  QMdiArea* WindowArea() const { return area_; }
  QWidget* Client() const { return client_; }
  QAction* CommandAction(CommandId command) const;
  QMenu* Popup(int position) const;
  THistorySearchDialog* HistorySearch() const { return historySearch_; }
  TIrcWindow* ActiveWindow() const { return windows_.Active(); }
  const TConversationWindows& Windows() const { return windows_; }
  TFrameLayout& Layout() { return *layout_; }
  TMenuHintTracker& MenuHints() { return *hints_; }
  TTrayIcon& Tray() { return *tray_; }
  TWindowListMenu& WindowList() { return *windowList_; }
  TTickLoop& Ticks() { return ticks_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void CreateMenus();
  void CreateTrayIcon();
  void PlaceFrameOnScreen();
  bool RunTick();
  void TickNetworks();
  void ShowInactive(TIrcWindow& window);
  void Activate(TIrcWindow& window);
  TIrcWindow* ServerWindow() const;
  // False when cancelled; at the first start `refusal` then says what was
  // wrong with the answers left in the dialog (empty: nothing).
  bool ShowServerDialog(TIrcWindow* owner, std::string* refusal = nullptr);
  bool ShowPersonalDialog(TIrcWindow* owner, std::string* refusal = nullptr);
  void StartRecording(const std::string& path, bool fromStart);
  void ShowRecordingState();
  // ZELKO.INI now, when the first start is over; a failure is shown.
  void WriteSettingsNow();
  void ContinueEnd();
  void ApplyTheme(Theme theme);
  void HearStopSignal();
  // The active window's network: its title and its commands' state.
  void ShowActiveNetwork();
  ClientContext& ContextOf(const TIrcWindow* window) const;
  bool EditedAsNetwork(TIrcWindow* window);

  ClientContext* context_ = nullptr;
  NetworkList* networks_ = nullptr;
  TWindowTree* tree_ = nullptr;
  const CoreContext* shownNetwork_ = nullptr;         // whose title and commands the frame shows
  std::map<const CoreContext*, std::string> titles_;  // each network's frame title
  QWidget* client_ = nullptr;
  QMdiArea* area_ = nullptr;
  TStatusLine* statusLine_ = nullptr;
  TTickLoop ticks_;
  TFrameLayout* layout_ = nullptr;  // owned by the client area
  TConversationWindows windows_;
  ScrollbackBudget scrollback_;  // outlived by the windows: it lets them go first
  TWindowArranger arranger_;
  TFrameSpelling spelling_;
  // Further networks' spelling, made when their windows first ask.
  std::map<const CoreContext*, TFrameSpelling> otherSpelling_;
  TTrayIcon* tray_ = nullptr;          // owned by the frame
  bool placedInFrame_ = false;         // placed again once the window manager framed it
  bool closingOnPurpose_ = false;      // Exit or the program's end, not the window's close button
  TMenuHintTracker* hints_ = nullptr;  // owned by the menu bar
  TWindowListMenu* windowList_ = nullptr;  // owned by its menu
  std::map<CommandId, QAction*> commandActions_;
  QPointer<QMdiSubWindow> transfers_;    // the DCC transfers window, while open
  QPointer<QMdiSubWindow> channelList_;  // the channel list window, while open
  std::map<const CoreContext*, QPointer<QMdiSubWindow>> otherTransfers_;  // further networks' ones
  std::map<const CoreContext*, QPointer<QMdiSubWindow>> otherChannelLists_;
  QString guideFolder_;
  QPointer<QWidget> guide_;                       // the user's guide, while open
  QPointer<THistorySearchDialog> historySearch_;  // made when first asked for
  std::optional<int> endCode_;
  std::optional<IrcLink> startLink_;
  std::function<void(const NoticeText&)> notify_ = [](const NoticeText& notice) {
    ShowNotification(notice);
  };
  std::optional<std::string> recordFile_;
  bool setUpDone_ = false;
  bool ticksStarted_ = false;  // SetUp has started the ticks
  QPointer<QSocketNotifier> stopSignals_;
  bool endRequested_ = false;
  bool endUnattended_ = false;
  QPointer<TIrcWindow> toActivate_;  // opened during this tick, newest
};

}  // namespace zelko
