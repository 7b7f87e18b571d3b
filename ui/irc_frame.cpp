#include "ui/irc_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "commands/alias_list.h"
#include "commands/client_context.h"
#include "commands/menu_commands.h"
#include "core/receive_loop.h"
#include "core/session.h"
#include "core/config_file.h"
#include "core/link_session.h"
#include "core/settings_file.h"
#include "core/windows.h"
#include "ui/about_dialog.h"
#include "ui/frame_menu.h"
#include "ui/input_line.h"
#include "ui/irc_window.h"
#include "ui/menu_hints.h"
#include "ui/prompt_dialog.h"
#include "ui/settings_dialogs.h"
#include "ui/status_line.h"
#include "ui/text_codec.h"
#include "ui/tool_bar.h"

namespace zelko {

namespace {

constexpr std::string_view kFrameTitle = "Zelko Client for Windows";

CommandId CommandOf(const QAction* action) {
  if (!action || action->isSeparator()) return CommandId::None;
  return FindCommand(action->data().toInt()).value_or(CommandId::None);
}

}  // namespace

// Open while a modal loop runs. When the loop was opened inside a tick, the
// frame's own timer cannot fire again until that tick ends (a timer never
// re-enters its handler), so a second timer keeps the ticks coming.
class TIrcFrame::ModalScope {
 public:
  explicit ModalScope(TIrcFrame& frame) : frame_(frame) {
    ++frame_.modalDepth_;
    if (frame_.tickDepth_ > 0) {
      nested_ = std::make_unique<QTimer>();
      QObject::connect(nested_.get(), &QTimer::timeout, &frame_, &TIrcFrame::Tick);
      nested_->start(kTickMilliseconds);
    }
  }
  ~ModalScope() { --frame_.modalDepth_; }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  TIrcFrame& frame_;
  std::unique_ptr<QTimer> nested_;
};

TIrcFrame::TIrcFrame() {
  setObjectName("TIrcFrame");
  setWindowTitle(QString::fromUtf8(kFrameTitle.data(), kFrameTitle.size()));
  setWindowIcon(QIcon(":/icons/AMAINICON"));
  client_ = new QWidget(this);
  client_->setObjectName("FrameClient");
  setCentralWidget(client_);
  area_ = new QMdiArea(client_);
  area_->setObjectName("WindowArea");
  area_->setFrameStyle(QFrame::NoFrame);  // windows are placed in the frame's own coordinates
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setBackground(QColor(128, 128, 128));  // the classic workspace grey
  statusLine_ = new TStatusLine(client_);
  client_->installEventFilter(this);
  CreateMenus();
  tickTimer_.setInterval(kTickMilliseconds);
  connect(&tickTimer_, &QTimer::timeout, this, &TIrcFrame::Tick);
}

TIrcFrame::~TIrcFrame() = default;

void TIrcFrame::Attach(ClientContext& context) {
  context_ = &context;
  context.frameActions = this;
}

void TIrcFrame::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("Servermenu");
  for (const PopupData& popup : kServerMenu) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(popup.title.data(), popup.title.size()));
    menu->installEventFilter(this);
    for (const MenuItemData& item : popup.items) {
      if (item.command == CommandId::None) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(item.label.data(), item.label.size()));
      action->setData(CommandNumber(item.command));
      const CommandId id = item.command;
      connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id, ActiveWindow()); });
      commandActions_[id] = action;
    }
    connect(menu, &QMenu::hovered, this,
            [this](QAction* action) { MenuHighlighted(CommandOf(action)); });
    connect(menu, &QMenu::aboutToHide, this, [this] {
      // A menu closes also when the next popup of the bar opens: only when
      // none is open any more does the idle text return.
      QTimer::singleShot(0, this, [this] {
        if (!menuBar()->activeAction()) MenuHighlighted(CommandId::None);
      });
    });
  }
  // Accelerator table 100.
  commandActions_[CommandId::Cascade]->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  commandActions_[CommandId::Tile]->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
  connect(Popup(kWindowListPopup), &QMenu::aboutToShow, this, &TIrcFrame::RebuildWindowList);
  connect(bar, &QMenuBar::hovered, this, [this](QAction* action) {
    if (action && action->menu()) PopupHighlighted(menuBar()->actions().indexOf(action));
  });
  bar->installEventFilter(this);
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

// --- Start-up and end ------------------------------------------------------

bool TIrcFrame::SetUp() {
  ClientContext& context = *context_;
  if (!ReadSettingsFile(context)) {
    if (startLink_) {  // the link's server is the likely choice
      context.settings.serverHost = startLink_->host;
      context.settings.portText = LinkPortText(*startLink_);
    }
    // First start: both dialogs, owned by the frame, which is not shown yet.
    ShowServerDialog(nullptr);
    ShowPersonalDialog(nullptr);
    if (const std::optional<std::string> problem = FirstStartProblem(context)) {
      MessageBox(*problem, "Fatal error", nullptr);
      EndProgram(0);
      return false;
    }
  }
  if (startLink_) UseLinkForThisRun(context, *startLink_);
  ReadConfigFile(context);
  PlaceFrameOnScreen();
  // Shown before the first connection attempt, which may block for a while:
  // the person sees the program at once.
  show();
  PlaceFrameOnScreen();
  QApplication::processEvents();
  OpenConversationWindow(context);
  if (endCode_) return false;
  tickTimer_.start();
  SetFrameTitle(std::string(kFrameTitlePrefix) + context.settings.ownNick + ")");
  return true;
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
  tickTimer_.stop();
  menuBar()->clear();
  commandActions_.clear();
  windowListActions_.clear();
  WriteSettingsFile(context);
  delete statusLine_;
  statusLine_ = nullptr;
  SaveAliasesAtExit(context);
}

void TIrcFrame::EndProgram(int exitCode) {
  endCode_ = exitCode;
  tickTimer_.stop();
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(exitCode);
}

void TIrcFrame::closeEvent(QCloseEvent* event) {
  // A modal dialog is waiting for its answer: it closes first.
  if (modalDepth_ > 0 || !context_) {
    event->setAccepted(!context_);
    return;
  }
  context_->ClosingDown = true;
  const std::vector<TIrcWindow*> windows = LiveWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!MayCloseWindow(*context_, **it)) {
      event->ignore();
      return;
    }
  }
  event->accept();
  QCoreApplication::quit();
}

// --- Ticks and modal loops -------------------------------------------------

void TIrcFrame::Tick() {
  if (!context_ || endCode_) return;
  ++tickDepth_;
  ReceiveTick(*context_);
  --tickDepth_;
  // A burst that the tick's time budget left waiting goes on as soon as the
  // events that came meanwhile (painting, input) have been handled.
  if (tickDepth_ == 0 && !followUpQueued_ && context_->connection.HasLine()) {
    followUpQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      followUpQueued_ = false;
      Tick();
    });
  }
}

std::optional<int> TIrcFrame::RunModal(QDialog& dialog, TIrcWindow* owner) {
  QPointer<TIrcWindow> watched(owner);
  if (owner && owner->IsClosed()) return std::nullopt;
  if (owner) connect(owner, &TIrcWindow::Closing, &dialog, &QDialog::reject);
  ModalScope scope(*this);
  const int result = dialog.exec();
  if (owner && (!watched || watched->IsClosed())) return std::nullopt;
  return result;
}

void TIrcFrame::MessageBox(std::string_view text, std::string_view caption, ConversationView*) {
  // Always shown over the frame: a window that closes while the box is open
  // takes nothing of the box with it.
  QMessageBox box(QMessageBox::Critical, DecodeForDisplay(caption), DecodeForDisplay(text),
                  QMessageBox::Ok, this);
  box.setObjectName("MessageBox");
  RunModal(box, nullptr);
}

std::optional<std::string> TIrcFrame::Prompt(std::string_view resource,
                                             std::string_view initialText,
                                             ConversationView* owner) {
  auto* window = dynamic_cast<TIrcWindow*>(owner);
  if (window && window->IsClosed()) return std::nullopt;
  QPointer<TIrcWindow> watched(window);
  QWidget* parent = window ? static_cast<QWidget*>(window) : this;
  std::optional<std::string> answer;
  {
    // The prompt is a child of its owner: the owner's closing dismisses it.
    QMetaObject::Connection dismiss;
    if (window) {
      dismiss = connect(window, &TIrcWindow::Closing, this, [window] {
        for (QDialog* dialog : window->findChildren<QDialog*>()) dialog->reject();
      });
    }
    ModalScope scope(*this);
    answer = RunPromptDialog(parent, resource, initialText);
    disconnect(dismiss);
  }
  if (window && (!watched || watched->IsClosed())) return std::nullopt;
  return answer;
}

// --- The seam's windows ----------------------------------------------------

QIcon TIrcFrame::IconFor(WindowKind kind) {
  // A kind's icon is fixed when its first window opens, from the pending
  // window text of that moment.
  const auto known = kindIcons_.find(kind);
  if (known != kindIcons_.end()) return known->second;
  const std::string& pending = context_->PendingWindowText;
  const char first = pending.empty() ? '\0' : pending.front();
  const char* name = first == '\0' ? "Servericon"
                     : first == '#' ? "Channelicon"
                     : first == '+' ? "DCCicon"
                                    : "Privateicon";
  QIcon icon(QString(":/icons/") + name);
  kindIcons_[kind] = icon;
  return icon;
}

ConversationView* TIrcFrame::CreateConversationWindow(WindowKind kind, std::string_view title) {
  const QString shown = DecodeForDisplay(title);
  TIrcWindow* window = nullptr;
  switch (kind) {
    case WindowKind::Server: window = new TIrcWindow(*this, *context_); break;
    case WindowKind::Channel: window = new TChannelWindow(*this, *context_); break;
    case WindowKind::Query: window = new TPrivateWindow(*this, *context_); break;
  }
  window->setWindowIcon(IconFor(kind));
  window->setObjectName(kind == WindowKind::Server ? "TIrcWindow"
                        : kind == WindowKind::Channel ? "TChannelWindow"
                                                      : "TPrivateWindow");
  // A window the server opens (a private message, a join confirmed) while
  // the person is typing opens behind the window they type in: the rest of
  // their line must not land in it.
  TIrcWindow* typingIn = tickDepth_ > 0 ? ActiveWindow() : nullptr;
  if (typingIn && typingIn->InputLine()->text().isEmpty()) typingIn = nullptr;
  QPointer<QWidget> focused = QApplication::focusWidget();
  area_->addSubWindow(window);
  windows_.push_back(window);
  // Icons line up above the server strip whenever a window is minimised or
  // restored (the window area would put them behind the strip).
  connect(window, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates before, Qt::WindowStates now) {
            if ((before ^ now) & Qt::WindowMinimized) {
              QTimer::singleShot(0, this, &TIrcFrame::ArrangeIcons);
            }
          });
  if (kind != WindowKind::Server) PlaceNewWindow(*window);
  window->show();
  // Titled only now: every step of placing and showing a titled window
  // measures its title anew.
  window->setWindowTitle(shown);
  window->SetUp();
  if (typingIn && !typingIn->IsClosed()) {
    area_->setActiveSubWindow(typingIn);
    if (focused) focused->setFocus();
  }
  return window;
}

// A new channel or query window: cascaded over the upper part of the window
// area, above the server window's strip.
void TIrcFrame::PlaceNewWindow(TIrcWindow& window) {
  const QRect area = area_->rect();
  const int earlier = std::max(0, LiveWindowCount() - 2);  // not the server window, not this one
  const int step = std::max(20, window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int width = std::max(320, area.width() * 3 / 4);
  const int height = std::max(200, area.height() * 3 / 5);
  const int places = std::max(1, std::min(10, (area.height() - height) / step));
  const int slot = earlier % places;
  window.setGeometry(slot * step, slot * step, width, height);
}

std::vector<TIrcWindow*> TIrcFrame::LiveWindows() const {
  std::vector<TIrcWindow*> live;
  for (const QPointer<TIrcWindow>& window : windows_) {
    if (window && !window->IsClosed()) live.push_back(window.data());
  }
  return live;
}

TIrcWindow* TIrcFrame::ActiveWindow() const {
  auto* window = qobject_cast<TIrcWindow*>(area_->currentSubWindow());
  return window && !window->IsClosed() ? window : nullptr;
}

TIrcWindow* TIrcFrame::ServerWindow() const {
  if (!context_) return nullptr;
  return dynamic_cast<TIrcWindow*>(context_->windows.ServerWindow());
}

void TIrcFrame::SetFrameTitle(std::string_view title) { setWindowTitle(DecodeForDisplay(title)); }

void TIrcFrame::SetCommandEnabled(CommandId command, bool on) {
  if (QAction* action = CommandAction(command)) action->setEnabled(on);
  if (TIrcWindow* server = ServerWindow()) server->ToolBar()->EnableButton(command, on);
}

// --- Commands --------------------------------------------------------------

void TIrcFrame::DispatchCommand(CommandId command, TIrcWindow* target) {
  if (!context_ || (target && target->IsClosed())) return;
  std::optional<TIrcWindow::Busy> busy;
  if (target) busy.emplace(*target);
  DeliverCommand(*context_, target, command);
}

void TIrcFrame::ShowServerOptions(ConversationView* owner) {
  ShowServerDialog(dynamic_cast<TIrcWindow*>(owner));
}

void TIrcFrame::ShowPersonalData(ConversationView* owner) {
  ShowPersonalDialog(dynamic_cast<TIrcWindow*>(owner));
}

void TIrcFrame::Arrange(Arrangement how) {
  switch (how) {
    case Arrangement::Tile: TileWindows(); return;
    case Arrangement::Cascade: CascadeWindows(); return;
    case Arrangement::Icons: ArrangeIcons(); return;
  }
}

void TIrcFrame::Exit() { close(); }

void TIrcFrame::NameListDoubleClicked(TIrcWindow& window) {
  if (!context_ || window.IsClosed()) return;
  TIrcWindow::Busy busy(window);
  HandleNameListDoubleClick(*context_, window);
}

void TIrcFrame::ShowServerDialog(TIrcWindow* owner) {
  TServerDialog dialog(owner ? static_cast<QWidget*>(owner) : this, context_->settings);
  if (RunModal(dialog, owner) == QDialog::Accepted) {
    AcceptServerDialog(*context_, dialog.Host(), dialog.Port());
  }
}

void TIrcFrame::ShowPersonalDialog(TIrcWindow* owner) {
  TPersonalDialog dialog(owner ? static_cast<QWidget*>(owner) : this, context_->settings);
  if (RunModal(dialog, owner) == QDialog::Accepted) {
    AcceptPersonalDialog(*context_, dialog.Nick(), dialog.RealName(), dialog.LoginName());
  }
}

void TIrcFrame::ShowAbout() {
  TAboutDialog about(this);
  RunModal(about, nullptr);
}

// --- Window arrangement ----------------------------------------------------

void TIrcFrame::PlaceServerStrip() {
  TIrcWindow* server = ServerWindow();
  if (!server || server->isMinimized()) return;
  const QRect a = FrameClientArea();
  const int w = a.width(), h = a.height();
  if (server->isMaximized()) server->showNormal();
  server->setGeometry(a.left() + 1, a.top() + h - h / 3 - 53, w - 2, h / 3 + 30);
  server->raise();  // the strip may cover parts of the arranged windows
  PlaceOnRepaint();
}

// The windows tile and cascade: the conversation windows that are not
// minimised, in `order`, brought back from maximised. The server window is
// left out: it keeps its strip along the bottom.
std::vector<QMdiSubWindow*> TIrcFrame::ArrangedWindows(QMdiArea::WindowOrder order) const {
  std::vector<QMdiSubWindow*> arranged;
  const QMdiSubWindow* server = ServerWindow();
  for (QMdiSubWindow* window : area_->subWindowList(order)) {
    if (window == server || window->isMinimized()) continue;
    if (window->isMaximized()) window->showNormal();
    arranged.push_back(window);
  }
  return arranged;
}

// The part of the window area that tiling, cascading and the icons use:
// above the server window's strip, so that no arranged window ends up wholly
// behind it or with its input line out of reach.
QRect TIrcFrame::ArrangeArea() const {
  QRect area = area_->viewport()->rect();
  const TIrcWindow* server = ServerWindow();
  if (server && server->isVisible() && !server->isMinimized()) {
    const int top = server->geometry().top();
    if (top >= area.height() / 3) area.setBottom(top - 1);
  }
  return area;
}

// Minimised windows stay in view over the others.
void TIrcFrame::RaiseIcons() {
  for (TIrcWindow* window : LiveWindows()) {
    if (window->isMinimized()) window->raise();
  }
}

// A grid as near to square as the count allows, filling the area above the
// server strip; the last row's windows share its width.
void TIrcFrame::TileWindows() {
  PlaceServerStrip();
  const std::vector<QMdiSubWindow*> tiled = ArrangedWindows(QMdiArea::CreationOrder);
  const QRect area = ArrangeArea();
  const int count = static_cast<int>(tiled.size());
  if (count > 0) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const int height = area.height() / rows;
    for (int i = 0; i < count; ++i) {
      const int row = i / columns;
      const int inRow = row == rows - 1 ? count - row * columns : columns;
      const int width = area.width() / inRow;
      tiled[i]->setGeometry((i % columns) * width, row * height, width, height);
    }
  }
  RaiseIcons();
}

// Each window one title bar lower and further right than the one beneath,
// so that every title stays in view and the active one ends on top. They
// share one size that leaves room for the steps (the area's own cascade
// would shrink them to their size hints).
void TIrcFrame::CascadeWindows() {
  PlaceServerStrip();
  const std::vector<QMdiSubWindow*> cascaded = ArrangedWindows(QMdiArea::StackingOrder);
  const QRect area = ArrangeArea();
  const int step = std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int count = static_cast<int>(cascaded.size());
  const int width = std::max(area.width() / 2, area.width() - (count - 1) * step);
  const int height = std::max(area.height() / 2, area.height() - (count - 1) * step);
  const int places = std::max(1, std::min(area.width() - width, area.height() - height) / step + 1);
  for (int i = 0; i < count; ++i) {
    const int slot = i % places;
    cascaded[i]->setGeometry(slot * step, slot * step, width, height);
    cascaded[i]->raise();
  }
  if (TIrcWindow* server = ServerWindow()) server->raise();
  RaiseIcons();
}

// Minimised windows stand in a row along the bottom of the arranging area,
// further rows above, over the other windows.
void TIrcFrame::ArrangeIcons() {
  const QRect area = ArrangeArea();
  int x = 0;
  int y = area.bottom() + 1;
  int rowHeight = 0;
  for (TIrcWindow* window : LiveWindows()) {
    if (!window->isMinimized()) continue;
    const QSize size = window->size();
    if (x > 0 && x + size.width() > area.width()) {
      x = 0;
      y -= rowHeight;
    }
    rowHeight = std::max(rowHeight, size.height());
    window->move(x, y - size.height());
    window->raise();
    x += size.width();
  }
}

// --- Layout ----------------------------------------------------------------

QRect TIrcFrame::FrameClientArea() const { return QRect(QPoint(0, 0), client_->size()); }

void TIrcFrame::PlaceOnSizeChange() {
  const int w = client_->width(), h = client_->height();
  int y = h;
  if (statusLine_) {
    const int lineHeight = statusLine_->LineHeight();
    y = h - lineHeight;
    statusLine_->setGeometry(-1, y, w + 2, lineHeight + 1);
  }
  area_->setGeometry(0, 0, w, std::max(0, y - 1));
}

void TIrcFrame::PlaceOnRepaint() {
  if (!statusLine_) return;
  statusLine_->setGeometry(0, client_->height() - 22, client_->width(), 22);
}

bool TIrcFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_) {
    if (event->type() == QEvent::Resize) {
      PlaceOnSizeChange();
    } else if (event->type() == QEvent::Paint && !repaintPlacementQueued_) {
      // Placed right after the repaint, not while it is drawn.
      repaintPlacementQueued_ = true;
      QTimer::singleShot(0, this, [this] {
        repaintPlacementQueued_ = false;
        PlaceOnRepaint();
      });
    }
  } else if (watched == menuBar() && event->type() == QEvent::MouseMove &&
             !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) &&
             !QApplication::activePopupWidget() && !menuBar()->hasFocus()) {
    // The mouse merely passing over the bar, no menu open: the bar may light
    // up its title, but the menus are not in use, so no hint is shown (it
    // would stay, as no closing menu brings the idle text back).
    const QSignalBlocker quiet(menuBar());
    static_cast<QObject*>(menuBar())->event(event);
    return true;
  } else if (auto* menu = qobject_cast<QMenu*>(watched);
             menu && event->type() == QEvent::MouseMove) {
    // Every item under the mouse counts, grayed ones and separators too.
    const QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    MenuHighlighted(CommandOf(action));
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Hints -----------------------------------------------------------------

void TIrcFrame::ShowStatusText(const QString& text) {
  if (statusLine_) statusLine_->SetText(text);
}

void TIrcFrame::MenuHighlighted(CommandId command) {
  if (const std::optional<std::string_view> hint = HintForMenuItem(command)) {
    ShowStatusText(DecodeForDisplay(*hint));
  }
}

void TIrcFrame::PopupHighlighted(int popupPosition) {
  if (const std::optional<std::string_view> hint = HintForPopup(popupPosition)) {
    ShowStatusText(DecodeForDisplay(*hint));
  }
}

// --- The window list ---------------------------------------------------------

void TIrcFrame::RebuildWindowList() {
  QMenu* menu = Popup(kWindowListPopup);
  for (QAction* action : windowListActions_) {
    menu->removeAction(action);
    action->deleteLater();
  }
  windowListActions_.clear();
  listedWindows_.clear();
  const std::vector<TIrcWindow*> windows = LiveWindows();
  if (windows.empty()) return;
  windowListActions_.push_back(menu->addSeparator());
  const TIrcWindow* active = ActiveWindow();
  for (int k = 0; k < static_cast<int>(windows.size()) && k < kListedWindows; ++k) {
    TIrcWindow* window = windows[static_cast<std::size_t>(k)];
    QAction* action = menu->addAction(QString("&%1 %2").arg(k + 1).arg(window->windowTitle()));
    const CommandId command = ListedWindowCommand(k);
    action->setData(CommandNumber(command));
    action->setCheckable(true);
    action->setChecked(window == active);
    connect(action, &QAction::triggered, this,
            [this, command] { DispatchCommand(command, ActiveWindow()); });
    windowListActions_.push_back(action);
    listedWindows_.emplace_back(window);
  }
  if (windows.size() > static_cast<std::size_t>(kListedWindows)) {
    QAction* more = menu->addAction(tr("&More Windows..."));
    more->setData(CommandNumber(CommandId::MoreWindows));
    connect(more, &QAction::triggered, this,
            [this] { DispatchCommand(CommandId::MoreWindows, ActiveWindow()); });
    windowListActions_.push_back(more);
  }
}

// The window the list showed there, unless it has closed since.
void TIrcFrame::ActivateListedWindow(int position) {
  if (position < 0 || position >= static_cast<int>(listedWindows_.size())) return;
  TIrcWindow* window = listedWindows_[static_cast<std::size_t>(position)];
  if (window && !window->IsClosed()) area_->setActiveSubWindow(window);
}

void TIrcFrame::ShowWindowList() {
  QDialog dialog(this);
  dialog.setWindowTitle(tr("Select Window"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  std::vector<QPointer<TIrcWindow>> windows;
  for (TIrcWindow* window : LiveWindows()) {
    list->addItem(window->windowTitle());
    windows.emplace_back(window);
    if (window == ActiveWindow()) list->setCurrentRow(list->count() - 1);
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  if (RunModal(dialog, nullptr) != QDialog::Accepted) return;
  const int row = list->currentRow();
  if (row < 0 || row >= static_cast<int>(windows.size())) return;
  if (TIrcWindow* chosen = windows[static_cast<std::size_t>(row)]; chosen && !chosen->IsClosed()) {
    area_->setActiveSubWindow(chosen);
  }
}

}  // namespace zelko
