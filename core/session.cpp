#include "core/session.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "core/receive_loop.h"
#include "core/windows.h"
#include "platform/signals.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::string_view kFatalCaption = "Fatal error";

std::string_view ConnectErrorText(ConnectError error) {
  switch (error) {
    case ConnectError::CannotCreateSocket: return "Cannot create socket";
    case ConnectError::CannotSetOptions: return "Cannot set socket options";
    default: break;
  }
  return "Cannot connect to host";
}

// What a dialog's edit field yields, as a setting stores it.
std::string DialogField(std::string_view text) {
  return Cut(Cut(text, kMaxEditField), kMaxSetting);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a new connection must not inherit from the last one.
void ResetConnectionState(InterpreterState& state) {
  state.names.Reset();
  state.Welcomed = false;
  state.WhoPending = false;
  state.WhowasPending = false;
  state.ListStarted = false;
}

}  // namespace

void StartSockets() { IgnoreSigpipe(); }

std::uint16_t ParsePort(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0 || digit >= base) return 0;
    value = value * base + digit;
    if (value > std::numeric_limits<std::uint32_t>::max()) return 0;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return 0;
  }
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

bool IsDottedAddress(std::string_view text) {
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

bool ConnectToServer(CoreContext& context, const std::string& host, std::uint16_t port,
                     std::string_view nick, std::string_view realName,
                     std::string_view loginName) {
  // A new attempt abandons the last connection; what the user had queued
  // on it is told, never sent on the new one.
  context.connection.Close();
  ReportUnsentLines(context);
  context.session.connected = false;
  ConnectRequest request;
  request.host = host;
  request.port = port;
  ConnectFailure failure;
  context.log.Connecting(host);
  std::unique_ptr<Transport> transport = context.connector.Connect(request, failure);
  if (!transport) {
    context.recorder.Refused();
    context.desktop.MessageBox(ConnectErrorText(failure.error), kFatalCaption, nullptr);
    if (failure.error == ConnectError::CannotCreateSocket) context.desktop.EndProgram(0);
    return false;
  }
  context.connection.Open(std::move(transport));
  ResetConnectionState(context.interpreter);
  context.features = ServerFeatures{};
  context.connection.SendLine("NICK " + std::string(nick), SendKind::User);
  context.connection.SendLine(
      "USER " + std::string(loginName) + " . . :" + std::string(realName), SendKind::User);
  context.session.connected = true;
  return true;
}

void ConnectWithSettings(CoreContext& context) {
  const SessionSettings& s = context.settings;
  ConnectToServer(context, s.serverHost, ParsePort(s.portText), s.ownNick, s.realName,
                  s.loginName);
  context.interpreter.ServerName = Cut(s.serverHost, kMaxStateText);
  if (ConversationView* server = context.windows.ServerWindow()) {
    server->ClearOutput();
    for (const std::string& line : context.PendingServerLines) ShowLine(server, line);
    context.PendingServerLines.clear();
    if (context.session.connected) server->SetTitle("Server window (" + s.serverHost + ")");
  }
}

void ConnectCommand(CoreContext& context) {
  if (context.session.connected) {
    context.desktop.MessageBox("Already connected", "Error", nullptr);
    return;
  }
  ConnectWithSettings(context);
}

std::optional<std::string> FirstStartProblem(CoreContext& context) {
  const SessionSettings& s = context.settings;
  const std::array<std::pair<const std::string*, std::string_view>, 5> checks = {{
      {&s.serverHost, "Cannot proceed without Server name"},
      {&s.portText, "Cannot proceed without Port number"},
      {&context.RequestedNick, "Cannot proceed without Nickname"},
      {&s.loginName, "Cannot proceed without Login name"},
      {&s.realName, "Cannot proceed without your real name"},
  }};
  for (const auto& [value, text] : checks) {
    if (value->empty()) return std::string(text);
  }
  context.settings.ownNick = context.RequestedNick;
  return std::nullopt;
}

void AcceptServerDialog(CoreContext& context, std::string_view host, std::string_view port) {
  context.settings.serverHost = DialogField(host);
  context.settings.portText = DialogField(port);
  // The person's own choice: saved from now on, over a link's server.
  context.savedServer.reset();
}

void AcceptPersonalDialog(CoreContext& context, std::string_view nick, std::string_view realName,
                          std::string_view loginName) {
  context.RequestedNick = DialogField(nick);
  context.settings.realName = DialogField(realName);
  context.settings.loginName = DialogField(loginName);
  // Without a connection the request goes nowhere, silently.
  context.SendLine("NICK " + context.RequestedNick, SendKind::User);
}

void ApplyLogSettings(CoreContext& context) {
  std::string folder = context.options.logFolder.empty() ? "logs" : context.options.logFolder;
  if (!folder.starts_with('/')) folder = context.DataFile(folder);
  context.log.Configure(context.options.logging, std::move(folder));
}

std::vector<UnsentLine> SayFarewell(CoreContext& context, std::chrono::milliseconds budget) {
  Connection& connection = context.connection;
  const std::chrono::milliseconds forQueued = budget * 9 / 10;
  if (!connection.Drain(forQueued)) connection.GiveUpQueued();
  if (context.session.connected) {
    // The farewell goes even when lines had to be given up.
    connection.SendLine(kFarewellLine, SendKind::User);
    connection.FlushAll(budget - forQueued);
  }
  connection.Close();
  context.session.connected = false;
  std::vector<UnsentLine> unsent = connection.TakeUnsent();
  for (UnsentLine& line : unsent) line.line = MaskProtocolSecrets(line.line);
  return unsent;
}

}  // namespace zelko
