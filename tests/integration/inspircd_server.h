// A private InspIRCd with its TLS port, and Atheme's services linked to it
// for real SASL accounts: the configurations written into a fresh temporary
// directory (loopback only, free ports, throttles raised), both run in the
// foreground as our children and stopped by their PIDs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/integration/test_pki.h"
#include "tests/support/child_process.h"

namespace zelko {

struct InspircdOptions {
  bool capabilities = true;  // the cap module and the IRCv3 ones; without: CAP is unknown (421)
  bool services = true;      // Atheme linked, so SASL is offered
  bool sts = true;           // a TLS policy offered (ircv3_sts) for "localhost"
  // The message capabilities: echo-message, labeled-response, batch, msgid, MONITOR.
  bool messages = false;
  // With the capabilities: chghost, account-tag, invite-notify,
  // userhost-in-names and setname too, and an operator (kOperName) who may
  // change anyone's host.
  bool presence = false;
};

class InspircdServer {
 public:
  static constexpr const char* kName = "irc.zelko.test";
  static constexpr const char* kServices = "services.zelko.test";
  static constexpr const char* kOperName = "root";
  static constexpr const char* kOperPassword = "r00t-pw";

  // The server's TLS certificate is the PKI's good one.
  InspircdServer(const TestPki& pki, InspircdOptions options = {});
  ~InspircdServer();
  InspircdServer(const InspircdServer&) = delete;
  InspircdServer& operator=(const InspircdServer&) = delete;

  // True once clients can connect (and, with services, SASL is offered).
  bool Running() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  std::uint16_t PlainPort() const { return plainPort_; }
  std::uint16_t TlsPort() const { return tlsPort_; }

  // Registers `account` with NickServ (the password given), over a plain
  // connection of its own; with `fingerprint`, also adds that client
  // certificate to the account (SASL EXTERNAL); with `publicKey` (a P-256
  // point, base64), the key of the ECDSA login. False when services refused.
  bool RegisterAccount(const std::string& account, const std::string& password,
                       const std::string& fingerprint = {}, const std::string& publicKey = {});
  std::string Log() const;

 private:
  bool WriteInspircdConfig(const TestPki& pki);
  bool WriteAthemeConfig();
  bool WaitUntil(bool (InspircdServer::*ready)(), int seconds);
  bool Accepting();
  bool OffersSasl();

  InspircdOptions options_;
  std::string directory_;
  std::uint16_t plainPort_ = 0, tlsPort_ = 0, linkPort_ = 0;
  std::unique_ptr<Child> ircd_;
  std::unique_ptr<Child> services_;
  std::string problem_;
};

}  // namespace zelko
