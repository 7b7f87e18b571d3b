#include "ui/frame/irc_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QSocketNotifier>
#include <QThread>
#include <memory>

#include "commands/alias_list.h"
#include "commands/client_context.h"
#include "commands/menu_commands.h"
#include "commands/network_list.h"
#include "commands/save_at_exit.h"
#include "commands/typed_line.h"
#include "core/channel_list.h"
#include "core/dcc/dcc.h"
#include "core/messages/notify.h"
#include "core/opened_link.h"
#include "core/receive_loop.h"
#include "core/session.h"
#include "core/settings/config_file.h"
#include "core/settings/option_keys.h"
#include "core/settings/settings_file.h"
#include "core/window_history.h"
#include "core/windows.h"
#include "platform/account.h"
#include "platform/signals.h"
#include "protocol/plain_text.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/guide_window.h"
#include "ui/dialogs/history_search_dialog.h"
#include "ui/dialogs/networks_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/prompt_dialog.h"
#include "ui/dialogs/question_box.h"
#include "ui/dialogs/settings_dialogs.h"
#include "ui/display/frame_menu.h"
#include "ui/display/hint_table.h"
#include "ui/frame/menu_hint_tracker.h"
#include "ui/frame/network_desktop.h"
#include "ui/frame/status_line.h"
#include "ui/frame/window_list_menu.h"
#include "ui/frame/window_tree.h"
#include "ui/irc_application.h"
#include "ui/pane/output_pane.h"
#include "ui/program_pictures.h"
#include "ui/text_codec.h"
#include "ui/theme.h"
#include "ui/tool_bar.h"
#include "ui/windows/channel_list_window.h"
#include "ui/windows/dcc_transfers_window.h"
#include "ui/windows/input_line.h"
#include "ui/windows/irc_window.h"
#include "ui/windows/window_display.h"

namespace zelko {

namespace {

constexpr std::string_view kFrameTitle = "Zelko Client for Windows";
constexpr std::string_view kTrayAwayText = "Away from the keyboard";

}  // namespace

TIrcFrame::TIrcFrame()
    : client_(new QWidget(this)), area_(new QMdiArea(client_)),
      statusLine_(new TStatusLine(client_)), ticks_([this] { return RunTick(); }),
      layout_(new TFrameLayout(*client_, *area_, statusLine_)), windows_(*area_),
      arranger_(*area_, windows_, *layout_, [this] { return ServerWindow(); }),
      guideFolder_(QStringLiteral(ZELKO_GUIDE_FOLDER)) {
  setObjectName("TIrcFrame");
  setWindowTitle(QString::fromUtf8(kFrameTitle.data(), kFrameTitle.size()));
  setWindowIcon(ProgramIcon());
  client_->setObjectName("FrameClient");
  setCentralWidget(client_);
  area_->setObjectName("WindowArea");
  area_->setFrameStyle(QFrame::NoFrame);  // windows are placed in the frame's own coordinates
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setBackground(QColor(128, 128, 128));  // the classic workspace grey
  CreateMenus();
  CreateTrayIcon();
}

// The tray's away items type what a person would type in the server window.
void TIrcFrame::CreateTrayIcon() {
  const auto typeInServerWindow = [this](const std::string& line) {
    if (!context_ || !context_->windows.ServerWindow()) return;
    EnterTypedLine(*context_, *context_->windows.ServerWindow(), line);
  };
  tray_ = new TTrayIcon(
      *this, {[typeInServerWindow] { typeInServerWindow("/away " + std::string(kTrayAwayText)); },
              [typeInServerWindow] { typeInServerWindow("/away"); }, [this] { Exit(); }});
}

TIrcFrame::~TIrcFrame() {
  // The windows go with the frame's widgets, after this: their activations
  // must not reach a frame that is gone.
  disconnect(area_, nullptr, this, nullptr);
}

void TIrcFrame::Attach(ClientContext& context) {
  context_ = &context;
  context.frameActions = this;
#ifndef QT_NO_SESSIONMANAGER
  // The desktop session ends (a logout): answered after the signal returns,
  // as the session manager expects.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { QTimer::singleShot(0, this, [this] { SessionEnding(); }); });
  }
#endif
}

void TIrcFrame::AttachNetworks(NetworkList& networks) {
  networks_ = &networks;
  networks.SetDesktops({[this] { return std::make_unique<TNetworkDesktop>(*this); },
                        [this](Network& network) {
                          static_cast<TNetworkDesktop&>(*network.desktop).Bind(*network.context);
                          network.context->frameActions = this;
                          // The tree comes with the second network, and the
                          // title names the active window's network from now on.
                          if (tree_ && networks_->All().size() == 2) tree_->show();
                          const ClientContext& active = ActiveContext();
                          const std::string title = titles_[&active];
                          if (!title.empty()) SetNetworkTitle(active, title);
                        }});
  // The Window menu lists the windows by network.
  windowList_->SetGroups([this] {
    std::vector<WindowGroup> groups;
    const std::vector<TIrcWindow*> live = windows_.Live();
    for (const auto& network : networks_->All()) {
      WindowGroup& group = groups.emplace_back();
      group.name = QString::fromStdString(networks_->ShownName(*network));
      for (TIrcWindow* window : live) {
        if (&window->Context() == network->context) group.windows.push_back(window);
      }
    }
    return groups;
  });
  tree_ = new TWindowTree(
      this,
      [this](QMdiSubWindow& window) {
        if (window.isMinimized()) window.showNormal();
        area_->setActiveSubWindow(&window);
      },
      [this](const CoreContext& context) { return OtherWindowsOf(context); });
  addDockWidget(Qt::LeftDockWidgetArea, tree_);
  tree_->hide();
  connect(area_, &QMdiArea::subWindowActivated, this, [this] { ShowActiveNetwork(); });
}

ClientContext& TIrcFrame::ContextOf(const TIrcWindow* window) const {
  return window ? window->Context() : *context_;
}

ClientContext& TIrcFrame::ActiveContext() const { return ContextOf(ActiveWindow()); }

void TIrcFrame::ShowActiveNetwork() {
  if (!context_ || !networks_) return;
  const ClientContext& active = ActiveContext();
  if (shownNetwork_ == &active) return;
  shownNetwork_ = &active;
  for (const auto& [command, on] : active.commandEnabled) {
    if (QAction* action = CommandAction(command)) action->setEnabled(on);
  }
  const std::string title = titles_[&active];  // a copy: SetNetworkTitle stores it
  SetNetworkTitle(active, title);
}

void TIrcFrame::SetNetworkTitle(const CoreContext& context, std::string_view title) {
  titles_[&context] = std::string(title);
  if (&context != &ActiveContext()) return;
  std::string shown(title);
  // Beside other networks, the title says whose nick it names.
  if (networks_ && networks_->All().size() > 1) {
    if (const Network* network = networks_->Of(context)) {
      shown += " - " + networks_->ShownName(*network);
    }
  }
  setWindowTitle(DecodeForDisplay(shown));
}

void TIrcFrame::SetNetworkCommandEnabled(CoreContext& context, CommandId command, bool on) {
  if (&context == &ActiveContext()) {
    if (QAction* action = CommandAction(command)) action->setEnabled(on);
  }
  if (auto* server = dynamic_cast<TIrcWindow*>(context.windows.ServerWindow())) {
    server->ToolBar()->EnableButton(command, on);
  }
}

// --- Commands --------------------------------------------------------------

void TIrcFrame::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("Servermenu");
  hints_ = new TMenuHintTracker(*bar, [this](const QString& text) { ShowStatusText(text); });
  for (const PopupData& popup : kServerMenu) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(popup.title.data(), popup.title.size()));
    for (const MenuItemData& item : popup.items) {
      if (item.command == CommandId::None) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(item.label.data(), item.label.size()));
      action->setData(CommandNumber(item.command));
      const CommandId id = item.command;
      connect(action, &QAction::triggered, this,
              [this, id] { DispatchCommand(id, ActiveWindow()); });
      commandActions_[id] = action;
    }
    hints_->Watch(*menu);
  }
  commandActions_[CommandId::RecordSession]->setCheckable(true);
  // Accelerator table 100.
  commandActions_[CommandId::Cascade]->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  commandActions_[CommandId::Tile]->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
  // What a Linux desktop expects besides the table; the item's label keeps
  // its own text.
  commandActions_[CommandId::Exit]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  commandActions_[CommandId::SearchHistory]->setShortcut(
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  // Ctrl+Tab and Ctrl+Shift+Tab go round the windows in the order they were
  // opened, as tabs do (the area's own switching only flips between two).
  const auto cycle = [this](QKeySequence keys, void (QMdiArea::*step)()) {
    connect(new QShortcut(keys, this), &QShortcut::activated, area_, step);
  };
  cycle(QKeySequence(Qt::CTRL | Qt::Key_Tab), &QMdiArea::activateNextSubWindow);
  cycle(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), &QMdiArea::activatePreviousSubWindow);
  cycle(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), &QMdiArea::activatePreviousSubWindow);
  cycle(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &QMdiArea::activateNextSubWindow);
  cycle(QKeySequence(Qt::CTRL | Qt::Key_PageUp), &QMdiArea::activatePreviousSubWindow);
  // Alt+1 to Alt+9: the window the window list numbers so.
  for (int k = 0; k < kListedWindows; ++k) {
    connect(new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + k)), this),
            &QShortcut::activated, this, [this, k] {
              const std::vector<TIrcWindow*> live = windowList_->InListOrder();
              if (k < static_cast<int>(live.size()))
                area_->setActiveSubWindow(live[static_cast<std::size_t>(k)]);
            });
  }
  windowList_ = new TWindowListMenu(*Popup(kWindowListPopup), windows_, *area_, ticks_,
                                    [this](CommandId id) { DispatchCommand(id, ActiveWindow()); });
}

QMenu* TIrcFrame::Popup(int position) const {
  const QList<QAction*> popups = menuBar()->actions();
  if (position < 0 || position >= popups.size()) return nullptr;
  return popups[position]->menu();
}

QAction* TIrcFrame::CommandAction(CommandId command) const {
  const auto found = commandActions_.find(command);
  return found == commandActions_.end() ? nullptr : found->second;
}

void TIrcFrame::DispatchCommand(CommandId command, TIrcWindow* target) {
  if (!context_ || (target && target->IsClosed())) return;
  std::optional<TIrcWindow::Busy> busy;
  if (target) busy.emplace(*target);
  ClientContext& context = ContextOf(target);
  Network* network = networks_ ? networks_->Of(context) : nullptr;
  if (network) ++network->busy;
  DeliverCommand(context, target, command);
  if (network) --network->busy;
}

void TIrcFrame::CommandChosen(CommandId command, TIrcWindow& window) {
  DispatchCommand(command, &window);
}

void TIrcFrame::NameListDoubleClicked(TIrcWindow& window) {
  if (!context_ || window.IsClosed()) return;
  TIrcWindow::Busy busy(window);
  HandleNameListDoubleClick(window.Context(), window);
}

std::optional<int> TIrcFrame::RunModal(QDialog& dialog, TIrcWindow& owner) {
  return ticks_.RunModal(dialog, &owner);
}

// Only when the person looks elsewhere: the frame's entry asks for them and,
// when they want it, a notification names the window and the sender.
void TIrcFrame::CallForUser(TIrcWindow& window, const QString& sender, const QString& text) {
  if (!context_ || isActiveWindow()) return;
  tray_->MarkUnread();
  AskForAttention(*this);
  if (!window.Context().options.notifications) return;
  const std::string name = GetName(window.Context().windows, window);
  QString summary = name.empty() ? window.Title() : DecodeForDisplay(name);
  // A further network's window is named with its network, as its caption is.
  if (networks_ && &window.Context() != context_) {
    if (const Network* network = networks_->Of(window.Context())) {
      summary += " [" + QString::fromStdString(networks_->ShownName(*network)) + "]";
    }
  }
  notify_(MakeNoticeText(summary, sender, text));
}

void TIrcFrame::ShowStatus(std::string_view text) {
  ShowStatusText(text.empty() ? DecodeForDisplay(StatusIdleText) : DecodeForDisplay(text));
}

void TIrcFrame::ShowStatusText(const QString& text) {
  if (statusLine_) statusLine_->SetText(text);
}

void TIrcFrame::ShowServerOptions(ConversationView* owner) {
  auto* window = dynamic_cast<TIrcWindow*>(owner);
  if (!EditedAsNetwork(window)) ShowServerDialog(window);
}

void TIrcFrame::ShowPersonalData(ConversationView* owner) {
  auto* window = dynamic_cast<TIrcWindow*>(owner);
  if (!EditedAsNetwork(window)) ShowPersonalDialog(window);
}

// A further network's server, nick, login and real name are its section's:
// from one of its windows the settings dialogs are its network editor.
bool TIrcFrame::EditedAsNetwork(TIrcWindow* window) {
  if (!window || !networks_ || &window->Context() == context_) return false;
  Network* network = networks_->Of(window->Context());
  if (!network) return false;
  TNetworksDialog::EditFurther(window, *networks_, *network,
                               [this, window](TNetworkEditDialog& editor) {
                                 return ticks_.RunModal(editor, window) == QDialog::Accepted;
                               });
  return true;
}

void TIrcFrame::ShowOptions(ConversationView* owner) {
  TIrcWindow* window = dynamic_cast<TIrcWindow*>(owner);
  const Options before = context_->options;
  // Owned by the frame, not by a window of the area: the area takes Ctrl+Tab
  // from everything inside it, and the dialog's pages need it.
  TOptionsDialog dialog(this, before);
  connect(&dialog, &TOptionsDialog::ClearHistoryRequested, this,
          [this] { ClearAllHistory(*context_); });
  if (ticks_.RunModal(dialog, window) != QDialog::Accepted) return;
  // The connection goes on meanwhile and may keep a policy or a trusted
  // certificate: only what the person changed is taken.
  TakeChangedOptions(context_->options, before, dialog.Result());
  ApplyLogSettings(*context_);
  NotifyListChanged(*context_, before.notifyNicks);
  for (TIrcWindow* open : windows_.Live()) {
    if (TWindowDisplay* display = open->Display()) display->ApplySettings();
  }
  ApplyComforts();
  // Written at once: settings chosen are never lost to a crash.
  if (!WriteConfigFile(*context_)) {
    MessageBox(
        "Cannot write " + std::string(kConfigFileName) + ": the options hold for this run only",
        "Error", nullptr);
  }
}

// At the first start (before the set-up is done) OK waits for usable
// answers, and a Cancel leaves in `refusal` what was wrong with the answers
// as they stood.
bool TIrcFrame::ShowServerDialog(TIrcWindow* owner, std::string* refusal) {
  TServerDialog dialog(owner ? static_cast<QWidget*>(owner) : this, context_->settings);
  const auto check = [&dialog] { return ServerAnswerProblem(dialog.Host(), dialog.Port()); };
  if (!setUpDone_) dialog.RequireValid(check);
  if (ticks_.RunModal(dialog, owner) != QDialog::Accepted) {
    if (refusal) *refusal = check().value_or("");
    return false;
  }
  AcceptServerDialog(*context_, dialog.Host(), dialog.Port());
  WriteSettingsNow();
  return true;
}

bool TIrcFrame::ShowPersonalDialog(TIrcWindow* owner, std::string* refusal) {
  TPersonalDialog dialog(owner ? static_cast<QWidget*>(owner) : this, context_->settings);
  const auto check = [&dialog] {
    return PersonalAnswerProblem(dialog.Nick(), dialog.LoginName(), dialog.RealName());
  };
  if (!setUpDone_) dialog.RequireValid(check);
  if (ticks_.RunModal(dialog, owner) != QDialog::Accepted) {
    if (refusal) *refusal = check().value_or("");
    return false;
  }
  AcceptPersonalDialog(*context_, dialog.Nick(), dialog.RealName(), dialog.LoginName());
  WriteSettingsNow();
  return true;
}

// What a dialog's OK chose is on disk at once: a crash later loses none of
// it. At the first start nothing is written until the answers pass.
void TIrcFrame::WriteSettingsNow() {
  if (!setUpDone_) return;
  if (!WriteSettingsFile(*context_)) {
    MessageBox("Cannot write " + context_->DataFile(kSettingsFileName), "Error", nullptr);
  }
}

void TIrcFrame::ToggleRecording() {
  SessionRecorder& recorder = context_->recorder;
  if (recorder.Recording()) {
    const std::string path = recorder.Path();
    recorder.Stop();
    ShowLine(context_->windows.ServerWindow(), "[CLIENT] Recording ended: " + path);
    ShowRecordingState();
    return;
  }
  QFileDialog dialog(this, tr("Record session"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(tr("Replay scripts (*.zr);;All files (*)"));
  dialog.setDefaultSuffix("zr");
  dialog.setDirectory(QString::fromStdString(context_->dataDirectory));
  if (ticks_.RunModal(dialog, nullptr) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    StartRecording(dialog.selectedFiles().front().toStdString(), false);
  }
  ShowRecordingState();
}

void TIrcFrame::StartRecording(const std::string& path, bool fromStart) {
  const std::string problem = context_->recorder.Start(path, context_->settings, fromStart);
  if (!problem.empty()) {
    MessageBox("Cannot record the session in " + path + ": " + problem, "Error", nullptr);
  } else if (!fromStart) {
    ShowLine(context_->windows.ServerWindow(), "[CLIENT] Recording the session in " + path);
  }
  ShowRecordingState();
}

void TIrcFrame::ShowRecordingState() {
  if (QAction* item = CommandAction(CommandId::RecordSession)) {
    item->setChecked(context_ && context_->recorder.Recording());
  }
}

void TIrcFrame::ShowAbout() {
  TAboutDialog about(this);
  ticks_.RunModal(about, nullptr);
}

// One guide window: a second choice brings it forward. A guide that is not
// installed (a program run from its build folder) is named in a box.
void TIrcFrame::ShowUserGuide() {
  if (!guide_) {
    const QString page = guideFolder_ + QStringLiteral("/README.md");
    if (!QFileInfo(page).isReadable()) {
      MessageBox("The user's guide is not installed: " + page.toStdString() + " is missing",
                 "User's guide", nullptr);
      return;
    }
    guide_ = new TGuideWindow(page, this);
  }
  guide_->show();
  guide_->raise();
  guide_->activateWindow();
}

void TIrcFrame::Arrange(Arrangement how) {
  switch (how) {
    case Arrangement::Tile: arranger_.Tile(); return;
    case Arrangement::Cascade: arranger_.Cascade(); return;
    case Arrangement::Icons: arranger_.ArrangeIcons(); return;
  }
}

void TIrcFrame::ActivateListedWindow(int position) { windowList_->ActivateListed(position); }

void TIrcFrame::BringForward(ConversationView& window) {
  auto* shown = dynamic_cast<TIrcWindow*>(&window);
  if (!shown || shown->IsClosed()) return;
  if (shown->isMinimized()) shown->showNormal();
  area_->setActiveSubWindow(shown);
}

void TIrcFrame::ShowNetworks() {
  if (!networks_) return;
  TNetworksDialog dialog(
      this, *networks_,
      [this](TNetworkEditDialog& editor) {
        return ticks_.RunModal(editor, nullptr) == QDialog::Accepted;
      },
      [this] { ShowServerDialog(nullptr); });
  ticks_.RunModal(dialog, nullptr);
}

void TIrcFrame::ToggleWindowTree() {
  if (!tree_) return;
  tree_->setVisible(!tree_->isVisible());
  if (tree_->isVisible() && networks_) tree_->Sync(*networks_, ActiveWindow());
}

void TIrcFrame::ShowWindowList() { windowList_->ShowCompleteList(*this); }

void TIrcFrame::ShowHistorySearch() {
  if (!historySearch_) {
    historySearch_ = new THistorySearchDialog(this, *context_, [this](const HistoryLine& line) {
      // Every network's lines are in the one store: a line opens in its own.
      Network* network = networks_ ? networks_->OfStored(line.network) : nullptr;
      ConversationView* window = ShowFoundLine(network ? *network->context : *context_, line);
      auto* shown = dynamic_cast<TIrcWindow*>(window);
      if (!shown) return false;
      BringForward(*shown);
      // The line found, marked and in view, with the lines around it.
      TOutputPane* pane = shown->OutputPane();
      pane->Flush();
      pane->SetSearch(DecodeForDisplay(WithoutFormatting(line.text)), Qt::CaseInsensitive);
      pane->Find(true);
      return true;
    });
  }
  historySearch_->show();
  historySearch_->raise();
  historySearch_->activateWindow();
  historySearch_->Query()->setFocus();
}

void TIrcFrame::Exit() {
  closingOnPurpose_ = true;
  close();
}

// --- Start-up and end ------------------------------------------------------

bool TIrcFrame::SetUp() {
  ClientContext& context = *context_;
  // A stop signal heard in a box or dialog so far ends the start here:
  // nothing was read or changed that Exit would save.
  const auto stopped = [this] {
    if (endRequested_) EndProgram(0);
    return endRequested_;
  };
  if (stopped()) return false;
  const bool firstStart = !ReadSettingsFile(context);
  if (firstStart) {
    if (startLink_) {  // the link's server is the likely choice
      context.settings.serverHost = startLink_->host;
      context.settings.portText = LinkPortText(*startLink_);
    }
    SuggestFirstStartAnswers(context.settings, AccountName());
    // First start: both dialogs, owned by the frame, which is not shown yet.
    // They stay open until their answers are usable; only a Cancel that
    // leaves one missing ends the program.
    const auto fatal = [this](const std::string& problem) {
      MessageBox(problem, "Fatal error", nullptr);
      EndProgram(0);
      return false;
    };
    std::string refusal;
    if (!ShowServerDialog(nullptr, &refusal)) {
      if (stopped()) return false;
      const SessionSettings& s = context.settings;
      if (refusal.empty()) refusal = ServerAnswerProblem(s.serverHost, s.portText).value_or("");
      if (!refusal.empty()) return fatal(refusal);
    }
    refusal.clear();
    ShowPersonalDialog(nullptr, &refusal);
    if (stopped()) return false;
    if (const std::optional<std::string> problem = FirstStartProblem(context)) {
      return fatal(refusal.empty() ? *problem : refusal);
    }
  }
  setUpDone_ = true;
  if (firstStart) WriteSettingsNow();  // the answers outlive a crash from now on
  if (startLink_) UseLinkForThisRun(context, *startLink_);
  ReadConfigFile(context);
  ApplyLogSettings(context);
  if (recordFile_) StartRecording(*recordFile_, true);
  PlaceFrameOnScreen();
  // Shown before the first connection attempt, which the ticks carry on:
  // the person sees the program at once.
  show();
  PlaceFrameOnScreen();
  QApplication::processEvents();
  OpenConversationWindow(context);
  if (endCode_) return false;
  ApplyComforts();
  // A stop signal heard in a box of the first connection is carried on by
  // the first tick: the end then runs as Exit's, settings saved.
  ticksStarted_ = true;
  ticks_.Start();
  // Every network's connection wakes the tick when its data arrives.
  ticks_.WakeOnReadable([this] {
    std::vector<int> descriptors;
    if (networks_) {
      for (const auto& network : networks_->All()) {
        descriptors.push_back(network->context->connection.Descriptor());
      }
    } else if (context_) {
      descriptors.push_back(context_->connection.Descriptor());
    }
    return descriptors;
  });
  SetFrameTitle(std::string(kFrameTitlePrefix) + context.settings.ownNick + ")");
  return true;
}

// A window manager frames the frame some time after it is shown: its title
// bar and edges are known only then, and the frame is placed again, once,
// so that they are on the screen too. After that the person places it.
bool TIrcFrame::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::UpdateRequest:
    case QEvent::ActivationChange:
      if (!placedInFrame_ && setUpDone_ && isVisible() && frameGeometry() != geometry()) {
        placedInFrame_ = true;
        PlaceFrameOnScreen();
      }
      break;
    default: break;
  }
  return handled;
}

// The screen's available area: what the desktop leaves free of its panels.
void TIrcFrame::PlaceFrameOnScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // The window manager's frame and title bar must fit inside the area too.
  QMargins decoration;
  if (isVisible()) {
    const QRect outer = frameGeometry(), inner = geometry();
    decoration = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                          outer.right() - inner.right(), outer.bottom() - inner.bottom());
  }
  setGeometry(available.marginsRemoved(decoration));
}

void TIrcFrame::ShutDown() {
  ClientContext& context = *context_;
  context.ClosingDown = true;
  ticks_.Stop();
  menuBar()->clear();
  commandActions_.clear();
  windowList_->Forget();
  // "ZELKO.INI" and the aliases; a box says which could not be written.
  SaveFilesAtExit(context);
  // The channels kept for the next start (closeEvent noted them).
  if (networks_) WriteConfigFile(context);
  delete statusLine_;
  statusLine_ = nullptr;
}

void TIrcFrame::EndProgram(int exitCode) {
  endCode_ = exitCode;
  ticks_.Stop();
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(exitCode);
}

void TIrcFrame::closeEvent(QCloseEvent* event) {
  // A modal dialog is waiting for its answer: it closes first.
  if (ticks_.InModalLoop() || !context_) {
    event->setAccepted(!context_);
    return;
  }
  // The window's close button hides it in the tray when asked to; Exit ends.
  if (!std::exchange(closingOnPurpose_, false) && context_->options.closeToTray && tray_->Shown()) {
    event->ignore();
    hide();
    return;
  }
  // What is open now is what the next start joins again.
  if (networks_) networks_->KeepOpenChannels();
  context_->ClosingDown = true;
  if (networks_) {
    for (const auto& network : networks_->All()) network->context->ClosingDown = true;
  }
  const std::vector<TIrcWindow*> windows = windows_.Live();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!MayCloseWindow((*it)->Context(), **it)) {
      event->ignore();
      return;
    }
  }
  event->accept();
  QCoreApplication::quit();
}

// Back in the frame, the person has seen what waited.
void TIrcFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) tray_->ClearMark();
}

// --- Ticks and modal loops -------------------------------------------------

void TIrcFrame::TickNetworks() {
  if (networks_) {
    networks_->Tick();
  } else {
    ReceiveTick(*context_);
  }
}

bool TIrcFrame::RunTick() {
  if (!context_ || endCode_) return false;
  if (TakeStopSignal() != 0) {
    // What has arrived is taken in first: the end starts from there.
    TickNetworks();
    endUnattended_ = true;
    RequestEnd();
  }
  if (endRequested_) {
    ContinueEnd();
    return false;
  }
  TickNetworks();
  if (const QPointer<TIrcWindow> newest = std::exchange(toActivate_, nullptr);
      newest && !newest->IsClosed()) {
    Activate(*newest);
  }
  if (!networks_) return context_->connection.HasLine();
  if (tree_ && tree_->isVisible()) tree_->Sync(*networks_, ActiveWindow());
  return networks_->HasLine();
}

void TIrcFrame::RequestEnd() {
  endRequested_ = true;
  ContinueEnd();
}

void TIrcFrame::HearStopSignals() {
  const int descriptor = StopSignalDescriptor();
  if (descriptor < 0 || stopSignals_) return;
  stopSignals_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
  connect(stopSignals_, &QSocketNotifier::activated, this, [this] { HearStopSignal(); });
}

// The notifier fires in whatever loop runs: the main one, a dialog's or a
// box's, also one at start before the ticks run.
void TIrcFrame::HearStopSignal() {
  // Once the ticks run, a tick takes the signal in (after what has arrived).
  if (ticksStarted_ && !ticks_.InTick()) ticks_.Tick();
  if (TakeStopSignal() == 0) return;
  endUnattended_ = true;
  RequestEnd();
}

// Open dialogs are dismissed one by one (each unwinds its own loop), then
// the frame closes as Exit closes it; the ticks carry this on. Before the
// ticks run (a box or dialog at start) this carries itself on, so that each
// box the start opens meanwhile goes too; SetUp then stops, or its first
// tick closes the frame.
void TIrcFrame::ContinueEnd() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  } else if (ticksStarted_ && !ticks_.InModalLoop()) {  // else its loop is still unwinding
    closingOnPurpose_ = true;
    close();
    return;
  }
  if (!ticksStarted_) {
    QTimer::singleShot(kTickMilliseconds, this, [this] {
      if (!ticksStarted_ && !endCode_) ContinueEnd();
    });
  }
}

void TIrcFrame::ApplyComforts() {
  ApplyTheme(context_->options.theme);
  tray_->SetWanted(context_->options.tray);
  const std::vector<std::string> problems =
      spelling_.Apply(context_->options, context_->DataFile(kWordListFileName));
  for (const std::string& problem : problems) ShowLine(context_->windows.ServerWindow(), problem);
  otherSpelling_.clear();  // opened again as their windows ask
  for (TIrcWindow* open : windows_.Live()) open->InputLine()->CheckSpelling();
}

SpellChecker* TIrcFrame::Spelling(CoreContext& network) {
  if (&network == context_) return spelling_.Checker();
  const auto [found, made] = otherSpelling_.try_emplace(&network);
  if (made) {
    Options options = network.options;
    options.spellCheck = context_->options.spellCheck;  // the switch is the frame's
    // Its first window asks while it is being made, before the server
    // window is in the table: then the lines wait for that window.
    for (std::string& problem : found->second.Apply(options, network.DataFile(kWordListFileName))) {
      if (ConversationView* server = network.windows.ServerWindow()) {
        ShowLine(server, problem);
      } else {
        network.pendingServerLines.push_back(std::move(problem));
      }
    }
  }
  return found->second.Checker();
}

// The theme reaches every open window through the application's style and
// palette; the window area's background is the frame's own.
void TIrcFrame::ApplyTheme(Theme theme) {
  if (auto* application = qobject_cast<TIrcApplication*>(QCoreApplication::instance())) {
    application->UseTheme(theme);
  }
  area_->setBackground(WorkspaceColour(theme, QApplication::palette()));
  if (statusLine_) statusLine_->UseClassicColours(theme == Theme::Classic);
}

void TIrcFrame::SessionEnding() {
  endUnattended_ = true;
  if (context_ && setUpDone_) {
    WriteSettingsFile(*context_);
    WriteConfigFile(*context_);
    context_->log.Flush(std::chrono::seconds(2));
    context_->history.Flush(std::chrono::seconds(2));
  }
  RequestEnd();
}

void TIrcFrame::MessageBox(std::string_view text, std::string_view caption, ConversationView*) {
  // Always shown over the frame: a window that closes while the box is open
  // takes nothing of the box with it.
  QMessageBox box(QMessageBox::Critical, DecodeForDisplay(caption), DecodeForDisplay(text),
                  QMessageBox::Ok, this);
  box.setObjectName("MessageBox");
  ticks_.RunModal(box, nullptr);
}

std::optional<std::string> TIrcFrame::Prompt(std::string_view resource,
                                             std::string_view initialText,
                                             ConversationView* owner) {
  const PromptResource* found = FindPromptResource(resource);
  if (!found) return std::nullopt;
  auto* window = dynamic_cast<TIrcWindow*>(owner);
  // A child of its owner, which may go while the prompt is open and take
  // the prompt with it.
  const QPointer<TPromptDialog> dialog =
      new TPromptDialog(window ? static_cast<QWidget*>(window) : this, *found, initialText);
  const std::optional<int> result = ticks_.RunModal(*dialog, window);
  const std::unique_ptr<TPromptDialog> done(dialog.data());
  if (result != QDialog::Accepted) return std::nullopt;
  return done->Answer();
}

bool TIrcFrame::Ask(std::string_view text, std::string_view caption, std::string_view accept,
                    std::string_view decline) {
  return AskQuestion(ticks_, this, text, caption, accept, decline);
}

std::optional<std::string> TIrcFrame::ChooseFile(std::string_view caption) {
  QFileDialog dialog(this, DecodeForDisplay(caption));
  dialog.setObjectName("FileDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // a dialog the modal runner can run
  if (ticks_.RunModal(dialog, nullptr) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().front().toStdString();
}

DccTransfersView* TIrcFrame::TransfersWindow(bool open) {
  return TransfersWindowFor(*context_, open);
}

void TIrcFrame::ForgetNetwork(const CoreContext& context) {
  if (const auto found = otherTransfers_.find(&context); found != otherTransfers_.end()) {
    if (found->second) delete found->second.data();
    otherTransfers_.erase(found);
  }
  otherSpelling_.erase(&context);
  if (const auto found = otherChannelLists_.find(&context); found != otherChannelLists_.end()) {
    if (found->second) delete found->second.data();
    otherChannelLists_.erase(found);
  }
  titles_.erase(&context);
  if (shownNetwork_ == &context) shownNetwork_ = nullptr;
}

std::vector<QMdiSubWindow*> TIrcFrame::OtherWindowsOf(const CoreContext& context) const {
  const auto open = [&](const QPointer<QMdiSubWindow>& first,
                        const std::map<const CoreContext*, QPointer<QMdiSubWindow>>& others) {
    if (&context == context_) return first.data();
    const auto found = others.find(&context);
    return found == others.end() ? nullptr : found->second.data();
  };
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window :
       {open(transfers_, otherTransfers_), open(channelList_, otherChannelLists_)}) {
    if (window) windows.push_back(window);
  }
  return windows;
}

// Each network has its own: a transfer's Cancel goes to its network.
DccTransfersView* TIrcFrame::TransfersWindowFor(ClientContext& context, bool open) {
  QPointer<QMdiSubWindow>& slot = &context == context_ ? transfers_ : otherTransfers_[&context];
  if (!slot && open) {
    auto* view =
        new TDccTransfersWindow([this, &context](int id) { CancelDccTransfer(context, id); });
    slot = area_->addSubWindow(view);
    slot->setAttribute(Qt::WA_DeleteOnClose);
    slot->setWindowIcon(QIcon(":/icons/DCCicon"));
    if (&context != context_ && networks_) {
      if (const Network* network = networks_->Of(context)) {
        slot->setWindowTitle(slot->windowTitle() + " [" +
                             QString::fromStdString(networks_->ShownName(*network)) + "]");
      }
    }
    slot->show();
  }
  // A transfer the person started or accepted: the window comes forward.
  if (open && slot) area_->setActiveSubWindow(slot);
  return slot ? static_cast<TDccTransfersWindow*>(slot->widget()) : nullptr;
}

ChannelListView* TIrcFrame::ChannelListWindow(bool open) {
  return ChannelListWindowFor(*context_, open);
}

// Each network has its own: a join from it goes to its network.
ChannelListView* TIrcFrame::ChannelListWindowFor(ClientContext& context, bool open) {
  QPointer<QMdiSubWindow>& slot = &context == context_ ? channelList_
                                                       : otherChannelLists_[&context];
  if (!slot && open) {
    auto* view = new TChannelListWindow(
        [&context](const std::string& channel) { JoinListedChannel(context, channel); },
        [&context](int minMembers) { RequestChannelList(context, minMembers); });
    slot = area_->addSubWindow(view);
    slot->setAttribute(Qt::WA_DeleteOnClose);
    slot->show();
  }
  if (open && slot) area_->setActiveSubWindow(slot);
  return slot ? static_cast<TChannelListWindow*>(slot->widget()) : nullptr;
}

// --- The seam's windows ----------------------------------------------------

ConversationView* TIrcFrame::CreateConversationWindow(WindowKind kind, std::string_view title) {
  return CreateWindowFor(*context_, kind, title);
}

ConversationView* TIrcFrame::CreateWindowFor(ClientContext& context, WindowKind kind,
                                             std::string_view title) {
  TIrcWindow* window = windows_.Make(kind, *this, context, context.PendingWindowText);
  // A window the server opens (a private message, a join confirmed) while
  // the person is typing opens behind the window they type in: the rest of
  // their line must not land in it.
  TIrcWindow* typingIn = ticks_.InTick() ? ActiveWindow() : nullptr;
  if (typingIn && typingIn->InputLine()->text().isEmpty()) typingIn = nullptr;
  windows_.Enter(*window);
  // Icons line up above the server strip whenever a window is minimised or
  // restored (the window area would put them behind the strip).
  connect(window, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates before, Qt::WindowStates now) {
            if ((before ^ now) & Qt::WindowMinimized) {
              QTimer::singleShot(0, this, [this] { arranger_.ArrangeIcons(); });
            }
          });
  if (kind != WindowKind::Server) arranger_.PlaceNewWindow(*window);
  ShowInactive(*window);
  if (&context != context_ && networks_) {
    if (const Network* network = networks_->Of(context)) {
      window->SetNetworkName(QString::fromStdString(networks_->ShownName(*network)));
    }
  }
  // Titled only now: every step of placing and showing a titled window
  // measures its title anew.
  window->SetTitle(title);
  if (kind == WindowKind::Server && windows_.LiveCount() == 1 && &context == context_) {
    arranger_.PlaceFirstServerWindow(*window);
  }
  window->SetUp();
  if (typingIn) return window;
  // Windows the server opens during a tick: the newest becomes the active
  // one as the tick ends. Making each active in turn would have every other
  // window redraw its title bar once per new window.
  if (ticks_.InTick()) {
    toActivate_ = window;
  } else {
    Activate(*window);
  }
  return window;
}

// Shown without becoming the active window: a disabled window does not take
// the activation its showing would give it.
void TIrcFrame::ShowInactive(TIrcWindow& window) {
  window.setEnabled(false);
  window.show();
  window.setEnabled(true);
}

void TIrcFrame::Activate(TIrcWindow& window) {
  area_->setActiveSubWindow(&window);
  window.InputLine()->setFocus();
}

TIrcWindow* TIrcFrame::ServerWindow() const {
  if (!context_) return nullptr;
  return dynamic_cast<TIrcWindow*>(context_->windows.ServerWindow());
}

void TIrcFrame::SetFrameTitle(std::string_view title) {
  if (!networks_ || !context_) {
    setWindowTitle(DecodeForDisplay(title));
    return;
  }
  SetNetworkTitle(*context_, title);
}

void TIrcFrame::SetCommandEnabled(CommandId command, bool on) {
  if (!networks_ || !context_ || &ActiveContext() == context_) {
    if (QAction* action = CommandAction(command)) action->setEnabled(on);
  }
  if (TIrcWindow* server = ServerWindow()) server->ToolBar()->EnableButton(command, on);
}

}  // namespace zelko
