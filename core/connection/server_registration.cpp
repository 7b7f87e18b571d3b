#include "core/connection/server_registration.h"

#include "core/received_line.h"
#include "core/session.h"
#include "core/settings/config_file.h"
#include "core/windows.h"
#include "protocol/line_table.h"
#include "protocol/parsed_line.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::string_view kMemberPrefixes = "~&@%+";

void ShowAll(CoreContext& context, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ShowLine(context.windows.ServerWindow(), line);
}

std::optional<SaslMechanismName> SaslOf(CoreContext& context) {
  const Options& o = context.options;
  switch (o.saslMechanism) {
    case SaslMechanism::None: return std::nullopt;
    case SaslMechanism::External: return SaslMechanismName::External;
    case SaslMechanism::Plain: break;
  }
  if (o.saslAccount.empty() || o.saslPassword.empty()) {
    context.pendingServerLines.push_back(
        "[CLIENT] SASL PLAIN needs an account and a password (Options, Connection); "
        "registering without the account");
    return std::nullopt;
  }
  return SaslMechanismName::Plain;
}

// After the welcome only the rows registration always reads are its own.
// The row decides before the line is parsed: most lines are not.
bool MayBeRegistrations(const LineRow* row) { return row && Registers(*row, true); }

// The secure attempt a plain server asked for has ended.
void UpgradeEnded(CoreContext& context, bool connected) {
  if (!connected) {
    context.pendingServerLines.push_back("[CLIENT] " + context.target.host +
                                         " asked for TLS: from now on it is reached over TLS "
                                         "on port " +
                                         std::to_string(context.target.port) +
                                         " only, never in plain text");
  }
  ShowPendingServerLines(context);
}

void FollowPolicy(CoreContext& context, const RegistrationResult& r) {
  if (r.stsDuration && context.target.tls &&
      KeepStsPolicy(context.options, context.target.host, context.target.port, *r.stsDuration,
                    context.clock.UtcNow()) &&
      !WriteConfigFile(context)) {
    ShowLine(context.windows.ServerWindow(),
             "[CLIENT] Cannot write ZELKO.CFG: the server's TLS policy is kept for this run only");
  }
  if (r.upgradePort && !context.target.tls) {
    ServerTarget secure = context.target;
    secure.port = *r.upgradePort;
    secure.tls = true;
    secure.demanded = true;
    // Whatever becomes of the secure attempt, this server is never given the
    // password or the nick in plain text again.
    RememberTlsAskedFor(context, secure.port);
    const ConnectOutcome outcome =
        ConnectToServer(context, secure, context.reconnect.attended, UpgradeEnded);
    if (outcome != ConnectOutcome::Connecting) {
      UpgradeEnded(context, outcome == ConnectOutcome::Connected);
    } else {
      ShowPendingServerLines(context);
    }
  }
}

}  // namespace

std::string ChosenNick(const CoreContext& context) {
  const Registration& r = context.registration;
  const std::string& own = context.settings.ownNick;
  if (r.RecoveredNick() != r.ChosenNick() && IsOwnNick(own, r.RecoveredNick())) {
    return r.ChosenNick();
  }
  return own;
}

void BeginRegistration(CoreContext& context) {
  const SessionSettings& s = context.settings;
  RegistrationConfig config;
  config.nick = ChosenNick(context);
  config.loginName = s.loginName;
  config.realName = s.realName;
  config.serverPassword = context.options.serverPassword;
  config.sasl = SaslOf(context);
  config.account = context.options.saslAccount;
  config.password = context.options.saslPassword;
  config.alternateNicks = context.options.alternateNicks;
  config.secure = context.target.tls;
  context.nickChoicePending = false;
  context.registration.Begin(std::move(config), context.connection, context.clock.Now());
}

bool TakeRegistrationLine(CoreContext& context, const ReceiveBuffer& line, const LineRow* row) {
  if (context.registration.Welcomed() && !MayBeRegistrations(row)) return false;
  // Registration reads the whole line (a CAP list can be long).
  const std::string whole = line.Line();
  const IrcLine parsed = ParseIrcLine(whole);
  const RegistrationResult r =
      context.registration.Handle(parsed, context.connection, context.clock.Now());
  ShowAll(context, r.shown);
  if (r.chooseNick) context.nickChoicePending = true;
  FollowPolicy(context, r);
  return r.consumed;
}

void RegistrationTick(CoreContext& context) {
  if (context.session.connected) {
    const RegistrationResult r = context.registration.Tick(context.connection, context.clock.Now());
    ShowAll(context, r.shown);
  }
  if (!context.nickChoicePending || context.choosingNick || !context.frameActions) return;
  context.nickChoicePending = false;
  context.choosingNick = true;
  const std::string before = context.RequestedNick;
  context.frameActions->ShowPersonalData(nullptr);
  context.choosingNick = false;
  if (context.session.connected && !context.registration.Welcomed() &&
      context.RequestedNick == before) {
    ShowLine(context.windows.ServerWindow(),
             "[CLIENT] Not registered yet: choose a nick with Personal data, or type /nick NICK");
  }
}

std::string HighestPrefixOnly(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && kMemberPrefixes.find(name[end]) != std::string_view::npos) ++end;
  if (end <= 1) return std::string(name);
  return std::string(name.substr(0, 1)) + std::string(name.substr(end));
}

}  // namespace zelko
