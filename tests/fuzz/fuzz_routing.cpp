// Received lines through the real receive loop into the recording window
// layer: name lists filled and scanned, windows opened, renamed and closed
// up to the table's limit, with typed lines, closes and ticks between.
//
// Input: one flag byte (bit 0: start with 250 query windows open, bit 1:
// the welcome comes first), then steps separated by LF. A step is a server
// line, unless it starts with one of:
//   \x01 N TEXT   the user types TEXT in live window N (mod the count)
//   \x02 N        the user closes live window N
//   \x03          a tick
//   \x04          the server closes the connection, then Connect again
// After every step the window table must match the windows that exist, no
// call may reach a destroyed window and no name list may pass its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/receive_loop.h"
#include "core/session.h"
#include "tests/fuzz/require.h"
#include "tests/support/recording_client.h"

namespace {

using namespace zelko;

RecordingView* LiveWindow(RecordingClient& client, std::uint8_t n) {
  const WindowTable& table = client.context.windows;
  if (table.ConversationCount() == 0) return nullptr;
  const int k = 1 + n % table.ConversationCount();
  return static_cast<RecordingView*>(table.Entry(k).window);
}

void CheckWindows(RecordingClient& client) {
  const WindowTable& table = client.context.windows;
  const int count = table.ConversationCount();
  Require(count >= 1 && count <= kMaxConversationWindows);
  Require(count == client.desktop.LiveWindowCount());
  Require(table.Entry(1).window == client.desktop.ServerWindow());
  Require(table.Entry(1).name.empty());
  std::set<const ConversationView*> held;
  for (int k = 1; k <= count; ++k) {
    const auto* view = static_cast<const RecordingView*>(table.Entry(k).window);
    Require(view != nullptr && !view->Dead());
    Require(held.insert(view).second);  // each window in one entry
    Require(view->NameCount() <= kMaxListedNames);
    Require(k == 1 || !table.Entry(k).name.empty());
  }
  for (const std::string& event : client.desktop.Events()) Require(!event.starts_with("stray "));
  client.desktop.ClearEvents();
  client.ClearSent();
}

void Step(RecordingClient& client, std::string_view step) {
  if (step.empty()) return;
  const char kind = step.front();
  const std::uint8_t n = step.size() > 1 ? static_cast<std::uint8_t>(step[1]) : 0;
  switch (kind) {
    case '\x01':
      if (RecordingView* window = LiveWindow(client, n)) {
        client.Type(*window, step.substr(std::min<std::size_t>(2, step.size())));
      }
      break;
    case '\x02':
      if (RecordingView* window = LiveWindow(client, n)) window->Close();
      break;
    case '\x03': client.Tick(); break;
    case '\x04':
      client.connector.ServerCloses();
      client.TickUntilHandled();
      ConnectCommand(client.context);
      client.Tick();
      break;
    default:
      if (client.connector.ServerSends(step)) client.TickUntilHandled();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::uint8_t flags = rest.empty() ? 0 : static_cast<std::uint8_t>(rest.front());
  if (!rest.empty()) rest.remove_prefix(1);

  RecordingClient client;
  client.Start();
  client.Tick();
  if (flags & 2) client.Receive(":irc.test 001 me :Welcome to the Internet Relay Network me");
  if (flags & 1) {
    std::string burst;
    for (int i = 0; i < 250; ++i) burst += ":q" + std::to_string(i) + "!u@h PRIVMSG me :hi\r\n";
    client.connector.ServerSendsRaw(burst);
    client.TickUntilHandled();
  }
  CheckWindows(client);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    Step(client, rest.substr(0, end));
    CheckWindows(client);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return 0;
}
