// TLS over loopback against Debian's openssl s_server: verification as a
// browser does it, each refused certificate with its reason and fingerprint,
// trusting one certificate, SNI, the client certificate, and servers that
// send garbage, stall or close in the middle of the handshake.
#include "platform/tls_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/signals.h"
#include "platform/tcp_socket.h"
#include "tests/integration/fake_server.h"
#include "tests/integration/openssl_server.h"
#include "tests/integration/test_pki.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

struct Attempt {
  std::unique_ptr<Transport> transport;
  ConnectFailure failure;
};

class TlsTransportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IgnoreSigpipe();
    dir_ = new TempDir;
    pki_ = new TestPki(dir_->path);
    if (!pki_->Made()) return;
    pki_->TrustCa();
    const TestPki& p = *pki_;
    const auto server = [&](const std::string& cert, std::vector<std::string> extra = {}) {
      return new OpensslServer(cert, p.KeyOf(cert), std::move(extra));
    };
    // The other host's certificate unless the client names localhost (SNI).
    good_ = server(p.OtherHost(),
                   {"-servername", "localhost", "-cert2", p.Good(), "-key2", p.KeyOf(p.Good())});
    expired_ = server(p.Expired());
    notYet_ = server(p.NotYetValid());
    otherHost_ = server(p.OtherHost());
    selfSigned_ = server(p.SelfSigned());
    stranger_ = server(p.Stranger());
    wantsClient_ = server(p.Good(), {"-Verify", "1", "-CAfile", p.Ca()});
    old_ = server(p.Good(), {"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"});
  }
  static void TearDownTestSuite() {
    for (OpensslServer* s :
         {good_, expired_, notYet_, otherHost_, selfSigned_, stranger_, wantsClient_, old_}) {
      delete s;
    }
    delete pki_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(pki_->Made()) << pki_->Problem();
    for (OpensslServer* s :
         {good_, expired_, notYet_, otherHost_, selfSigned_, stranger_, wantsClient_, old_}) {
      ASSERT_TRUE(s && s->Running()) << "openssl s_server did not start";
    }
  }

  static Attempt Connect(const std::string& host, std::uint16_t port,
                         std::vector<std::string> trusted = {}, std::string clientCertificate = {},
                         std::chrono::milliseconds timeout = 5000ms) {
    ConnectRequest request;
    request.host = host;
    request.port = port;
    request.tls = true;
    request.trustedFingerprints = std::move(trusted);
    request.clientCertificate = std::move(clientCertificate);
    Attempt a;
    a.transport = TcpConnector(timeout).Connect(request, a.failure);
    return a;
  }

  // Sends a line and reads the peer's answer (the line reversed).
  static std::string Exchange(Transport& t, const std::string& line) {
    const std::string bytes = line + "\n";
    std::size_t sent = 0;
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline && got.find('\n') == std::string::npos) {
      if (sent < bytes.size()) {
        const WriteResult w = t.Write(std::string_view(bytes).substr(sent));
        if (w.failed) return "write failed";
        sent += w.taken;
      }
      char buffer[256];
      const ReadResult r = t.Read(buffer, sizeof buffer);
      if (r.status == ReadStatus::Data) got.append(buffer, r.bytes);
      if (r.status == ReadStatus::Closed || r.status == ReadStatus::Failed) return "ended";
      std::this_thread::sleep_for(2ms);
    }
    return got;
  }

  static TempDir* dir_;
  static TestPki* pki_;
  static OpensslServer *good_, *expired_, *notYet_, *otherHost_, *selfSigned_, *stranger_,
      *wantsClient_, *old_;
};

TempDir* TlsTransportTest::dir_ = nullptr;
TestPki* TlsTransportTest::pki_ = nullptr;
OpensslServer *TlsTransportTest::good_, *TlsTransportTest::expired_, *TlsTransportTest::notYet_,
    *TlsTransportTest::otherHost_, *TlsTransportTest::selfSigned_, *TlsTransportTest::stranger_,
    *TlsTransportTest::wantsClient_, *TlsTransportTest::old_;

TEST_F(TlsTransportTest, AVerifiedSessionCarriesLinesBothWays) {
  // By name the certificate is chosen by SNI; by address it is the other
  // host's, which names no 127.0.0.1.
  Attempt byName = Connect("localhost", good_->Port());
  ASSERT_TRUE(byName.transport) << byName.failure.reason;
  EXPECT_EQ(Exchange(*byName.transport, "PRIVMSG #chan :hello"), "olleh: nahc# GSMVIRP\n");
  EXPECT_EQ(Exchange(*byName.transport, std::string(3000, 'x') + "y"),
            "y" + std::string(3000, 'x') + "\n");
  // DCC offers name this end's address, over TLS as over plain TCP.
  EXPECT_EQ(byName.transport->LocalAddress(), "127.0.0.1");
  byName.transport.reset();  // s_server serves one connection at a time
  Attempt byAddress = Connect("127.0.0.1", good_->Port());
  EXPECT_FALSE(byAddress.transport);
  EXPECT_EQ(byAddress.failure.certificate, CertificateProblem::OtherHost);
  Attempt address = Connect("127.0.0.1", stranger_->Port(), {pki_->Fingerprint(pki_->Stranger())});
  EXPECT_TRUE(address.transport) << address.failure.reason;
}

TEST_F(TlsTransportTest, RefusedCertificatesSayWhyAndShowTheirFingerprint) {
  struct Case {
    OpensslServer* server;
    std::string certificate;
    CertificateProblem problem;
    std::string reason;
  };
  const Case cases[] = {
      {expired_, pki_->Expired(), CertificateProblem::Expired,
       "the certificate has expired (on 2020-02-01)"},
      {notYet_, pki_->NotYetValid(), CertificateProblem::NotYetValid,
       "the certificate is not valid yet (from 2099-01-01)"},
      {otherHost_, pki_->OtherHost(), CertificateProblem::OtherHost,
       "the certificate was issued for another host (other.example, www.other.example)"},
      {selfSigned_, pki_->SelfSigned(), CertificateProblem::SelfSigned,
       "the certificate is self-signed"},
      {stranger_, pki_->Stranger(), CertificateProblem::UnknownIssuer,
       "the certificate's issuer is unknown (not in the trusted authorities)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const Attempt a = Connect("localhost", c.server->Port());
    EXPECT_FALSE(a.transport);
    EXPECT_EQ(a.failure.error, ConnectError::CertificateRefused);
    EXPECT_EQ(a.failure.certificate, c.problem);
    EXPECT_EQ(a.failure.reason, c.reason);
    EXPECT_EQ(a.failure.fingerprint, pki_->Fingerprint(c.certificate));
    EXPECT_EQ(a.failure.fingerprint.size(), 64u);
  }
}

TEST_F(TlsTransportTest, ATrustedFingerprintAdmitsThatCertificateOnly) {
  const std::string expired = pki_->Fingerprint(pki_->Expired());
  Attempt trusted = Connect("localhost", expired_->Port(), {expired});
  ASSERT_TRUE(trusted.transport) << trusted.failure.reason;
  EXPECT_EQ(Exchange(*trusted.transport, "abc"), "cba\n");
  trusted.transport.reset();
  // Another certificate for the same host is refused again.
  const Attempt other = Connect("localhost", selfSigned_->Port(), {expired});
  EXPECT_FALSE(other.transport);
  EXPECT_EQ(other.failure.certificate, CertificateProblem::SelfSigned);
}

TEST_F(TlsTransportTest, AServerBelowTls12IsRefused) {
  const Attempt a = Connect("localhost", old_->Port());
  EXPECT_FALSE(a.transport);
  EXPECT_EQ(a.failure.error, ConnectError::TlsFailed);
  EXPECT_EQ(a.failure.reason.rfind("TLS handshake failed: ", 0), 0u) << a.failure.reason;
}

TEST_F(TlsTransportTest, TheClientCertificateIsPresentedWhenSet) {
  const Attempt without = Connect("localhost", wantsClient_->Port());
  if (without.transport) {
    // TLS 1.3: the server's refusal comes after the handshake.
    EXPECT_NE(Exchange(*without.transport, "abc"), "cba\n");
  } else {
    EXPECT_EQ(without.failure.error, ConnectError::TlsFailed);
  }
  Attempt with = Connect("localhost", wantsClient_->Port(), {}, pki_->Client());
  ASSERT_TRUE(with.transport) << with.failure.reason;
  EXPECT_EQ(Exchange(*with.transport, "abc"), "cba\n");
  const Attempt missing = Connect("localhost", wantsClient_->Port(), {}, dir_->File("none.pem"));
  EXPECT_EQ(missing.failure.error, ConnectError::ClientCertificate);
  EXPECT_EQ(missing.failure.reason.rfind(
                "the client certificate " + dir_->File("none.pem") + " cannot be used: ", 0),
            0u)
      << missing.failure.reason;
}

TEST_F(TlsTransportTest, BrokenPeersFailTheHandshakeInTime) {
  struct Case {
    std::string name;
    FakeServer::Script script;
    std::string reasonStart;
  };
  const Case cases[] = {
      {"garbage",
       [](RawClient& c) {
         c.SendRaw(std::string(300, 'x') + "\r\n");
         c.WaitForClose(3s);
       },
       "TLS handshake failed: "},
      {"a plain IRC server",
       [](RawClient& c) {
         c.Send(":srv NOTICE * :*** Looking up your hostname");
         c.WaitForClose(3s);
       },
       "TLS handshake failed: "},
      {"stall", [](RawClient& c) { c.WaitForClose(3s); }, "TLS handshake failed: timed out"},
      {"close at once", [](RawClient& c) { c.Close(); }, "TLS handshake failed: "},
      {"close after a few bytes",
       [](RawClient& c) {
         c.SendRaw(std::string("\x16\x03\x03\x00\x40", 5));
         c.Close();
       },
       "TLS handshake failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer server(c.script);
    const auto start = std::chrono::steady_clock::now();
    const Attempt a = Connect("localhost", server.Port(), {}, {}, 800ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(a.transport);
    EXPECT_EQ(a.failure.error, ConnectError::TlsFailed);
    EXPECT_EQ(a.failure.reason.rfind(c.reasonStart, 0), 0u) << a.failure.reason;
    EXPECT_GT(a.failure.reason.size(), std::string("TLS handshake failed: ").size());
  }
}

}  // namespace
}  // namespace zelko
