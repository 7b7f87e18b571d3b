#include "core/session.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <utility>

#include "core/connection/proxy_setting.h"
#include "core/connection/reconnect.h"
#include "core/connection/server_registration.h"
#include "core/receive_loop.h"
#include "core/received_line.h"
#include "core/records/history_store.h"
#include "core/settings/config_file.h"
#include "core/settings/option_keys.h"
#include "core/windows.h"
#include "platform/signals.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::string_view kFatalCaption = "Fatal error";

std::string TargetText(const ServerTarget& target) {
  return target.host + " port " + std::to_string(target.port) + (target.tls ? " (TLS)" : "");
}

ConnectRequest RequestFor(const Options& options, const ServerTarget& target) {
  ConnectRequest request;
  request.host = target.host;
  request.port = target.port;
  request.tls = target.tls;
  request.clientCertificate = options.tlsClientCertificate;
  request.proxy = ParseProxySetting(options.proxy).route;
  // A certificate the person trusted for the host holds whatever its policy
  // demands; a demanding server only gets no new exceptions made by hand.
  request.trustedFingerprints = TrustedFingerprints(options, target.host);
  return request;
}

std::string CertificateText(const ServerTarget& target, const ConnectFailure& failure) {
  return "The certificate of " + TargetText(target) + " was refused: " + failure.reason +
         ".\n\nSHA-256 fingerprint:\n" + ShownFingerprint(failure.fingerprint);
}

// The box of a refused certificate, which may trust it: true when the person
// chose to (the fingerprint is then kept for the host).
bool PersonTrusts(CoreContext& context, const ServerTarget& target, const ConnectFailure& failure) {
  if (failure.error != ConnectError::CertificateRefused || failure.fingerprint.empty() ||
      target.demanded) {
    return false;
  }
  const std::string question =
      CertificateText(target, failure) + "\n\nTrust this certificate for " + target.host +
      " from now on? Do so only when you know this fingerprint is the server's.";
  if (!context.desktop.Ask(question, "Certificate refused", "&Trust this certificate",
                           "&Do not connect")) {
    return false;
  }
  TrustCertificate(context.options, target.host, failure.fingerprint);
  const bool kept = WriteConfigFile(context);
  context.pendingServerLines.push_back(
      "[CLIENT] The certificate " + ShownFingerprint(failure.fingerprint) + " is trusted for " +
      target.host + (kept ? "" : " (for this run only: ZELKO.CFG cannot be written)"));
  return true;
}

// A connector that said no more than that it failed.
std::string ReasonOf(const ConnectFailure& failure) {
  if (!failure.reason.empty()) return failure.reason;
  switch (failure.error) {
    case ConnectError::HostNotFound: return "name not found";
    case ConnectError::TlsFailed: return "TLS handshake failed";
    case ConnectError::CertificateRefused: return "the certificate was refused";
    case ConnectError::ClientCertificate: return "the client certificate cannot be used";
    default: return "cannot connect";
  }
}

// The failure in a box and as a line for the server window.
void ReportConnectFailure(Desktop& desktop, std::vector<std::string>& serverLines,
                          const ServerTarget& target, ConnectFailure failure, bool attended) {
  failure.reason = ReasonOf(failure);
  std::string box;
  switch (failure.error) {
    case ConnectError::CannotCreateSocket: box = "Cannot create socket"; break;
    case ConnectError::CannotSetOptions: box = "Cannot set socket options"; break;
    case ConnectError::CertificateRefused:
      box = CertificateText(target, failure);
      if (target.demanded) box += "\n\nThe server demands TLS: it is not reached otherwise.";
      break;
    default: box = "Cannot connect to " + TargetText(target) + ": " + failure.reason; break;
  }
  serverLines.push_back("[CLIENT] Cannot connect to " + TargetText(target) + ": " + failure.reason);
  // The person who just declined to trust the certificate has seen it.
  const bool asked = failure.error == ConnectError::CertificateRefused && !target.demanded &&
                     !failure.fingerprint.empty();
  if (attended && !asked) desktop.MessageBox(box, kFatalCaption, nullptr);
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
  state.AutoWho.clear();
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

namespace {

// The connection is made: registration begins.
void OpenSession(CoreContext& context, std::unique_ptr<Transport> stream) {
  context.connection.Open(std::move(stream));
  ResetConnectionState(context.interpreter);
  context.features = ServerFeatures{};
  context.whoxWaiting.clear();
  BeginRegistration(context);
  context.session.connected = true;
  ReconnectSessionStarted(context);
}

// The attempt failed: a certificate the person trusts now is tried again at
// once (true); the same one refused twice is not asked about again.
bool TryTrustedAgain(CoreContext& context, ServerAttempt& done, const ConnectFailure& failure) {
  if (!done.attended || failure.fingerprint == done.refusedBefore ||
      !PersonTrusts(context, done.target, failure)) {
    return false;
  }
  // The box let ticks run: an attempt started meanwhile stands instead.
  if (context.connecting) return false;
  done.refusedBefore = failure.fingerprint;
  done.attempt = context.connector.Start(RequestFor(context.options, done.target));
  context.connecting = std::move(done);
  return true;
}

void Fail(CoreContext& context, const ServerAttempt& done, const ConnectFailure& failure) {
  context.recorder.Refused();
  ReportConnectFailure(context.desktop, context.pendingServerLines, done.target, failure,
                       done.attended);
  // The session the attempt stood for ends as a lost one would.
  if (done.sessionWasOpen) context.reconnect.sessionOpen = true;
  if (failure.error == ConnectError::CannotCreateSocket) context.desktop.EndProgram(0);
}

// Polls the attempt under way; one that ends is taken out of the context
// first, so that a box it opens (and the ticks it runs) never sees it again.
ConnectOutcome Advance(CoreContext& context, bool inTick) {
  for (;;) {
    const ConnectAttempt::State state = context.connecting->attempt->Poll();
    if (state == ConnectAttempt::State::Working) return ConnectOutcome::Connecting;
    ServerAttempt done = std::move(*context.connecting);
    RenewPolicyAtEnd(context);
    context.connecting.reset();
    if (inTick && done.attended) context.desktop.ShowStatus({});
    ConnectOutcome outcome = ConnectOutcome::Connected;
    if (state == ConnectAttempt::State::Connected) {
      OpenSession(context, done.attempt->TakeStream());
    } else {
      const ConnectFailure failure = done.attempt->Failure();
      context.lastFailure = failure;
      done.attempt.reset();
      if (TryTrustedAgain(context, done, failure)) continue;
      Fail(context, done, failure);
      outcome = ConnectOutcome::Failed;
    }
    if (inTick && done.ended) done.ended(context, outcome == ConnectOutcome::Connected);
    return outcome;
  }
}

void TitleServerWindow(CoreContext& context) {
  if (ConversationView* server = context.windows.ServerWindow()) {
    server->SetTitle("Server window (" + context.settings.serverHost + ")");
  }
}

// The server window once an attempt of the settings has ended.
void ShowAttemptEnd(CoreContext& context, bool connected) {
  ConversationView* server = context.windows.ServerWindow();
  if (!server) return;
  ShowPendingServerLines(context);
  if (connected) TitleServerWindow(context);
}

void RetryAttemptEnded(CoreContext& context, bool connected) {
  ShowPendingServerLines(context);
  if (connected) TitleServerWindow(context);
  RetryEnded(context, connected);
}

}  // namespace

ConnectOutcome ConnectToServer(CoreContext& context, const ServerTarget& target, bool attended,
                               AttemptEnded ended) {
  // A new attempt abandons the last connection (and an attempt under way);
  // what the user had queued on it is told, never sent on the new one.
  RenewPolicyAtEnd(context);
  context.connecting.reset();
  context.connection.Close();
  ReportUnsentLines(context);
  context.session.connected = false;
  context.target = target;
  context.reconnect.attended = attended;
  context.lastFailure = {};
  context.log.Connecting(target.host);
  ServerAttempt pending;
  pending.attempt = context.connector.Start(RequestFor(context.options, target));
  pending.target = target;
  pending.attended = attended;
  pending.sessionWasOpen = std::exchange(context.reconnect.sessionOpen, false);
  pending.ended = ended;
  context.connecting = std::move(pending);
  const ConnectOutcome outcome = Advance(context, false);
  if (outcome == ConnectOutcome::Connecting && attended) {
    context.desktop.ShowStatus("Connecting to " + TargetText(target) + "...");
  }
  return outcome;
}

namespace {

// The windows kept for a reconnection belong to the server they were on:
// with another host chosen meanwhile the network starts afresh, none of
// them joined there.
void CloseWindowsOfAnotherHost(CoreContext& context) {
  if (context.session.connected || context.target.host.empty()) return;
  if (HostKey(context.target.host) == HostKey(context.settings.serverHost)) return;
  CloseConversationWindows(context);
}

}  // namespace

void ConnectTick(CoreContext& context) {
  if (context.connecting) Advance(context, true);
}

bool Connecting(const CoreContext& context) { return context.connecting.has_value(); }

void AbandonConnectAttempt(CoreContext& context) {
  if (!context.connecting) return;
  context.connecting.reset();
  context.desktop.ShowStatus({});
}

ConnectOutcome ReconnectToServer(CoreContext& context) {
  CloseWindowsOfAnotherHost(context);
  const ConnectOutcome outcome =
      ConnectToServer(context, TargetOfSettings(context), false, RetryAttemptEnded);
  context.interpreter.ServerName = Cut(context.settings.serverHost, kMaxStateText);
  ShowPendingServerLines(context);
  if (outcome == ConnectOutcome::Connected) TitleServerWindow(context);
  return outcome;
}

ServerTarget TargetOfSettings(CoreContext& context) {
  const SessionSettings& s = context.settings;
  ServerTarget target{s.serverHost, ParsePort(s.portText), IsTlsPortText(s.portText), false};
  if (target.tls) return target;
  const StsPolicy* policy = FindStsPolicy(context.options, s.serverHost, context.clock.UtcNow());
  const std::optional<std::uint16_t> port =
      policy ? std::optional(policy->port) : TlsPortAskedFor(context.reconnect, s.serverHost);
  if (port) {
    target = {s.serverHost, *port, true, true};
    context.pendingServerLines.push_back("[CLIENT] " + s.serverHost +
                                         " asks to be reached over TLS: connecting on port " +
                                         std::to_string(*port));
  }
  return target;
}

void ShowPendingServerLines(CoreContext& context) {
  for (const std::string& line : context.pendingServerLines) {
    ShowLine(context.windows.ServerWindow(), line);
  }
  context.pendingServerLines.clear();
}

void ConnectWithSettings(CoreContext& context) {
  CloseWindowsOfAnotherHost(context);
  const ConnectOutcome outcome =
      ConnectToServer(context, TargetOfSettings(context), true, ShowAttemptEnd);
  context.interpreter.ServerName = Cut(context.settings.serverHost, kMaxStateText);
  if (ConversationView* server = context.windows.ServerWindow()) {
    server->ClearOutput();
    ShowAttemptEnd(context, outcome == ConnectOutcome::Connected);
  }
}

void ConnectCommand(CoreContext& context) {
  if (context.session.connected) {
    context.desktop.MessageBox("Already connected", "Error", nullptr);
    return;
  }
  CancelRetry(context.reconnect, context.desktop);  // this attempt stands for a waiting retry
  ConnectWithSettings(context);
}

namespace {

// The text of the first check whose value is empty.
std::optional<std::string> FirstMissing(
    std::initializer_list<std::pair<std::string_view, std::string_view>> checks) {
  for (const auto& [value, text] : checks) {
    if (value.empty()) return std::string(text);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ServerAnswerProblem(std::string_view host, std::string_view port) {
  return FirstMissing(
      {{host, "Cannot proceed without Server name"}, {port, "Cannot proceed without Port number"}});
}

std::optional<std::string> PersonalAnswerProblem(std::string_view nick, std::string_view loginName,
                                                 std::string_view realName) {
  return FirstMissing({{nick, "Cannot proceed without Nickname"},
                       {loginName, "Cannot proceed without Login name"},
                       {realName, "Cannot proceed without your real name"}});
}

std::optional<std::string> FirstStartProblem(CoreContext& context) {
  const SessionSettings& s = context.settings;
  if (auto problem = ServerAnswerProblem(s.serverHost, s.portText)) return problem;
  if (auto problem = PersonalAnswerProblem(context.RequestedNick, s.loginName, s.realName)) {
    return problem;
  }
  context.settings.ownNick = context.RequestedNick;
  return std::nullopt;
}

void SuggestFirstStartAnswers(SessionSettings& settings, std::string_view accountName) {
  if (settings.portText.empty()) settings.portText = std::string(kSuggestedPortText);
  const std::string name = DialogField(accountName);
  if (settings.ownNick.empty()) settings.ownNick = name;
  if (settings.loginName.empty()) settings.loginName = name;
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
  context.registration.NickRequested(context.RequestedNick);
  // Without a connection the request goes nowhere, silently.
  context.SendLine("NICK " + context.RequestedNick, SendKind::User);
}

void ApplyLogSettings(CoreContext& context) {
  const std::string& chosen = context.options.logFolder;
  std::string folder = chosen.empty() ? DefaultOptions().logFolder : chosen;
  if (!folder.starts_with('/')) folder = context.DataFile(folder);
  context.log.Configure(context.options.logging, std::move(folder),
                        context.options.logFormatting == LogFormatting::Keep);
  context.history.Configure(context.options.history,
                            context.DataFile(std::string(kHistoryFileName)));
  if (context.options.history && context.options.historyDays > 0) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    context.history.RemoveBefore(now.count() - context.options.historyDays * 86'400'000);
  }
}

namespace {

// After the QUIT: what still waits is written and what arrives is read (and
// dropped: no window shows it any more) until the server closes, or says its
// ERROR to a QUIT that went whole, or the deadline comes.
void AwaitServerClose(Connection& connection, const Clock& clock, Clock::TimePoint deadline) {
  ReceiveBuffer line;
  for (;;) {
    connection.FlushAll(std::chrono::milliseconds(0));
    while (connection.NextLine(line)) {
      if (EqualsIgnoreCase(CommandWord(line.Chunk(1)), "ERROR") && connection.QueuedLines() == 0) {
        return;
      }
    }
    const ReadStatus status = connection.Pump();
    if (status == ReadStatus::Closed || status == ReadStatus::Failed) return;
    const Clock::TimePoint now = clock.Now();
    if (now >= deadline) return;
    clock.SleepFor(std::min<std::chrono::milliseconds>(
        std::chrono::milliseconds(10),
        std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
  }
}

}  // namespace

std::vector<UnsentLine> SayFarewell(CoreContext& context, std::chrono::milliseconds budget) {
  Connection& connection = context.connection;
  const Clock::TimePoint deadline = context.clock.Now() + budget;
  const std::chrono::milliseconds forFarewell = std::min(kFarewellCloseWait, budget * 3 / 10);
  if (!connection.Drain(budget - forFarewell)) connection.GiveUpQueued();
  if (context.session.connected) {
    // The farewell goes even when lines had to be given up.
    connection.SendLine(kFarewellLine, SendKind::User);
    AwaitServerClose(connection, context.clock,
                     std::min(deadline, context.clock.Now() + forFarewell));
  }
  RenewPolicyAtEnd(context);
  connection.Close();
  context.session.connected = false;
  std::vector<UnsentLine> unsent = connection.TakeUnsent();
  for (UnsentLine& line : unsent) line.line = MaskProtocolSecrets(line.line);
  return unsent;
}

}  // namespace zelko
