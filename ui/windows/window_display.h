// What a conversation window adds to its pane and input line: each line the
// pane ends is read for who spoke and whether it calls for the user (the
// user's nick or a highlight word, or a private message in a query window),
// and marked; a clicked link opens in the desktop's browser, or joins its
// channel here; Tab finds nicks (those who spoke last first), channels and
// commands; a paste of several lines asks before it sends them all.
// The link of another server asks before the client leaves this one.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/view.h"
#include "ui/display/links.h"
#include "ui/display/tab_completion.h"

namespace zelko {

struct ClientContext;
class TIrcWindow;

class TWindowDisplay : public QObject {
  Q_OBJECT

 public:
  // `ask` answers "Send N lines to WINDOW?": 0 send, 1 as one line, 2
  // cancel; `confirm` a yes-or-no question.
  TWindowDisplay(TIrcWindow& window, ClientContext& context, std::function<int(const QString&)> ask,
                 std::function<bool(const QString&)> confirm);

  // The display settings of the context, applied to the pane.
  void ApplySettings();
  CompletionSources Sources() const;
  const RecentSpeakers& Speakers() const { return speakers_; }
  // What a click on a link does; public for the frame's irc:// hand-over too.
  void OpenLink(const QString& target, LinkKind kind);

 signals:
  // A line ended in the pane that calls for the user: `sender` said `text`
  // (without codes). The window itself is told directly; other lines tell
  // it only that they came.
  void CallingLine(const QString& sender, const QString& text);

 protected:
  void connectNotify(const QMetaMethod& signal) override;
  void disconnectNotify(const QMetaMethod& signal) override;

 private:
  void LineEnded(std::string& bytes, bool& highlight);
  void SendPastedLines(const std::vector<std::string>& lines, const QString& pasted);

  TIrcWindow& window_;
  ClientContext& context_;
  std::function<int(const QString&)> ask_;
  std::function<bool(const QString&)> confirm_;
  RecentSpeakers speakers_;
  int callingWatched_ = 0;  // connections to CallingLine
};

}  // namespace zelko
