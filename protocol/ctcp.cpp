#include "protocol/ctcp.h"

#include <array>

#include "protocol/dcc_offer.h"
#include "protocol/interpretation.h"
#include "protocol/text.h"

namespace zelko {

namespace {

LocalTime Now(const InterpreterEnv& env) { return env.localTime ? env.localTime() : LocalTime{}; }

std::string VersionReply(const Interpretation&, std::string_view) {
  return "VERSION Zelko Client for Windows V1.0. Portable C++ edition";
}

std::string UserinfoReply(const Interpretation& it, std::string_view) {
  return Concat({"USERINFO ", it.env.ownNick, " is ", it.env.realName});
}

std::string TimeReply(const Interpretation& it, std::string_view) {
  const LocalTime t = Now(it.env);
  return Concat({"TIME The time here is ", ZeroPad(t.hour, 0), ":", ZeroPad(t.minute, 2)});
}

std::string PingReply(const Interpretation&, std::string_view) { return "PING PONG!!!!!!!"; }

std::string EchoReply(const Interpretation&, std::string_view request) {
  return Concat({"ECHO ", WordAtView(request, 2)});
}

std::string ClientinfoReply(const Interpretation&, std::string_view) {
  return "CLIENTINFO VERSION PING ECHO TIME CLIENTINFO USERINFO";
}

struct CtcpReply {
  std::string_view keyword;
  std::string (*text)(const Interpretation&, std::string_view request);
};

// The requests answered, in the order their keywords are compared.
constexpr std::array kCtcpReplies = {
    CtcpReply{"VERSION", VersionReply}, CtcpReply{"USERINFO", UserinfoReply},
    CtcpReply{"TIME", TimeReply},       CtcpReply{"PING", PingReply},
    CtcpReply{"ECHO", EchoReply},       CtcpReply{"CLIENTINFO", ClientinfoReply},
};

// The reply text framed by the delimiter; cut inside the frame so that the
// closing delimiter survives the line's length limit.
std::string Framed(const Interpretation& it, std::string_view text) {
  const std::size_t room = it.ReplyRoom();
  const std::size_t inner = room >= 2 ? room - 2 : 0;
  const char delimiter[] = {CtcpDelimiter, '\0'};
  return Concat({delimiter, CutView(text, inner), delimiter});
}

}  // namespace

bool IsCtcpFramed(std::string_view text) {
  return !text.empty() && text.front() == CtcpDelimiter && text.back() == CtcpDelimiter;
}

std::string_view WithoutEnds(std::string_view text) {
  return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
}

// :nick!user@host PRIVMSG me :^AACTION waves^A   or   :^AVERSION^A
void CtcpToUser(Interpretation& it) {
  const std::string_view text = WithoutEnds(it.p.param2);
  it.p.param2 = text;
  if (IsDccRequest(text)) {
    // Offers are the DCC layer's to show and answer, never the interpreter's.
    it.result.code = RouteDccRequest;
    it.SetTarget(it.p.sender);
    it.result.secondText = std::string(text);
    it.Stop("");
    return;
  }
  if (!StartsWith(text, "ACTION")) {
    HandleCtcpRequest(it, text);
    return;
  }
  it.shown = Concat({"* ", it.p.sender, " ", AllWordsFrom(text, 2)}, kWhole);
  it.result.code = RouteConversation;
  it.SetTarget(it.p.sender);
  it.Stop(it.shown);
}

// :nick!user@host PRIVMSG #chan :^AACTION waves^A   or   :^AVERSION^A
void CtcpToOthers(Interpretation& it) {
  const std::string_view text = it.p.param2;
  if (StartsWith(text, "\001ACTION")) {
    // After the delimiter, "ACTION" and a space; the last byte is dropped.
    const std::string_view action = text.size() > 9 ? text.substr(8, text.size() - 9) : "";
    it.shown = Concat({"* ", it.p.sender, " ", action}, kWhole);
    return;
  }
  if (text.empty() || text.front() != CtcpDelimiter) return;
  it.p.param2 = WithoutEnds(text);
  HandleCtcpRequest(it, it.p.param2);
}

// :nick!user@host NOTICE me :^APING 123^A
void CtcpReplyToUser(Interpretation& it) {
  const std::string_view text = WithoutEnds(it.p.param2);
  it.p.param2 = text;
  if (EqualsIgnoreCase(text.substr(0, 4), "PING")) {
    it.shown = Concat({"[CTCP-NOTICE] ", it.p.sender, " replies PING request"});
  } else {
    it.shown = Concat({"[CTCP-", it.p.sender, "] ", text}, kWhole);
  }
}

// :srv NOTICE me :^ATEXT^A
void CtcpServerNotice(Interpretation& it, std::string_view notice) {
  it.Stop(Concat({"[NOTICE-CTCP] ", notice.substr(1)}, kWhole));
}

void HandleCtcpRequest(Interpretation& it, std::string_view request) {
  it.shown = Concat({"[", it.p.sender, "-CTCP] ", request});
  const std::string_view keyword = WordAtView(request, 1);
  for (const CtcpReply& reply : kCtcpReplies) {
    if (EqualsIgnoreCase(keyword, reply.keyword)) {
      it.ReplyToSender(Framed(it, reply.text(it, request)));
      break;
    }
  }
  it.Stop(it.shown);
}

}  // namespace zelko
