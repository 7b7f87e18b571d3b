#include "tools/replay/connected_start.h"

#include <array>

#include "tests/support/recording_desktop.h"

namespace zelko {

namespace {

// Written out rather than taken from the receive loop, so that a change of
// the start shows in every case that relies on it.
constexpr std::array<std::string_view, 11> kEnabledWhenConnected = {
    "102 on", "101 off", "106 on", "107 on", "122 on", "124 on",
    "121 on", "108 on",  "109 on", "110 on", "130 on",
};

}  // namespace

std::vector<std::string> ConnectedStartEvents(const SessionSettings& settings) {
  std::vector<std::string> events = {
      "open server Server window",
      "send " + EscapeText("NICK " + settings.ownNick + "\r\n"),
      "send " + EscapeText("USER " + settings.loginName + " . . :" + settings.realName + "\r\n"),
      "clear *",
      "title * " + EscapeText("Server window (" + settings.serverHost + ")"),
      "frame-title " + EscapeText("Zelko Client for Windows (" + settings.ownNick + ")"),
  };
  for (std::string_view enabled : kEnabledWhenConnected) {
    events.push_back("enable " + std::string(enabled));
  }
  return events;
}

}  // namespace zelko
