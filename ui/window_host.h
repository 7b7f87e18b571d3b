// What a conversation window asks of the frame that holds it: a command
// chosen on its toolbar, a double click in its name list, a hint for the
// status line. A window knows its frame by this alone.
#pragma once

#include <QString>

#include "core/command_id.h"

namespace zelko {

class TIrcWindow;

class WindowHost {
 public:
  virtual void CommandChosen(CommandId command, TIrcWindow& window) = 0;
  virtual void NameListDoubleClicked(TIrcWindow& window) = 0;
  virtual void ShowStatusText(const QString& text) = 0;

 protected:
  ~WindowHost() = default;
};

}  // namespace zelko
