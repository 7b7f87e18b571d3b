#include "protocol/registration.h"

#include <algorithm>
#include <charconv>

#include "protocol/base64.h"
#include "protocol/capabilities.h"
#include "protocol/line_table.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::string_view kWithoutAccount = "; registering without the account";

bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

void Remove(std::vector<std::string>& list, std::string_view name) {
  std::erase(list, std::string(name));
}

bool IsWanted(std::string_view name) {
  return std::find(std::begin(Registration::kWanted), std::end(Registration::kWanted), name) !=
         std::end(Registration::kWanted);
}

int NumericCode(std::string_view command) {
  int code = 0;
  if (command.size() != 3) return -1;
  const auto [end, error] = std::from_chars(command.data(), command.data() + 3, code);
  return error == std::errc() && end == command.data() + 3 ? code : -1;
}

// PASS takes the password as its one parameter; one with a space, or that
// starts with ':', only fits as the trailing one.
std::string PassLine(std::string_view password) {
  const bool trailing = password.find(' ') != std::string_view::npos || password.front() == ':';
  return std::string(trailing ? "PASS :" : "PASS ") + std::string(password);
}

// A text of the server's, as a "[CLIENT]" line may quote it: bounded.
std::string Quoted(std::string_view text) { return std::string(CutWholeCharacters(text, 100)); }

void Send(LineSender& sender, std::string_view line) {
  sender.SendLine(line, SendKind::Registration);
}

}  // namespace

void Registration::Begin(RegistrationConfig config, LineSender& sender, TimePoint now) {
  *this = Registration();
  config_ = std::move(config);
  nicks_.Start(config_.nick, config_.alternateNicks);
  cap_ = Cap::Listing;
  capDeadline_ = now + kNegotiationTimeout;
  Send(sender, "CAP LS 302");
  if (!config_.serverPassword.empty()) Send(sender, PassLine(config_.serverPassword));
  Send(sender, "NICK " + config_.nick);
  Send(sender, "USER " + config_.loginName + " . . :" + config_.realName);
}

bool Registration::Negotiating() const { return !welcomed_ && cap_ != Cap::Ended; }

bool Registration::Enabled(std::string_view capability) const {
  return Contains(enabled_, capability);
}

void Registration::NickRequested(std::string_view nick) {
  if (!welcomed_) nicks_.Start(nick, config_.alternateNicks);
}

// The line table names the step of each of registration's lines
// (protocol/line_table.cpp); a line it names no step for goes on.
RegistrationResult Registration::Handle(const IrcLine& line, LineSender& sender, TimePoint now) {
  RegistrationResult r;
  const LineRow* row = RowToRun(line.command, line);
  if (!row || !Registers(*row, welcomed_)) return r;
  r.consumed = true;
  switch (row->registration) {
    case RegistrationStep::Cap: HandleCap(line, sender, now, r); break;
    case RegistrationStep::Authenticate: HandleAuthenticate(line, sender, r); break;
    case RegistrationStep::SaslNumeric:
      HandleSaslNumeric(NumericCode(line.command), line, sender, r);
      break;
    case RegistrationStep::Tags: break;  // typing notices and the like: nothing to show
    case RegistrationStep::NoCapabilities: HandleNoCapabilities(line, r); break;
    case RegistrationStep::Welcome: HandleWelcome(r); break;
    case RegistrationStep::NickInUse: HandleNickInUse(line, sender, r); break;
    case RegistrationStep::NickRefused: HandleNickRefused(line, r); break;
    case RegistrationStep::PasswordRefused: HandlePasswordRefused(r); break;
    case RegistrationStep::None: r.consumed = false; break;
  }
  return r;
}

// :srv 421 * CAP :Unknown command
// A server without capabilities: NICK and USER register as they always did.
void Registration::HandleNoCapabilities(const IrcLine& line, RegistrationResult& r) {
  if (EqualsIgnoreCase(line.Param(1), "CAP")) {
    cap_ = Cap::Ended;
  } else {
    r.consumed = false;
  }
}

// :srv 001 alice :Welcome to the network   (the interpreter shows it)
void Registration::HandleWelcome(RegistrationResult& r) {
  welcomed_ = true;
  cap_ = Cap::Ended;
  if (SaslRunning()) sasl_ = Sasl::Finished;
  r.consumed = false;
}

// :srv CAP * LS * :a b=c     :srv CAP me ACK :a     :srv CAP me NEW :d     :srv CAP me DEL :d
void Registration::HandleCap(const IrcLine& line, LineSender& sender, TimePoint now,
                             RegistrationResult& r) {
  const std::string_view sub = line.Param(1);
  const std::string_view list = line.LastParam();
  capDeadline_ = now + kNegotiationTimeout;
  if (EqualsIgnoreCase(sub, "LS")) {
    if (cap_ != Cap::Listing) return;  // not asked for
    listReplied_ = true;
    ++listLines_;
    ForEachCap(list, [&](const CapToken& t) {
      if (IsWanted(t.name) && !Contains(offered_, t.name)) offered_.emplace_back(t.name);
      if (t.name == "sasl") {
        saslOffered_ = true;
        saslOffer_ = Quoted(t.value);
      }
      if (t.name == "sts") stsValue_ = std::string(t.value);
    });
    const bool more = line.paramCount >= 4 && line.Param(2) == "*";
    if (!more || listLines_ >= kMaxListLines) FinishListing(sender, r);
  } else if (EqualsIgnoreCase(sub, "ACK")) {
    ForEachCap(list, [&](const CapToken& t) {
      if (t.disabled) {
        Remove(enabled_, t.name);
      } else if (Contains(requested_, t.name) && !Contains(enabled_, t.name)) {
        enabled_.emplace_back(t.name);
      }
    });
    if (pendingRequests_ > 0) --pendingRequests_;
    if (cap_ == Cap::Requesting && pendingRequests_ == 0) AfterRequests(sender, now, r);
  } else if (EqualsIgnoreCase(sub, "NAK")) {
    if (pendingRequests_ > 0) --pendingRequests_;
    std::vector<std::string> refused;
    ForEachCap(list, [&](const CapToken& t) {
      if (Contains(requested_, t.name) && !Contains(refused, t.name)) refused.emplace_back(t.name);
    });
    // A request is granted or refused whole: ask for each alone, once.
    if (refused.size() > 1 && !splitRequests_) {
      splitRequests_ = true;
      for (const std::string& name : refused) Request({name}, sender);
    }
    if (cap_ == Cap::Requesting && pendingRequests_ == 0) AfterRequests(sender, now, r);
  } else if (EqualsIgnoreCase(sub, "NEW")) {
    std::vector<std::string> fresh;
    ForEachCap(list, [&](const CapToken& t) {
      if (t.name == "sts") ReadSts(t.value, r);
      if (IsWanted(t.name) && !Contains(enabled_, t.name) && !Contains(fresh, t.name)) {
        fresh.emplace_back(t.name);
      }
    });
    fresh = Wanted(fresh);
    if (!fresh.empty() && !r.upgradePort) Request(fresh, sender);
  } else if (EqualsIgnoreCase(sub, "DEL")) {
    ForEachCap(list, [&](const CapToken& t) {
      Remove(enabled_, t.name);
      if (t.name == "sasl" && SaslRunning()) {
        AbortSasl("the server withdrew SASL", sender, r);
      }
    });
  }
}

void Registration::ReadSts(std::string_view value, RegistrationResult& r) {
  const StsValue sts = ParseStsValue(value);
  if (!config_.secure) {
    // Over plain text only the port counts; the policy is kept once TLS works.
    if (!sts.port) return;
    r.upgradePort = sts.port;
    r.shown.push_back(
        "[CLIENT] The server asks for a secure connection: reconnecting with TLS "
        "on port " +
        std::to_string(*sts.port));
    cap_ = Cap::Ended;
    return;
  }
  if (sts.duration) r.stsDuration = sts.duration;
}

void Registration::FinishListing(LineSender& sender, RegistrationResult& r) {
  if (stsValue_) {
    ReadSts(*stsValue_, r);
    if (r.upgradePort) return;  // nothing more on this connection
  }
  std::vector<std::string> wants = Wanted(offered_);
  if (config_.sasl) {
    const std::string_view mechanism = MechanismWord(*config_.sasl);
    if (!saslOffered_) {
      r.shown.push_back("[CLIENT] The server offers no SASL login" + std::string(kWithoutAccount));
    } else if (!saslOffer_.empty() && !ListsMechanism(saslOffer_, mechanism)) {
      r.shown.push_back("[CLIENT] The server does not offer SASL " + std::string(mechanism) +
                        " (only " + saslOffer_ + ")" + std::string(kWithoutAccount));
    } else {
      wants.emplace_back("sasl");
    }
  }
  if (wants.empty()) {
    End(sender);
    return;
  }
  cap_ = Cap::Requesting;
  Request(wants, sender);
}

// Of `offered`, the wanted in the order of kWanted, without an older name
// whose newer one is offered or on already.
std::vector<std::string> Registration::Wanted(const std::vector<std::string>& offered) const {
  std::vector<std::string> wants;
  for (std::string_view name : kWanted) {
    if (!Contains(offered, name)) continue;
    const auto newer = std::find_if(std::begin(kSuperseded), std::end(kSuperseded),
                                    [&](const Superseded& s) { return s.older == name; });
    if (newer != std::end(kSuperseded) &&
        (Contains(offered, newer->newer) || Enabled(newer->newer))) {
      continue;
    }
    wants.emplace_back(name);
  }
  return wants;
}

void Registration::Request(const std::vector<std::string>& names, LineSender& sender) {
  for (const std::string& n : names) {
    if (!Contains(requested_, n)) requested_.push_back(n);
  }
  for (const std::string& list : RequestLists(names, kMaxRequestList)) {
    ++pendingRequests_;
    Send(sender, "CAP REQ :" + list);
  }
}

void Registration::AfterRequests(LineSender& sender, TimePoint now, RegistrationResult& r) {
  if (config_.sasl && sasl_ == Sasl::Off) {
    if (Enabled("sasl")) {
      StartSasl(sender, now);
      return;
    }
    if (Contains(requested_, "sasl")) {
      r.shown.push_back("[CLIENT] The server refused SASL" + std::string(kWithoutAccount));
    }
  }
  End(sender);
}

void Registration::StartSasl(LineSender& sender, TimePoint now) {
  cap_ = Cap::Authenticating;
  sasl_ = Sasl::Exchanging;
  exchange_.emplace(*config_.sasl, config_.account, config_.password, config_.crypto.get());
  challenge_.clear();
  saslDeadline_ = now + kSaslTimeout;
  Send(sender, "AUTHENTICATE " + std::string(MechanismWord(*config_.sasl)));
}

// AUTHENTICATE +                 (the server is ready for the client's first message)
// AUTHENTICATE cj1yT2...         (a challenge; 400-byte pieces until a shorter one or "+")
void Registration::HandleAuthenticate(const IrcLine& line, LineSender& sender,
                                      RegistrationResult& r) {
  if (!SaslRunning() || exchange_->Sent()) {
    if (!toldStrayAuthenticate_) {
      toldStrayAuthenticate_ = true;
      r.shown.push_back("[CLIENT] Ignored an AUTHENTICATE line the client did not ask for");
    }
    return;
  }
  const std::string_view piece = line.Param(0);
  if (piece != "+") {
    if (challenge_.size() + piece.size() > kMaxChallenge) {
      AbortSasl("the server's challenge is too long", sender, r);
      return;
    }
    challenge_ += piece;
    if (piece.size() == kAuthenticateChunk) return;  // more to come
  }
  AnswerChallenge(sender, r);
}

void Registration::AnswerChallenge(LineSender& sender, RegistrationResult& r) {
  const std::optional<std::string> challenge = challenge_.empty() ? std::optional<std::string>("")
                                                                  : Base64Decode(challenge_);
  challenge_.clear();
  if (!challenge) {
    AbortSasl("the server's challenge is not base64", sender, r);
    return;
  }
  const SaslExchange::Reply reply = exchange_->Answer(*challenge);
  if (!reply.failure.empty()) {
    AbortSasl(reply.failure, sender, r);
    return;
  }
  for (const std::string& piece : AuthenticateLines(Base64Encode(reply.message))) {
    Send(sender, piece);
  }
}

// :srv 900 me me!u@h account :You are now logged in as account   /   :srv 904 me :SASL failed
void Registration::HandleSaslNumeric(int code, const IrcLine& line, LineSender& sender,
                                     RegistrationResult& r) {
  const bool running = SaslRunning();
  const std::string tail = running ? std::string(kWithoutAccount) : std::string();
  switch (code) {
    case 900:
      account_ = Quoted(line.Param(2));
      if (!running) r.shown.push_back("[CLIENT] Logged in as " + account_);
      return;
    case 901:
      account_.clear();
      r.shown.push_back("[CLIENT] Logged out of the account");
      return;
    case 903:
      if (!running) return;
      if (!exchange_->ServerProven()) {
        // A server that does not know the password cannot sign; one that
        // skips its signature has proved nothing.
        account_.clear();
        r.shown.push_back(
            "[CLIENT] SASL login not trusted: the server ended it without proving it knows the "
            "password" +
            tail);
        EndSasl(sender);
        return;
      }
      r.shown.push_back(account_.empty()
                            ? std::string("[CLIENT] SASL login succeeded")
                            : "[CLIENT] SASL login succeeded: logged in as " + account_);
      EndSasl(sender);
      return;
    case 908:
      r.shown.push_back("[CLIENT] The server offers the SASL mechanisms " + Quoted(line.Param(1)));
      return;
    case 906:
      if (quietAbort_) {
        quietAbort_ = false;
        return;
      }
      r.shown.push_back("[CLIENT] The SASL login was aborted" + tail);
      break;
    case 902:
      r.shown.push_back(
          "[CLIENT] SASL login refused: the account is locked or held by another "
          "nick (" +
          Quoted(line.LastParam()) + ")" + tail);
      break;
    case 904:
      r.shown.push_back(
          "[CLIENT] SASL login failed: the server did not accept the account name "
          "or password" +
          tail);
      break;
    case 905:
      r.shown.push_back("[CLIENT] SASL login failed: the server found the login too long" + tail);
      break;
    case 907: r.shown.push_back("[CLIENT] Already logged in to an account"); break;
    default:  // 901..908 not named above carry nothing to act on
      return;
  }
  if (running) EndSasl(sender);
}

void Registration::AbortSasl(std::string_view why, LineSender& sender, RegistrationResult& r) {
  Send(sender, "AUTHENTICATE *");
  quietAbort_ = true;
  r.shown.push_back("[CLIENT] SASL login abandoned: " + std::string(why) +
                    std::string(kWithoutAccount));
  EndSasl(sender);
}

// Whatever the outcome, never tried again on this connection.
void Registration::EndSasl(LineSender& sender) {
  sasl_ = Sasl::Finished;
  End(sender);
}

// :srv 433 * alice :Nickname is already in use
// :srv 437 * alice :Nick/channel is temporarily unavailable   (of a channel: not ours)
void Registration::HandleNickInUse(const IrcLine& line, LineSender& sender, RegistrationResult& r) {
  const bool inUse = NumericCode(line.command) == 433;
  const std::string nick = Quoted(line.Param(1));
  const bool aboutChannel = !nick.empty() &&
                            std::string_view("#&+!").find(nick[0]) != std::string_view::npos;
  if (!inUse && aboutChannel) {
    r.consumed = false;
    return;
  }
  const std::string why = inUse ? " is already in use" : " is not available now";
  if (const std::optional<std::string> next = nicks_.Next()) {
    r.shown.push_back("[CLIENT] Nickname " + nick + why + ", trying " + *next);
    Send(sender, "NICK " + *next);
  } else {
    r.shown.push_back("[CLIENT] Nickname " + nick + why +
                      " and no alternate is left: "
                      "choose another");
    r.chooseNick = true;
  }
}

// :srv 432 * al!ce :Erroneous nickname
void Registration::HandleNickRefused(const IrcLine& line, RegistrationResult& r) {
  r.shown.push_back("[CLIENT] The server does not accept the nickname " + Quoted(line.Param(1)) +
                    ": choose another");
  r.chooseNick = true;
}

// :srv 464 * :Password incorrect
void Registration::HandlePasswordRefused(RegistrationResult& r) {
  r.shown.push_back(config_.serverPassword.empty()
                        ? "[CLIENT] The server asks for a password: set the server password "
                          "in Options"
                        : "[CLIENT] The server refused the server password");
}

void Registration::End(LineSender& sender) {
  if (cap_ == Cap::Ended) return;
  cap_ = Cap::Ended;
  if (!welcomed_) Send(sender, "CAP END");
}

RegistrationResult Registration::Tick(LineSender& sender, TimePoint now) {
  RegistrationResult r;
  if (welcomed_) return r;
  if (SaslRunning() && now >= saslDeadline_) {
    AbortSasl("no answer from the server within 15 seconds", sender, r);
  } else if ((cap_ == Cap::Listing || cap_ == Cap::Requesting) && now >= capDeadline_) {
    if (listReplied_) {
      r.shown.push_back(
          "[CLIENT] The server did not finish negotiating capabilities within 15 "
          "seconds; registering without them");
    }
    End(sender);
  }
  return r;
}

}  // namespace zelko
