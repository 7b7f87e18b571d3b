// The conversation windows inside the frame's window area: the server window
// (TIrcWindow), channel windows (TChannelWindow) and query windows
// (TPrivateWindow). Each holds a toolbar, the output pane 202, the name list
// 204 and the input line 201, laid out by fixed arithmetic from its client
// area. What a typed line, a command or a close does is the client's logic;
// the window hands them on.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <string>
#include <string_view>

#include "core/view.h"

namespace zelko {

struct ClientContext;
class WindowHost;
class TInputLine;
class NameListModel;
class TNameList;
class TOutputPane;
class TToolBar;
class TFindBar;
class TWindowDisplay;
class TTopicBar;
class TMemberCounts;

// What arrived in a window since it was last the active one: new lines, or
// a line that calls for the user (their nick, a highlight word, a private
// message). Shown before its title: "* " and "! ".
enum class WindowActivity { None, NewLines, Attention };
QString ShownTitle(const QString& title, WindowActivity activity);

class TIrcWindow : public QMdiSubWindow, public ConversationView {
  Q_OBJECT

 public:
  // The server window (the frame titles a window once it is shown), made
  // straight into its place in the window area (`parent`, the area's
  // viewport): moving a window there afterwards costs as much again.
  TIrcWindow(WindowHost& host, ClientContext& context, QWidget* parent = nullptr);
  ~TIrcWindow() override;

  // The seam.
  WindowKind Kind() const override { return kind_; }
  WindowHost& Host() const { return host_; }
  void AppendOutput(std::string_view text) override;
  void ClearOutput() override;
  std::size_t PrependEarlier(const std::vector<EarlierText>& lines) override;
  void ClearNames() override;
  void AddName(std::string_view name) override;
  void RemoveName(std::string_view name) override;
  void SetNameLook(std::string_view nick, bool away, std::string_view toolTip) override;
  int NameCount() const override;
  std::string NameAt(int position) const override;
  int SelectedIndex() const override;
  std::string SelectedName() const override;
  void SetTitle(std::string_view title) override;
  void SetTopic(std::string_view topic) override;
  void ShowTyping(std::string_view text) override;
  void Close() override;

  // The title the client's logic gave; the caption adds the activity mark,
  // and after it the network's name for a window of a further network (two
  // networks may well have a channel of the same name).
  const QString& Title() const { return title_; }
  void SetNetworkName(const QString& name);
  WindowActivity Activity() const { return activity_; }
  // A line came (for every line: it must be cheap).
  void NoteNewLine() {
    if (LookedAt()) return;
    ++unread_;
    if (activity_ == WindowActivity::None) ShowActivity(WindowActivity::NewLines);
  }
  // Lines come since the window was last the active one.
  int Unread() const { return unread_; }
  // The network's context the window belongs to.
  ClientContext& Context() const { return context_; }

  // A line of `sender` (bytes as received, without codes) calls for the
  // user; for every such line, so the texts are decoded only when the host
  // is to be told.
  void NoteCallingLine(std::string_view sender, std::string_view text);

  // Once, right after the window is shown and placed: the layout.
  virtual void SetUp();
  void PlaceToolBar();
  int ToolBarHeight() const;
  void PlaceNameList();
  QRect NameListRect() const;
  void PlaceOutputPane();
  void PlaceInputLine();

  TInputLine* InputLine() const { return inputLine_; }
  // Who is typing, under the input line; nullptr until someone first types.
  QLabel* TypingLine() const { return typing_; }
  TOutputPane* OutputPane() const { return outputPane_; }
  TNameList* NameList();
  TToolBar* ToolBar() const { return toolBar_; }
  TFindBar* FindBar();
  TWindowDisplay* Display() const { return display_; }
  // A channel window's topic bar and name-list header; nullptr elsewhere.
  TTopicBar* TopicBar() const { return topicBar_; }
  TMemberCounts* MemberCounts() const { return counts_; }
  QWidget* Client() const { return client_; }
  // The window agreed to close; it goes as soon as nothing of it is running.
  bool IsClosed() const { return closed_; }
  int WindowIndex = 0;

  // Held while the window's own handlers call into the client's logic, which
  // may run modal loops: a window closed meanwhile is destroyed only when the
  // last one ends, never under its own running code.
  class Busy {
   public:
    explicit Busy(TIrcWindow& window);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    QPointer<TIrcWindow> window_;
  };

 signals:
  // The window agreed to close: dialogs it owns give up.
  void Closing();

 protected:
  TIrcWindow(WindowHost& host, ClientContext& context, WindowKind kind,
             const QString& toolBarLayout, QWidget* parent);
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A channel window's topic bar above the pane and counts above the names.
  void AddChannelBars();
  ClientContext& context_;
  WindowHost& host_;

 private:
  void CreateControls(const QString& toolBarLayout);
  // "Send N lines to ...?": 0 send them, 1 as one line, 2 not at all.
  int AskAboutPaste(const QString& question);
  bool Confirm(const QString& question);
  bool LookedAt() const;
  void ShowActivity(WindowActivity activity);

  WindowKind kind_;
  QWidget* client_ = nullptr;
  TInputLine* inputLine_ = nullptr;
  QLabel* typing_ = nullptr;
  int TypingHeight() const;
  TOutputPane* outputPane_ = nullptr;
  NameListModel* names_ = nullptr;  // kept whether or not a list shows them
  TNameList* nameList_ = nullptr;
  TToolBar* toolBar_ = nullptr;
  TFindBar* findBar_ = nullptr;
  TWindowDisplay* display_ = nullptr;
  TTopicBar* topicBar_ = nullptr;
  TMemberCounts* counts_ = nullptr;
  QString title_;
  QString networkMark_;  // " [NETWORK]", or empty
  WindowActivity activity_ = WindowActivity::None;
  int unread_ = 0;
  QElapsedTimer lastCall_;  // since the window last called for the user
  int busy_ = 0;
  bool closed_ = false;
};

class TChannelWindow : public TIrcWindow {
  Q_OBJECT

 public:
  TChannelWindow(WindowHost& host, ClientContext& context, QWidget* parent = nullptr);
};

class TPrivateWindow : public TIrcWindow {
  Q_OBJECT

 public:
  // The other person's name comes into the name list from the client's logic.
  TPrivateWindow(WindowHost& host, ClientContext& context, QWidget* parent = nullptr);
};

}  // namespace zelko
