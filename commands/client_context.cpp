#include "commands/client_context.h"

#include "commands/typed_line.h"

namespace zelko {

// Not a delegating constructor: its argument would name ownAliases_ before
// the object is one, which the sanitizers rightly refuse.
ClientContext::ClientContext(Desktop& desktop, Connector& connector, const Clock& clock)
    : CoreContext(desktop, connector, clock), aliases(ownAliases_) {
  InstallTypedLineHook();
}

ClientContext::ClientContext(Desktop& desktop, Connector& connector, const Clock& clock,
                             AliasList& shared)
    : CoreContext(desktop, connector, clock), aliases(shared) {
  InstallTypedLineHook();
}

void ClientContext::InstallTypedLineHook() {
  typedLineHook = [this](ConversationView& window, std::string_view line) {
    HandleTypedLine(*this, window, line);
  };
}

}  // namespace zelko
