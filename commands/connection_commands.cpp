#include "commands/connection_commands.h"

#include "commands/client_context.h"
#include "commands/execute_command.h"
#include "core/connection/reconnect.h"

namespace zelko {

void DisconnectCommand(ClientContext& context) {
  ConversationView* server = context.windows.ServerWindow();
  if (context.session.connected) {
    ExecuteCommand(context, "QUIT");  // sends the QUIT line, connected := false
    if (server) {
      server->AppendOutput("[CLIENT] Disconnected from server");
      server->AppendOutput("\r\n");
    }
  } else if (!StopRetrying(context)) {  // a waiting retry is called off instead
    context.desktop.MessageBox("Maybe connect first???", "Error", nullptr);
  }
  if (server) server->SetTitle("Server window");
}

}  // namespace zelko
