// The whole client context: the core's single instances plus those of the
// command interpreter.
#pragma once

#include <optional>
#include <string>

#include "commands/alias_list.h"
#include "core/core_context.h"

namespace zelko {

class NetworkList;

struct ClientContext : CoreContext {
  // Lines the core hands to windows go through the typed-line handling.
  ClientContext(Desktop& desktop, Connector& connector, const Clock& clock);
  // A further network's context: the aliases are the first network's, one
  // list for all.
  ClientContext(Desktop& desktop, Connector& connector, const Clock& clock, AliasList& shared);

 private:
  void InstallTypedLineHook();
  AliasList ownAliases_;

 public:
  AliasList& aliases;
  // The networks of this run, this one among them; nullptr for a context
  // alone (the tests, the replay tool).
  NetworkList* networks = nullptr;
  std::string PromptAnswer;  // at most 255
  // The answer the next prompt takes without asking: a command chosen from
  // the name list's menu, whose name was already picked.
  std::optional<std::string> GivenAnswer;
  // What the prompt of the command being carried out was answered (nothing:
  // Cancel, or no prompt), as the session recorder writes it.
  std::optional<std::string> PromptReply;
};

}  // namespace zelko
