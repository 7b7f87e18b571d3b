// The Disconnect command. Connect is core's (core/session.h).
#pragma once

namespace zelko {

struct ClientContext;

// Quits through the QUIT command when connected, else reports that there is
// nothing to leave; the server window loses the host from its title.
void DisconnectCommand(ClientContext& context);

}  // namespace zelko
