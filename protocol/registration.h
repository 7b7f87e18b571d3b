// Registration with the server as today's networks expect it: capability
// negotiation (IRCv3 CAP, version 302), SASL, a server password and nick
// recovery, as one state machine fed with the received lines and the ticks.
// It sends through a LineSender and reports what the person should read; it
// never touches a window, a socket or a file.
//
//   > CAP LS 302 / PASS secret / NICK alice / USER alice . . :Alice
//   < :srv CAP * LS :multi-prefix sasl=PLAIN,EXTERNAL server-time
//   > CAP REQ :multi-prefix server-time sasl
//   < :srv CAP alice ACK :multi-prefix server-time sasl
//   > AUTHENTICATE PLAIN          < AUTHENTICATE +
//   > AUTHENTICATE YWxpY2UA...    < :srv 900 ... / :srv 903 alice :SASL authentication successful
//   > CAP END                     < :srv 001 alice :Welcome
//
// A server that answers CAP with 421, or not at all, registers on NICK and
// USER as before. Lines that are registration's own (CAP, AUTHENTICATE, the
// SASL numerics, TAGMSG, and before the welcome the nick and password
// refusals: the rows of protocol/line_table.cpp with a registration step)
// are consumed: the interpreter never sees them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/irc_line.h"
#include "protocol/line_sender.h"
#include "protocol/nick_recovery.h"
#include "protocol/sasl.h"

namespace zelko {

// The longest server password a PASS line carries whole ("PASS :" and the
// line's end take the rest of its 512 bytes).
inline constexpr std::size_t kMaxPassPassword = 504;

struct RegistrationConfig {
  std::string nick;
  std::string loginName;
  std::string realName;
  std::string serverPassword;             // empty: no PASS
  std::optional<SaslMechanismName> sasl;  // nothing: no SASL
  std::string account;
  std::string password;  // of the account
  // The digests, nonces and key the SCRAM and ECDSA logins need.
  std::shared_ptr<SaslCrypto> crypto;
  std::vector<std::string> alternateNicks;  // empty: nick_ and nick__
  bool secure = false;                      // over TLS
};

// What one line or tick asks of the caller.
struct RegistrationResult {
  bool consumed = false;           // registration's own line: not to be interpreted
  std::vector<std::string> shown;  // "[CLIENT] ..." lines for the server window
  // A plain connection's server demands TLS (sts): reconnect over TLS to this
  // port at once. Nothing more is sent on this connection.
  std::optional<std::uint16_t> upgradePort;
  // A secure connection's policy: keep demanding TLS of this host for this
  // many seconds (0: forget the policy).
  std::optional<std::int64_t> stsDuration;
  // The server refused the nick (432) or every alternate is in use: the
  // person chooses one (NickRequested then tells the machine).
  bool chooseNick = false;
};

class Registration {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // Services that are down leave AUTHENTICATE unanswered.
  static constexpr std::chrono::seconds kSaslTimeout{15};
  static constexpr std::chrono::seconds kNegotiationTimeout{15};
  // A CAP LS that never ends is taken as ended after this many lines.
  static constexpr int kMaxListLines = 100;
  // The capabilities asked for whenever offered, in this order. sts is never
  // requested, only read; sasl only when a login is set up.
  static constexpr std::string_view kWanted[] = {
      "multi-prefix",      "server-time",      "message-tags",  "cap-notify",       "away-notify",
      "account-notify",    "account-tag",      "extended-join", "chghost",          "setname",
      "userhost-in-names", "invite-notify",    "echo-message",  "labeled-response", "batch",
      "chathistory",       "draft/chathistory"};
  // An older name not asked for when the server also offers the newer one.
  struct Superseded {
    std::string_view older, newer;
  };
  static constexpr Superseded kSuperseded[] = {{"draft/chathistory", "chathistory"}};
  // The list of one CAP REQ line at most this long, so that the server's ACK
  // with its name and the nick still fits its line.
  static constexpr std::size_t kMaxRequestList = 400;

  // A new connection: sends CAP LS 302, PASS when set, NICK and USER.
  void Begin(RegistrationConfig config, LineSender& sender, TimePoint now);
  RegistrationResult Handle(const IrcLine& line, LineSender& sender, TimePoint now);
  // Time-outs of the negotiation and of SASL.
  RegistrationResult Tick(LineSender& sender, TimePoint now);
  // The person asked for this nick (the personal-data dialog, /nick).
  void NickRequested(std::string_view nick);

  bool Welcomed() const { return welcomed_; }
  // The nick the person chose for this connection, and the one recovery
  // asked for last (the same when nothing was in use).
  const std::string& ChosenNick() const { return nicks_.Chosen(); }
  const std::string& RecoveredNick() const { return nicks_.Current(); }
  // Still negotiating capabilities or authenticating before the welcome.
  bool Negotiating() const;
  bool Enabled(std::string_view capability) const;
  const std::vector<std::string>& EnabledCapabilities() const { return enabled_; }
  // The account SASL logged in to (900), or empty.
  const std::string& Account() const { return account_; }

 private:
  enum class Cap { Listing, Requesting, Authenticating, Ended };
  enum class Sasl { Off, Exchanging, Finished };
  // A server's challenge longer than this is not one of the mechanisms'.
  static constexpr std::size_t kMaxChallenge = 4096;

  void HandleCap(const IrcLine& line, LineSender& sender, TimePoint now, RegistrationResult& r);
  void FinishListing(LineSender& sender, RegistrationResult& r);
  void ReadSts(std::string_view value, RegistrationResult& r);
  std::vector<std::string> Wanted(const std::vector<std::string>& offered) const;
  void Request(const std::vector<std::string>& names, LineSender& sender);
  void AfterRequests(LineSender& sender, TimePoint now, RegistrationResult& r);
  void StartSasl(LineSender& sender, TimePoint now);
  void HandleAuthenticate(const IrcLine& line, LineSender& sender, RegistrationResult& r);
  void AnswerChallenge(LineSender& sender, RegistrationResult& r);
  void HandleSaslNumeric(int code, const IrcLine& line, LineSender& sender, RegistrationResult& r);
  void AbortSasl(std::string_view why, LineSender& sender, RegistrationResult& r);
  void EndSasl(LineSender& sender);
  void HandleNoCapabilities(const IrcLine& line, RegistrationResult& r);
  void HandleWelcome(RegistrationResult& r);
  void HandleNickInUse(const IrcLine& line, LineSender& sender, RegistrationResult& r);
  void HandleNickRefused(const IrcLine& line, RegistrationResult& r);
  void HandlePasswordRefused(RegistrationResult& r);
  void End(LineSender& sender);
  bool SaslRunning() const { return sasl_ == Sasl::Exchanging; }

  RegistrationConfig config_;
  Cap cap_ = Cap::Ended;
  Sasl sasl_ = Sasl::Off;
  bool welcomed_ = false;
  bool listReplied_ = false;  // the server answered CAP LS at all
  int listLines_ = 0;
  int pendingRequests_ = 0;
  bool splitRequests_ = false;  // a refused request was asked again one by one
  bool quietAbort_ = false;     // the 906 after our own abort says nothing new
  bool toldStrayAuthenticate_ = false;
  std::optional<SaslExchange> exchange_;
  std::string challenge_;  // the base64 pieces of the server's challenge so far
  std::string saslOffer_;  // the sasl capability's value (mechanisms), if offered
  bool saslOffered_ = false;
  std::optional<std::string> stsValue_;
  std::vector<std::string> offered_;  // of kWanted
  std::vector<std::string> requested_;
  std::vector<std::string> enabled_;
  std::string account_;
  NickRecovery nicks_;
  TimePoint capDeadline_{};
  TimePoint saslDeadline_{};
};

}  // namespace zelko
