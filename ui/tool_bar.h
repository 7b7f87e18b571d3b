// A row of picture buttons built from a ToolBarData layout resource.
#pragma once

#include <QString>
#include <QWidget>

namespace zelko {

class TToolBar : public QWidget {
  Q_OBJECT

 public:
  // layoutName: "ServerBar", "ChannelBar" or "QueryBar".
  TToolBar(QWidget* parent, const QString& layoutName);
  // The first button with that command id is enabled or disabled; repaints
  // only on a change.
  void EnableButton(int commandId, bool enable);

 signals:
  // A button was released over itself while enabled.
  void CommandPosted(int commandId);
  // The status line should show this text (a hint, or the idle text).
  void StatusText(const QString& text);
};

}  // namespace zelko
