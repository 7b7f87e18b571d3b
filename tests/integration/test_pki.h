// A small certificate authority of the test's own, made with the openssl
// command into a directory: the CA, and server certificates for localhost
// and 127.0.0.1 that are good, expired, not valid yet, issued for another
// host, self-signed or from an unknown authority, plus a client certificate (certificate and key in
// one PEM file). The client trusts the CA through SSL_CERT_FILE.
#pragma once

#include <string>

namespace zelko {

class TestPki {
 public:
  // Makes everything in `directory` (which must exist).
  explicit TestPki(std::string directory);

  bool Made() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }

  // Each server certificate has its key beside it as NAME.key.
  std::string Ca() const { return File("ca.pem"); }
  std::string Good() const { return File("good.pem"); }
  std::string Expired() const { return File("expired.pem"); }
  std::string NotYetValid() const { return File("notyet.pem"); }
  std::string OtherHost() const { return File("otherhost.pem"); }
  std::string SelfSigned() const { return File("selfsigned.pem"); }
  std::string Stranger() const { return File("stranger.pem"); }  // from an unknown authority
  std::string Client() const { return File("client.pem"); }      // with its key
  std::string KeyOf(const std::string& certificate) const;
  // The SHA-256 fingerprint of a certificate, lower-case hexadecimal.
  std::string Fingerprint(const std::string& certificate) const;
  // The client certificate's fingerprint as services compare it (CertFP).
  std::string ClientFingerprint() const { return Fingerprint(Client()); }

  // Trusts the CA for this process (SSL_CERT_FILE), as a system store would.
  void TrustCa() const;

  std::string File(const std::string& name) const { return directory_ + "/" + name; }

 private:
  std::string directory_;
  std::string problem_;
};

}  // namespace zelko
