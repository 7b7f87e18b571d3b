// The program: the application object, the frame and the client context;
// start-up, the message loop, and the end in its order.
#include "commands/client_context.h"
#include "core/session.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "ui/irc_application.h"
#include "ui/irc_frame.h"

int main(int argc, char** argv) {
  zelko::StartSockets();
  zelko::TIrcApplication application(argc, argv);
  zelko::SystemClock clock;
  zelko::TcpConnector connector;
  zelko::TIrcFrame frame;
  zelko::ClientContext context(frame, connector, clock);
  frame.Attach(context);
  if (!frame.SetUp()) return frame.EndRequested().value_or(0);
  const int loop = zelko::TIrcApplication::exec();
  if (frame.EndRequested()) return *frame.EndRequested();
  frame.ShutDown();
  frame.hide();
  // Lines still queued, then the farewell QUIT when connected; the socket closes.
  zelko::SayFarewell(context);
  return loop;
}
