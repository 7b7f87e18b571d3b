#include "ui/windows/irc_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "commands/client_context.h"
#include "commands/typed_line.h"
#include "core/channel_topic.h"
#include "core/messages/typing.h"
#include "core/window_history.h"
#include "core/windows.h"
#include "protocol/text.h"
#include "ui/display/formatting.h"
#include "ui/pane/output_pane.h"
#include "ui/text_codec.h"
#include "ui/tool_bar.h"
#include "ui/windows/find_bar.h"
#include "ui/windows/formatted_text.h"
#include "ui/windows/input_line.h"
#include "ui/windows/member_counts.h"
#include "ui/windows/name_list.h"
#include "ui/windows/name_menu.h"
#include "ui/windows/topic_bar.h"
#include "ui/windows/window_display.h"
#include "ui/windows/window_host.h"

namespace zelko {

TIrcWindow::Busy::Busy(TIrcWindow& window) : window_(&window) { ++window.busy_; }

TIrcWindow::Busy::~Busy() {
  if (!window_) return;
  if (--window_->busy_ == 0 && window_->closed_) window_->deleteLater();
}

TIrcWindow::TIrcWindow(WindowHost& host, ClientContext& context, QWidget* parent)
    : TIrcWindow(host, context, WindowKind::Server, "ServerBar", parent) {}

TIrcWindow::TIrcWindow(WindowHost& host, ClientContext& context, WindowKind kind,
                       const QString& toolBarLayout, QWidget* parent)
    : QMdiSubWindow(parent), context_(context), host_(host), kind_(kind) {
  // The window goes when nothing of it runs any more, not at once (see Busy).
  setAttribute(Qt::WA_DeleteOnClose, false);
  CreateControls(toolBarLayout);
  CloseConfirmed = false;
}

TIrcWindow::~TIrcWindow() = default;

void TIrcWindow::CreateControls(const QString& toolBarLayout) {
  client_ = new QWidget(this);
  client_->setAutoFillBackground(true);
  client_->setBackgroundRole(QPalette::Window);
  setWidget(client_);
  inputLine_ = new TInputLine(client_);
  inputLine_->setObjectName("201");
  inputLine_->setAccessibleName(tr("Message"));
  outputPane_ = new TOutputPane(client_);
  outputPane_->setObjectName("202");
  outputPane_->setAccessibleName(tr("Conversation"));
  outputPane_->ShareScrollback(host_.Scrollback());
  outputPane_->SetTypingTarget(inputLine_);
  // Scrolled to the top: the page of the history above it.
  connect(
      outputPane_, &TOutputPane::ReachedTop, this, [this] { ShowOlderLines(context_, *this); },
      Qt::QueuedConnection);
  outputPane_->SetMenuExtras([this](QMenu& menu) {
    menu.addAction(tr("Clear &history..."), this, [this] {
      Busy busy(*this);  // the question runs its own loop; the window waits to go
      ClearWindowHistory(context_, *this);
    });
  });
  for (QWidget* control : {static_cast<QWidget*>(inputLine_), static_cast<QWidget*>(outputPane_)}) {
    control->move(1, 1);
  }
  inputLine_->resize(100, 25);
  outputPane_->resize(10, 25);
  toolBar_ = new TToolBar(client_, toolBarLayout);
  toolBar_->setAccessibleName(tr("Commands"));
  names_ = new NameListModel(this);
  client_->setFocusProxy(inputLine_);
  client_->installEventFilter(this);

  auto* find =
      new QShortcut(QKeySequence::Find, client_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(find, &QShortcut::activated, this, [this] { FindBar()->Open(); });
  display_ = new TWindowDisplay(
      *this, context_, [this](const QString& question) { return AskAboutPaste(question); },
      [this](const QString& question) { return Confirm(question); });
  // Made the active window, it has been seen.
  connect(this, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates, Qt::WindowStates now) {
            if (!(now & Qt::WindowActive)) return;
            unread_ = 0;
            ShowActivity(WindowActivity::None);
            lastCall_.invalidate();
          });

  connect(inputLine_, &TInputLine::LineEntered, this, [this](const std::string& line) {
    Busy busy(*this);
    EnterTypedLine(context_, *this, line);
  });
  connect(inputLine_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // What decides is whether it is empty and whether it is a command.
    OwnTyping(context_, *this, EncodeTyped(text.left(1)));
  });
  connect(toolBar_, &TToolBar::CommandPosted, this,
          [this](CommandId command) { host_.CommandChosen(command, *this); });
  connect(toolBar_, &TToolBar::StatusText, this,
          [this](const QString& text) { host_.ShowStatusText(text); });
}

// The list is made when any of it is first to be seen (or asked for): a
// window that other windows cover keeps only its names. A burst that opens
// many windows would otherwise make a list view for each.
TNameList* TIrcWindow::NameList() {
  if (nameList_) return nameList_;
  nameList_ = new TNameList(client_, *names_);
  nameList_->setObjectName("204");
  nameList_->setAccessibleName(tr("Names"));
  QWidget::setTabOrder(outputPane_, nameList_);
  connect(nameList_, &TNameList::NameMenuRequested, this, [this](QPoint where) {
    Busy busy(*this);  // the menu runs its own loop; the window waits to go
    QMenu menu(this);
    FillNameMenu(menu, context_, *this);
    if (!menu.isEmpty()) menu.exec(where);
  });
  connect(nameList_, &TNameList::NameDoubleClicked, this,
          [this] { host_.NameListDoubleClicked(*this); });
  PlaceNameList();
  nameList_->show();
  return nameList_;
}

// Made on first use: most windows are never searched, and a burst that
// opens many windows pays for every widget each one makes.
TFindBar* TIrcWindow::FindBar() {
  if (!findBar_) {
    findBar_ = new TFindBar(*outputPane_);
    connect(findBar_, &TFindBar::Closed, inputLine_, [this] { inputLine_->setFocus(); });
  }
  return findBar_;
}

int TIrcWindow::AskAboutPaste(const QString& question) {
  QMessageBox box(QMessageBox::Question, tr("Paste"), question, QMessageBox::NoButton, this);
  QPushButton* send = box.addButton(tr("&Send"), QMessageBox::AcceptRole);
  QPushButton* oneLine = box.addButton(tr("As &one line"), QMessageBox::ActionRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(send);
  if (!host_.RunModal(box, *this)) return 2;
  if (box.clickedButton() == send) return 0;
  if (box.clickedButton() == oneLine) return 1;
  return 2;
}

bool TIrcWindow::Confirm(const QString& question) {
  QMessageBox box(QMessageBox::Question, tr("Link"), question, QMessageBox::Yes | QMessageBox::No,
                  this);
  box.setDefaultButton(QMessageBox::No);
  return host_.RunModal(box, *this) == QMessageBox::Yes;
}

void TIrcWindow::SetUp() {
  PlaceInputLine();
  PlaceOutputPane();
  PlaceNameList();
  PlaceToolBar();
}

// One row of buttons is 30 high; a window too narrow for the row gets more.
int TIrcWindow::ToolBarHeight() const {
  return std::max(30, toolBar_->HeightForWidth(std::max(0, client_->width() - 120)));
}

void TIrcWindow::PlaceToolBar() {
  toolBar_->setGeometry(1, 1, std::max(0, client_->width() - 120), ToolBarHeight());
}

QRect TIrcWindow::NameListRect() const {
  const int header = counts_ ? counts_->sizeHint().height() : 0;
  return QRect(client_->width() - 115, 1 + header, 105,
               std::max(0, client_->height() - 30 - header));
}

void TIrcWindow::PlaceNameList() {
  if (counts_) counts_->setGeometry(client_->width() - 115, 1, 105, counts_->sizeHint().height());
  if (nameList_) nameList_->setGeometry(NameListRect());
}

void TIrcWindow::PlaceOutputPane() {
  if (!outputPane_) return;
  const int below = ToolBarHeight() - 30;  // rows the toolbar wrapped onto
  const int topic = topicBar_ ? topicBar_->BarHeight() : 0;
  const int width = std::max(0, client_->width() - 120);
  if (topicBar_) topicBar_->setGeometry(1, 33 + below, width, topic);
  outputPane_->setGeometry(1, 33 + below + topic, width,
                           std::max(0, client_->height() - 63 - below - topic - TypingHeight()));
}

void TIrcWindow::AddChannelBars() {
  TTopicBar::Actions actions{
      [this] { return MayChangeTopic(context_, *this); },
      [this](const std::string& topic) {
        Busy busy(*this);
        ChangeTopic(context_, *this, topic);
      },
      [this](const QString& href) { display_->OpenLink(href, LinkKindOf(href)); }};
  topicBar_ = new TTopicBar(client_, std::move(actions));
  counts_ = new TMemberCounts(client_, *names_);
  auto* editTopic =
      new QShortcut(Qt::Key_F2, client_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(editTopic, &QShortcut::activated, topicBar_, &TTopicBar::StartEditing);
  connect(topicBar_, &TTopicBar::EditingEnded, inputLine_, [this] { inputLine_->setFocus(); });
}

void TIrcWindow::SetTopic(std::string_view topic) {
  if (topicBar_) topicBar_->SetTopic(topic);
}

// The typing line takes its row below the input line only while it tells something.
int TIrcWindow::TypingHeight() const { return typing_ && !typing_->isHidden() ? 18 : 0; }

void TIrcWindow::PlaceInputLine() {
  const int typing = TypingHeight();
  inputLine_->setGeometry(1, client_->height() - 25 - typing, std::max(0, client_->width() - 2),
                          25);
  if (typing_) typing_->setGeometry(1, client_->height() - typing, client_->width() - 2, typing);
}

void TIrcWindow::ShowTyping(std::string_view text) {
  if (!typing_) {
    if (text.empty()) return;
    typing_ = new QLabel(client_);
    typing_->setObjectName("typing");
    typing_->setTextFormat(Qt::PlainText);  // a nick is never markup
    typing_->setForegroundRole(QPalette::PlaceholderText);
  }
  typing_->setText(DecodeForDisplay(text));
  typing_->setVisible(!text.empty());
  PlaceInputLine();
  PlaceOutputPane();
}

bool TIrcWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_) {
    if (event->type() == QEvent::Resize) {
      PlaceNameList();
      PlaceInputLine();
      PlaceOutputPane();
      PlaceToolBar();
    } else if (event->type() == QEvent::Paint) {
      if (!nameList_ && static_cast<QPaintEvent*>(event)->region().intersects(NameListRect())) {
        NameList();
      }
      PlaceInputLine();
      PlaceOutputPane();
      PlaceToolBar();
    }
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

void TIrcWindow::AppendOutput(std::string_view text) { outputPane_->AppendOutput(text); }

void TIrcWindow::ClearOutput() { outputPane_->ClearOutput(); }

std::size_t TIrcWindow::PrependEarlier(const std::vector<EarlierText>& lines) {
  std::vector<TOutputPane::EarlierLine> earlier;
  earlier.reserve(lines.size());
  for (const EarlierText& line : lines) earlier.push_back({line.text, line.timeMs / 1000});
  return outputPane_->PrependLines(earlier);
}

void TIrcWindow::ClearNames() {
  names_->Clear();
  if (counts_) counts_->NamesChanged();
}

void TIrcWindow::AddName(std::string_view name) {
  names_->Add(name);
  if (counts_) counts_->NamesChanged();
}

void TIrcWindow::RemoveName(std::string_view name) {
  names_->Remove(name);
  if (counts_) counts_->NamesChanged();
}

void TIrcWindow::SetNameLook(std::string_view nick, bool away, std::string_view toolTip) {
  names_->SetLook(nick, away, toolTip);
}

int TIrcWindow::NameCount() const { return names_->NameCount(); }

std::string TIrcWindow::NameAt(int position) const { return names_->NameAt(position); }

// Without a list on the screen nothing can have been selected.
int TIrcWindow::SelectedIndex() const { return nameList_ ? nameList_->SelectedIndex() : -1; }

std::string TIrcWindow::SelectedName() const {
  return nameList_ ? nameList_->SelectedName() : std::string();
}

QString ShownTitle(const QString& title, WindowActivity activity) {
  switch (activity) {
    case WindowActivity::None: return title;
    case WindowActivity::NewLines: return QStringLiteral("* ") + title;
    case WindowActivity::Attention: return QStringLiteral("! ") + title;
  }
  return title;
}

void TIrcWindow::SetTitle(std::string_view title) {
  // A caption cannot show a topic's colours; their digits would read as text.
  title_ = DecodeForDisplay(StripFormatting(title));
  setWindowTitle(ShownTitle(title_ + networkMark_, activity_));
}

void TIrcWindow::SetNetworkName(const QString& name) {
  networkMark_ = name.isEmpty() ? QString() : QStringLiteral(" [") + name + QStringLiteral("]");
  if (!title_.isEmpty()) setWindowTitle(ShownTitle(title_ + networkMark_, activity_));
}

void TIrcWindow::ShowActivity(WindowActivity activity) {
  if (activity == activity_) return;
  activity_ = activity;
  setWindowTitle(ShownTitle(title_ + networkMark_, activity_));
}

// The window area marks its active window so; no search for the area.
bool TIrcWindow::LookedAt() const { return windowState() & Qt::WindowActive; }

// A window the person is not looking at shows that a line called for them;
// the frame is asked to tell them, at most every few seconds.
void TIrcWindow::NoteCallingLine(std::string_view sender, std::string_view text) {
  constexpr qint64 kCallInterval = 5000;  // milliseconds
  if (!LookedAt()) ShowActivity(WindowActivity::Attention);
  if (lastCall_.isValid() && lastCall_.elapsed() < kCallInterval) return;
  lastCall_.start();
  host_.CallForUser(*this, DecodeForDisplay(sender), DecodeForDisplay(text));
}

void TIrcWindow::Close() {
  if (closed_) return;
  {
    Busy busy(*this);  // asking may run a typed line (the part request)
    if (!MayCloseWindow(context_, *this)) return;
    closed_ = true;
    emit Closing();
    hide();
  }
}

void TIrcWindow::closeEvent(QCloseEvent* event) {
  // The user's close (button, system menu, Ctrl+W) asks the client first; an
  // agreeing window goes by Close, never by the framework's own deletion.
  event->ignore();
  if (!closed_ && !context_.ClosingDown) context_.recorder.Closed(*this);
  Close();
}

TChannelWindow::TChannelWindow(WindowHost& host, ClientContext& context, QWidget* parent)
    : TIrcWindow(host, context, WindowKind::Channel, "ChannelBar", parent) {
  AddChannelBars();
}

TPrivateWindow::TPrivateWindow(WindowHost& host, ClientContext& context, QWidget* parent)
    : TIrcWindow(host, context, WindowKind::Query, "QueryBar", parent) {}

}  // namespace zelko
