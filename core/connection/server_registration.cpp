/*
 * Feeds the registration machine from the settings and options and acts on what it returns.
 * BeginRegistration builds the configuration; after that, received lines reach the machine through
 * TakeRegistrationLine and the passing of time through RegistrationTick, and both show its lines
 * in the server window. A result may also store a TLS policy, replace a plain connection with a
 * secure one, or set nickChoicePending for a later tick to ask the person. Problems met while the
 * configuration is built are queued in pendingServerLines and do not stop registration.
 */
#include "core/connection/server_registration.h"

#include "core/connection/platform_sasl_crypto.h"
#include "core/received_line.h"
#include "core/session.h"
#include "core/settings/config_file.h"
#include "core/windows.h"
#include "platform/private_folder.h"
#include "protocol/line_table.h"
#include "protocol/parsed_line.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// Other characters end the run of prefixes in HighestPrefixOnly and count as part of the nick.
constexpr std::string_view kMemberPrefixes = "~&@%+";

void ShowAll(CoreContext& context, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ShowLine(context.windows.ServerWindow(), line);
}

constexpr std::string_view kWithoutAccount = "; registering without the account";

std::optional<SaslMechanismName> MechanismOf(SaslMechanism mechanism) {
  switch (mechanism) {
    case SaslMechanism::None: return std::nullopt;
    case SaslMechanism::Plain: return SaslMechanismName::Plain;
    case SaslMechanism::External: return SaslMechanismName::External;
    case SaslMechanism::ScramSha256: return SaslMechanismName::ScramSha256;
    case SaslMechanism::ScramSha512: return SaslMechanismName::ScramSha512;
    case SaslMechanism::EcdsaNist256pChallenge: return SaslMechanismName::EcdsaNist256pChallenge;
  }
  return std::nullopt;
}

// The key of the ECDSA login, read afresh at every connection; nothing, with
// a line that says why, when it cannot be used.
std::optional<SigningKey> EcdsaKeyOf(CoreContext& context) {
  // The name must not be empty, as front() is read below; SaslOf has checked that before it calls.
  // A name starting with '/' is taken as a full path, another is looked up among the data files.
  const std::string& name = context.options.saslEcdsaKey;
  std::vector<std::string>& lines = context.pendingServerLines;
  const std::string path = name.front() == '/' ? name : context.DataFile(name);
  SigningKey::Load load = SigningKey::Read(path);
  if (!load.key) {
    lines.push_back("[CLIENT] Cannot use the SASL key " + name + ": " + load.problem +
                    std::string(kWithoutAccount));
    return std::nullopt;
  }
  // A private key is a secret like the passwords of ZELKO.CFG.
  const FileClosing closing = CloseFileToOthers(path);
  // The key is used either way: a file that cannot be closed to others costs a line, not the
  // login.
  if (closing.wasOpen) {
    lines.push_back("[CLIENT] The SASL key " + name + " was open to other users: " +
                    (closing.problem.empty()
                         ? "now readable by you only (0600)"
                         : "it cannot be closed to them (" + closing.problem + ")"));
  }
  return std::move(load.key);
}

// The login the options ask for, with what it needs: nothing (and a line)
// when something is missing.
std::optional<SaslMechanismName> SaslOf(CoreContext& context, RegistrationConfig& config) {
  const Options& o = context.options;
  const std::optional<SaslMechanismName> mechanism = MechanismOf(o.saslMechanism);
  // EXTERNAL is passed on without the checks below, which ask for an account and a password or key
  // file.
  if (!mechanism || *mechanism == SaslMechanismName::External) return mechanism;
  const bool withKey = *mechanism == SaslMechanismName::EcdsaNist256pChallenge;
  // The ECDSA login is tested for its key file, the others for the password; the one that is not
  // used may stay empty.
  if (o.saslAccount.empty() || (withKey ? o.saslEcdsaKey : o.saslPassword).empty()) {
    context.pendingServerLines.push_back("[CLIENT] SASL " + std::string(MechanismWord(*mechanism)) +
                                         " needs an account and " +
                                         (withKey ? "a key file" : "a password") +
                                         " (Options, Connection)" + std::string(kWithoutAccount));
    return std::nullopt;
  }
  if (withKey) {
    std::optional<SigningKey> key = EcdsaKeyOf(context);
    // EcdsaKeyOf has already queued the line that says why.
    if (!key) return std::nullopt;
    config.crypto = std::make_shared<PlatformSaslCrypto>(std::move(key));
  } else if (NeedsCrypto(*mechanism)) {
    config.crypto = std::make_shared<PlatformSaslCrypto>();
  }
  return mechanism;
}

// A PASS line is one protocol line: a longer password would arrive cut.
std::string ServerPasswordOf(CoreContext& context) {
  const std::string& password = context.options.serverPassword;
  // A password of exactly kMaxPassPassword bytes still goes out. A longer one is left out whole,
  // since a cut one would be a wrong password.
  if (password.size() <= kMaxPassPassword) return password;
  context.pendingServerLines.push_back(
      "[CLIENT] The server password is longer than a PASS line carries (" +
      std::to_string(kMaxPassPassword) + " bytes): registering without it");
  return {};
}

// After the welcome only the rows registration always reads are its own.
// The row decides before the line is parsed: most lines are not.
bool MayBeRegistrations(const LineRow* row) { return row && Registers(*row, true); }

// The secure attempt a plain server asked for has ended.
void UpgradeEnded(CoreContext& context, bool connected) {
  // Only a failure adds a line, but the queue is shown in both cases, as the attempt may have left
  // lines of its own there.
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
  // The order of the conditions matters: a policy is taken only from a TLS connection, and the
  // file is written only when KeepStsPolicy changed the options. A duration of 0 takes the same
  // way and drops the policy.
  if (r.stsDuration && context.target.tls &&
      KeepStsPolicy(context.options, context.target.host, context.target.port, *r.stsDuration,
                    context.clock.UtcNow()) &&
      !WriteConfigFile(context)) {
    ShowLine(context.windows.ServerWindow(),
             "[CLIENT] Cannot write ZELKO.CFG: the server's TLS policy is kept for this run only");
  }
  // An upgrade port counts on a plain connection only; over TLS it is passed over, so the secure
  // connection does not start another upgrade.
  if (r.upgradePort && !context.target.tls) {
    ServerTarget secure = context.target;
    secure.port = *r.upgradePort;
    secure.tls = true;
    secure.demanded = true;
    // Whatever becomes of the secure attempt, this server is never given the
    // password or the nick in plain text again.
    RememberTlsAskedFor(context, secure.port);
    // The callback serves an attempt that ends after ConnectToServer has returned. When the
    // outcome is known at once, UpgradeEnded is called here instead, so that a failure is told in
    // either case.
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
  // With "bob" chosen and "bob_" registered by recovery, ownNick is "bob_" and the result is
  // "bob". If ownNick has since become "ann", it no longer matches the recovered nick and "ann" is
  // returned.
  if (r.RecoveredNick() != r.ChosenNick() && IsOwnNick(own, r.RecoveredNick())) {
    return r.ChosenNick();
  }
  return own;
}

void BeginRegistration(CoreContext& context) {
  const SessionSettings& s = context.settings;
  RegistrationConfig config;
  // Read before Begin below, while the registration still holds the nicks of the previous
  // connection.
  config.nick = ChosenNick(context);
  config.loginName = s.loginName;
  config.realName = s.realName;
  config.serverPassword = ServerPasswordOf(context);
  // SaslOf also puts the crypto the mechanism needs into config, so it must run before config is
  // moved into Begin.
  config.sasl = SaslOf(context, config);
  config.account = context.options.saslAccount;
  config.password = context.options.saslPassword;
  config.alternateNicks = context.options.alternateNicks;
  config.secure = context.target.tls;
  // A nick question left over from an earlier connection must not open the dialog for this one.
  context.nickChoicePending = false;
  context.registration.Begin(std::move(config), context.connection, context.clock.Now());
}

bool TakeRegistrationLine(CoreContext& context, const ReceiveBuffer& line, const LineRow* row) {
  // Before the welcome every line goes to the machine; afterwards a line without a row, or with a
  // row registration does not read, goes straight back to the caller.
  if (context.registration.Welcomed() && !MayBeRegistrations(row)) return false;
  // Registration reads the whole line (a CAP list can be long).
  const std::string whole = line.Line();
  const IrcLine parsed = ParseIrcLine(whole);
  const RegistrationResult r =
      context.registration.Handle(parsed, context.connection, context.clock.Now());
  ShowAll(context, r.shown);
  // Only noted here; the dialog opens from RegistrationTick. A later result without chooseNick
  // leaves the request standing.
  if (r.chooseNick) context.nickChoicePending = true;
  // Comes after the lines are shown, because it may replace the connection they came from.
  FollowPolicy(context, r);
  return r.consumed;
}

void RegistrationTick(CoreContext& context) {
  if (context.session.connected) {
    const RegistrationResult r = context.registration.Tick(context.connection, context.clock.Now());
    ShowAll(context, r.shown);
  }
  // choosingNick keeps a tick that runs while the dialog is open from opening a second one.
  // Without frameActions the request stays pending.
  if (!context.nickChoicePending || context.choosingNick || !context.frameActions) return;
  // Cleared before the dialog opens, so a refusal that arrives meanwhile can set it again and lead
  // to another question.
  context.nickChoicePending = false;
  context.choosingNick = true;
  const std::string before = context.RequestedNick;
  context.frameActions->ShowPersonalData(nullptr);
  context.choosingNick = false;
  // The connection may have ended or been welcomed while the dialog was open, so both are looked
  // at again. The hint appears only when the requested nick is still the same.
  if (context.session.connected && !context.registration.Welcomed() &&
      context.RequestedNick == before) {
    ShowLine(context.windows.ServerWindow(),
             "[CLIENT] Not registered yet: choose a nick with Personal data, or type /nick NICK");
  }
}

void RenewPolicyAtEnd(CoreContext& context) {
  // Needs the connection still open, hence the call before closing. The file is written only if
  // the renewal changed the options, and the line below is reached only when that write fails.
  if (!context.connection.IsOpen() || !context.target.tls ||
      !RenewStsPolicy(context.options, context.target.host, context.clock.UtcNow()) ||
      WriteConfigFile(context)) {
    return;
  }
  ShowLine(context.windows.ServerWindow(),
           "[CLIENT] Cannot write ZELKO.CFG: the server's TLS policy is renewed for this run only");
}

std::string HighestPrefixOnly(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && kMemberPrefixes.find(name[end]) != std::string_view::npos) ++end;
  // No ranking is done: the first prefix is taken as the highest, as the server sends them in that
  // order. "@+bob" gives end = 2, so "@" and "bob" are joined; "+bob" and "bob" return unchanged.
  if (end <= 1) return std::string(name);
  return std::string(name.substr(0, 1)) + std::string(name.substr(end));
}

}  // namespace zelko
