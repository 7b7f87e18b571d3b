#include "protocol/standard_replies.h"

#include "protocol/text.h"

namespace zelko {

namespace {

// FAIL <command> <code> [<context>...] :<description>
void StandardReply(Interpretation& it, std::string_view what) {
  const IrcLine& irc = it.p.irc;
  const std::string_view command = irc.Param(0);
  const std::string_view description = irc.paramCount >= 3 ? irc.LastParam() : irc.Param(1);
  const bool named = !command.empty() && command != "*";
  it.shown = Concat({"[SERVER] ", what, named ? " (" : "", named ? command : "", named ? ")" : "",
                     ": ", description},
                    kWhole);
  // The first context word that could be a window's name: a channel or nick.
  for (int i = 2; i + 1 < irc.paramCount; ++i) {
    const std::string_view context = irc.Param(i);
    if (context.empty() || context.find_first_of(" ,*?") != std::string_view::npos) continue;
    it.result.code = RouteWindowIfOpen;
    it.SetTarget(context);
    return;
  }
}

}  // namespace

// FAIL JOIN CHANNEL_FULL #a :Cannot join channel (+l)
void HandleFail(Interpretation& it) { StandardReply(it, "Failed"); }

// WARN REHASH CERTS_EXPIRED :Certificate [xxx] has expired
void HandleWarn(Interpretation& it) { StandardReply(it, "Warning"); }

// NOTE * OPER_MESSAGE :The message
void HandleNote(Interpretation& it) { StandardReply(it, "Note"); }

}  // namespace zelko
