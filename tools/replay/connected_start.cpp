#include "tools/replay/connected_start.h"

#include <array>
#include <string>

#include "core/command_id.h"
#include "tests/support/recording_desktop.h"

namespace zelko {

namespace {

// Written out rather than taken from the receive loop, so that a change of
// the start shows in every case that relies on it.
struct Enabled {
  CommandId command;
  bool on;
};
constexpr std::array<Enabled, 11> kEnabledWhenConnected = {{
    {CommandId::Disconnect, true},
    {CommandId::Connect, false},
    {CommandId::JoinChannel, true},
    {CommandId::QueryToUser, true},
    {CommandId::IgnoreUser, true},
    {CommandId::UnignoreUser, true},
    {CommandId::ExamineUser, true},
    {CommandId::DccSend, true},
    {CommandId::DccChat, true},
    {CommandId::CtcpQuery, true},
    {CommandId::ListChannels, true},
}};

}  // namespace

std::vector<std::string> ConnectedStartEvents(const SessionSettings& settings) {
  std::vector<std::string> events = {
      "open server Server window",
      "send " + EscapeText("CAP LS 302\r\n"),
      "send " + EscapeText("NICK " + settings.ownNick + "\r\n"),
      "send " + EscapeText("USER " + settings.loginName + " . . :" + settings.realName + "\r\n"),
      "clear *",
      "title * " + EscapeText("Server window (" + settings.serverHost + ")"),
      "frame-title " + EscapeText("Zelko Client for Windows (" + settings.ownNick + ")"),
  };
  for (const Enabled& enabled : kEnabledWhenConnected) {
    events.push_back(EnableEvent(enabled.command, enabled.on));
  }
  return events;
}

}  // namespace zelko
