#include "protocol/interpreter.h"

#include "protocol/interpretation.h"
#include "protocol/line_table.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// Lines from the server itself read "[SERVER]" and their parameters, without
// the addressee when that is the user; the text is made only when `text`.
void DefaultDisplay(Interpretation& it, bool text) {
  ParsedLine& p = it.p;
  if (p.sender != it.state().ServerName) return;
  p.param1 = SplitFieldViews(p.param1, " ")[2];
  if (!text) return;
  if (EqualsIgnoreCase(TrimSpacesView(p.param1), it.env.ownNick)) {
    it.shown = Concat({"[SERVER] ", p.param2, " ", p.param3});
  } else {
    it.shown = Concat({"[SERVER] ", p.param1, " ", p.param2, " ", p.param3});
  }
}

}  // namespace

ServerLineResult InterpretServerLine(const ReceiveBuffer& input, InterpreterEnv& env) {
  ServerLineResult result;
  Interpretation it(input, env, result);
  const LineRow* row = InterpretedRow(it.p.command, it.p.irc);
  DefaultDisplay(it, !row || !row->ownText);
  if (row) row->interpret(it);
  if (!it.stopped) {
    // Shown is the working text (cut where it was built; messages, notices, topics and
    // reasons stay whole), or the whole line as received when no entry built
    // a text.
    it.result.Display(1) = it.shown.empty() ? std::string(it.line) : std::move(it.shown);
  }
  return result;
}

}  // namespace zelko
