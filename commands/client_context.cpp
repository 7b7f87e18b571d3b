#include "commands/client_context.h"

#include "commands/typed_line.h"

namespace zelko {

ClientContext::ClientContext(Desktop& desktop, Connector& connector, const Clock& clock)
    : CoreContext(desktop, connector, clock) {
  typedLineHook = [this](ConversationView& window, std::string_view line) {
    HandleTypedLine(*this, window, line);
  };
}

}  // namespace zelko
