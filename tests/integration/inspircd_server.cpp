#include "tests/integration/inspircd_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"

namespace zelko {

namespace {

constexpr const char* kLinkPassword = "zelko-link";

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

InspircdServer::InspircdServer(const TestPki& pki, InspircdOptions options) : options_(options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelko-inspircd-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    problem_ = "cannot make a temporary directory";
    return;
  }
  directory_ = pattern;
  const std::vector<std::uint16_t> ports = FreeLoopbackPorts(3);
  plainPort_ = ports[0];
  tlsPort_ = ports[1];
  linkPort_ = ports[2];
  if (!WriteInspircdConfig(pki) || (options_.services && !WriteAthemeConfig())) {
    problem_ = "cannot write the configurations";
    return;
  }
  const int log =
      ::open((directory_ + "/inspircd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // It refuses to run as root without being told; the tests may run as root.
  ircd_ = std::make_unique<Child>(
      std::vector<std::string>{"/usr/sbin/inspircd", "--config=" + directory_ + "/inspircd.conf",
                               "--nofork", "--runasroot"},
      directory_, std::vector<std::string>{}, log, log);
  if (log >= 0) ::close(log);
  if (!WaitUntil(&InspircdServer::Accepting, 10)) {
    problem_ = "inspircd did not start:\n" + Log();
    return;
  }
  if (!options_.services) return;
  const int alog = ::open((directory_ + "/atheme.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  services_ = std::make_unique<Child>(
      std::vector<std::string>{"/usr/bin/atheme-services", "-n", "-c", directory_ + "/atheme.conf",
                               "-D", directory_, "-l", directory_ + "/atheme.log", "-p",
                               directory_ + "/atheme.pid"},
      directory_, std::vector<std::string>{}, alog, alog);
  if (alog >= 0) ::close(alog);
  if (!WaitUntil(&InspircdServer::OffersSasl, 15)) problem_ = "services did not link:\n" + Log();
}

InspircdServer::~InspircdServer() {
  services_.reset();
  ircd_.reset();
  std::error_code ignored;
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

bool InspircdServer::WriteInspircdConfig(const TestPki& pki) {
  // People register when the message of the day has come (376).
  std::ofstream(directory_ + "/motd.txt") << "Zelko test server\n";
  std::ofstream c(directory_ + "/inspircd.conf");
  const std::string d = directory_;
  c << "<server name=\"" << kName
    << "\" description=\"Zelko tests\" network=\"ZelkoTest\" id=\"1ZT\">\n"
    << "<admin name=\"tests\" nick=\"tests\" email=\"tests@localhost\">\n"
    << "<bind address=\"127.0.0.1\" port=\"" << plainPort_ << "\" type=\"clients\">\n"
    << "<bind address=\"127.0.0.1\" port=\"" << tlsPort_
    << "\" type=\"clients\" sslprofile=\"tls\">\n"
    << "<bind address=\"127.0.0.1\" port=\"" << linkPort_ << "\" type=\"servers\">\n"
    << "<module name=\"ssl_gnutls\">\n"
    << "<sslprofile name=\"tls\" provider=\"gnutls\" certfile=\"" << pki.Good() << "\" keyfile=\""
    << pki.KeyOf(pki.Good()) << "\" hash=\"sha256\" requestclientcert=\"yes\">\n"
    << "<module name=\"sslinfo\">\n"
    << "<module name=\"spanningtree\">\n"
    << "<module name=\"deaf\">\n"  // services' link needs its user mode
    << "<module name=\"services_account\">\n";
  if (options_.capabilities) {
    for (const char* m : {"cap", "ircv3", "ircv3_servertime", "ircv3_capnotify", "ircv3_ctctags",
                          "namesx", "sasl"}) {
      c << "<module name=\"" << m << "\">\n";
    }
    if (options_.presence) {
      for (const char* m : {"ircv3_chghost", "ircv3_accounttag", "ircv3_invitenotify", "uhnames",
                            "setname", "chghost"}) {
        c << "<module name=\"" << m << "\">\n";
      }
      // An operator who may change anyone's host (CHGHOST).
      c << "<class name=\"all\" commands=\"*\" privs=\"*\" usermodes=\"*\" chanmodes=\"*\">\n"
        << "<type name=\"Root\" classes=\"all\">\n"
        << "<oper name=\"" << kOperName << "\" password=\"" << kOperPassword
        << "\" host=\"*@*\" type=\"Root\">\n";
    }
    c << "<sasl target=\"" << kServices << "\">\n";
    if (options_.messages) {
      for (const char* m : {"ircv3_echomessage", "ircv3_labeledresponse", "ircv3_batch",
                            "ircv3_msgid", "monitor"}) {
        c << "<module name=\"" << m << "\">\n";
      }
    }
    if (options_.sts) {
      c << "<module name=\"ircv3_sts\">\n"
        << "<sts host=\"localhost\" port=\"" << tlsPort_ << "\" duration=\"300\">\n";
    }
  }
  c << "<link name=\"" << kServices << "\" ipaddr=\"127.0.0.1\" port=\"" << linkPort_
    << "\" allowmask=\"127.0.0.0/8\" sendpass=\"" << kLinkPassword << "\" recvpass=\""
    << kLinkPassword << "\">\n"
    << "<uline server=\"" << kServices << "\" silent=\"yes\">\n"
    << "<connect name=\"main\" allow=\"*\" timeout=\"60\" pingfreq=\"120\" localmax=\"1000\" "
       "globalmax=\"1000\" maxconnwarn=\"no\" resolvehostnames=\"no\" useident=\"no\" "
       "recvq=\"16384\" hardsendq=\"1048576\" softsendq=\"65536\" threshold=\"1000\" "
       "commandrate=\"100000\" motd=\""
    << d
    << "/motd.txt\">\n"
    // Its resolver would bind every address otherwise.
    << "<dns server=\"127.0.0.1\" sourceip=\"127.0.0.1\" timeout=\"1\">\n"
    << "<pid file=\"" << d << "/inspircd.pid\">\n"
    << "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\"" << d
    << "/inspircd.log\">\n"
    << "<options prefixquit=\"Quit: \" syntaxhints=\"no\">\n"
    // Every member of a channel hears of an invitation to it.
    << "<security hideserver=\"\" userstats=\"Pu\" hideulines=\"no\" maxtargets=\"20\""
    << (options_.presence ? " announceinvites=\"all\"" : "") << ">\n"
    << "<whowas groupsize=\"10\" maxgroups=\"1000\" maxkeep=\"1h\">\n";
  return static_cast<bool>(c.flush());
}

bool InspircdServer::WriteAthemeConfig() {
  std::ofstream c(directory_ + "/atheme.conf");
  c << "loadmodule \"modules/protocol/inspircd\";\n"
       "loadmodule \"modules/backend/opensex\";\n";
  for (const char* m :
       {"nickserv/main", "nickserv/register", "nickserv/identify", "nickserv/cert",
        "nickserv/set_core", "nickserv/set_pubkey", "saslserv/main", "saslserv/plain",
        "saslserv/external", "saslserv/ecdsa-nist256p-challenge"}) {
    c << "loadmodule \"modules/" << m << "\";\n";
  }
  c << "serverinfo { name = \"" << kServices
    << "\"; desc = \"Zelko test services\"; "
       "numeric = \"00A\"; recontime = 1; netname = \"ZelkoTest\"; "
       "hidehostsuffix = \"users.zelko.test\"; adminname = \"tests\"; "
       "adminemail = \"tests@localhost\"; registeremail = \"tests@localhost\"; auth = none; "
       "casemapping = rfc1459; maxlogins = 50; maxusers = 50; mdlimit = 30; "
       "emaillimit = 1000; emailtime = 1; };\n"
    << "uplink \"" << kName << "\" { host = \"127.0.0.1\"; password = \"" << kLinkPassword
    << "\"; port = " << linkPort_ << "; };\n"
    << "nickserv { nick = \"NickServ\"; user = \"NickServ\"; host = \"" << kServices
    << "\"; real = \"Nickname Services\"; maxnicks = 5; expire = 0; };\n"
    << "saslserv { nick = \"SaslServ\"; user = \"SaslServ\"; host = \"" << kServices
    << "\"; real = \"SASL Authentication Agent\"; };\n"
    // Its throttles would slow the tests: registrations and messages unbounded.
    << "general { flood_msgs = 10000; flood_time = 1; ratelimit_uses = 10000; "
       "ratelimit_period = 1; kline_time = 1; commit_interval = 1; "
       "default_clone_allowed = 1000; default_clone_warn = 1000; "
       "uplink_sendq_limit = 1048576; language = \"en\"; };\n";
  return static_cast<bool>(c.flush());
}

bool InspircdServer::WaitUntil(bool (InspircdServer::*ready)(), int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ircd_->WaitForExit(std::chrono::milliseconds(1))) return false;
    if ((this->*ready)()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool InspircdServer::Accepting() { return RawClient(plainPort_).Connected(); }

// SASL is offered only while the services are linked.
bool InspircdServer::OffersSasl() {
  RawClient probe(plainPort_);
  if (!probe.Connected() || !probe.Send("CAP LS 302")) return false;
  const std::optional<std::string> ls = probe.WaitFor(" LS ", std::chrono::milliseconds(2000));
  probe.Send("QUIT");
  return ls && ls->find("sasl") != std::string::npos;
}

bool InspircdServer::RegisterAccount(const std::string& account, const std::string& password,
                                     const std::string& fingerprint, const std::string& publicKey) {
  RawClient c(plainPort_);
  if (!c.Register(account)) return false;
  c.Send("PRIVMSG NickServ :REGISTER " + password + " " + account + "@example.com");
  if (!c.WaitFor("is now registered")) return false;
  if (!fingerprint.empty()) {
    c.Send("PRIVMSG NickServ :CERT ADD " + fingerprint);
    if (!c.WaitFor("fingerprint")) return false;
  }
  if (!publicKey.empty()) {
    c.Send("PRIVMSG NickServ :SET PUBKEY " + publicKey);
    if (!c.WaitFor("public key is now set")) return false;
  }
  c.Send("QUIT");
  c.WaitForClose();
  return true;
}

std::string InspircdServer::Log() const {
  return Slurp(directory_ + "/inspircd.out") + Slurp(directory_ + "/inspircd.log") +
         Slurp(directory_ + "/atheme.out");
}

}  // namespace zelko
