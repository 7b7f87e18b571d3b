#include "commands/client_context.h"

#include "commands/typed_line.h"

namespace zelko {

ClientContext::ClientContext(Desktop& desktop, Connector& connector, const Clock& clock)
    : ClientContext(desktop, connector, clock, ownAliases_) {}

ClientContext::ClientContext(Desktop& desktop, Connector& connector, const Clock& clock,
                             AliasList& shared)
    : CoreContext(desktop, connector, clock), aliases(shared) {
  typedLineHook = [this](ConversationView& window, std::string_view line) {
    HandleTypedLine(*this, window, line);
  };
}

}  // namespace zelko
