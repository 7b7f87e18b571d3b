// What a conversation window asks of the frame that holds it: a command
// chosen on its toolbar, a double click in its name list, a hint for the
// status line, a question of its own asked modally, the user called for a
// line. A window knows its frame by this alone.
#pragma once

#include <QString>
#include <optional>

#include "core/command_id.h"
#include "ui/display/scrollback_budget.h"

class QDialog;

namespace zelko {

struct CoreContext;
class SpellChecker;
class TIrcWindow;

class WindowHost {
 public:
  virtual void CommandChosen(CommandId command, TIrcWindow& window) = 0;
  virtual void NameListDoubleClicked(TIrcWindow& window) = 0;
  virtual void ShowStatusText(const QString& text) = 0;
  // Runs a dialog of the window modally (see TTickLoop::RunModal); nothing
  // when the window went meanwhile.
  virtual std::optional<int> RunModal(QDialog& dialog, TIrcWindow& owner) = 0;
  // A line of `sender` in the window calls for the user: when the frame is
  // not where they look, the desktop is asked for them.
  virtual void CallForUser(TIrcWindow& window, const QString& sender, const QString& text) = 0;
  // The scrollback budget the windows share; nothing: each keeps its own.
  virtual ScrollbackBudget* Scrollback() { return nullptr; }
  // The spelling the input lines of that network's windows use (its
  // languages); nothing: none is checked.
  virtual SpellChecker* Spelling(CoreContext& network) {
    (void)network;
    return nullptr;
  }

 protected:
  ~WindowHost() = default;
};

}  // namespace zelko
