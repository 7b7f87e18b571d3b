#include "platform/tls_transport.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "platform/error_text.h"
#include "platform/socket_address.h"

namespace zelko {

namespace {

struct ContextFree {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslFree {
  void operator()(SSL* s) const { SSL_free(s); }
};
using ContextPtr = std::unique_ptr<SSL_CTX, ContextFree>;
using SslPtr = std::unique_ptr<SSL, SslFree>;

class TlsTransport final : public Transport {
 public:
  TlsTransport(int fd, ContextPtr context, SslPtr ssl)
      : fd_(fd), context_(std::move(context)), ssl_(std::move(ssl)) {}
  ~TlsTransport() override {
    // A farewell the peer may read; never waited for.
    SSL_shutdown(ssl_.get());
    ssl_.reset();
    ::close(fd_);
  }
  TlsTransport(const TlsTransport&) = delete;
  TlsTransport& operator=(const TlsTransport&) = delete;

  ReadResult Read(char* buffer, std::size_t capacity) override {
    ERR_clear_error();
    const int n =
        SSL_read(ssl_.get(), buffer, static_cast<int>(std::min<std::size_t>(capacity, INT_MAX)));
    if (n > 0) return {ReadStatus::Data, static_cast<std::size_t>(n)};
    switch (SSL_get_error(ssl_.get(), n)) {
      case SSL_ERROR_WANT_READ:
      case SSL_ERROR_WANT_WRITE: return {ReadStatus::WouldBlock, 0};
      case SSL_ERROR_ZERO_RETURN: return {ReadStatus::Closed, 0};
      default: return {ReadStatus::Failed, 0};
    }
  }

  // A write that could not go whole is retried with the same bytes first,
  // which partial writes and a moving buffer allow.
  WriteResult Write(std::string_view bytes) override {
    if (bytes.empty()) return {};
    ERR_clear_error();
    const int n = SSL_write(ssl_.get(), bytes.data(),
                            static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)));
    if (n > 0) return {false, static_cast<std::size_t>(n)};
    switch (SSL_get_error(ssl_.get(), n)) {
      case SSL_ERROR_WANT_READ:
      case SSL_ERROR_WANT_WRITE: return {false, 0};
      default: return {true, 0};
    }
  }

  // DCC offers name it: a TLS connection to the server has one as well.
  std::string LocalAddress() const override { return LocalAddressText(fd_); }
  int Descriptor() const override { return fd_; }

 private:
  int fd_;
  ContextPtr context_;
  SslPtr ssl_;
};

// What verification found, filled in by the callback during the handshake.
struct Verification {
  const ConnectRequest* request = nullptr;
  bool trusted = false;  // the leaf's fingerprint is one the person trusts
  int error = X509_V_OK;
  std::string fingerprint;
  std::string detail;  // names, dates: what the reason quotes
};

std::string Sha256Hex(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

std::string Date(const ASN1_TIME* time) {
  std::tm tm{};
  if (!time || ASN1_TIME_to_tm(time, &tm) != 1) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

// The DNS names and addresses the certificate is for, at most three.
std::string CertificateNames(X509* certificate) {
  auto* names = static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  std::string text;
  int shown = 0;
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names) && shown < 3; ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    std::string one;
    if (name->type == GEN_DNS) {
      const ASN1_STRING* dns = name->d.dNSName;
      one.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(dns)),
                 static_cast<std::size_t>(ASN1_STRING_length(dns)));
    } else if (name->type == GEN_IPADD && ASN1_STRING_length(name->d.iPAddress) == 4) {
      char address[INET_ADDRSTRLEN];
      if (inet_ntop(AF_INET, ASN1_STRING_get0_data(name->d.iPAddress), address, sizeof address)) {
        one = address;
      }
    }
    if (one.empty() || one.size() > 100) continue;
    for (char& c : one) {
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    }
    text += (shown++ ? ", " : "") + one;
  }
  GENERAL_NAMES_free(names);
  return text;
}

std::string Detail(int error, X509* certificate) {
  switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED: return Date(X509_get0_notAfter(certificate));
    case X509_V_ERR_CERT_NOT_YET_VALID: return Date(X509_get0_notBefore(certificate));
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return CertificateNames(certificate);
    default: return {};
  }
}

int VerifyCallback(int ok, X509_STORE_CTX* store) {
  auto* ssl =
      static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* v = static_cast<Verification*>(SSL_get_app_data(ssl));
  if (ok || !v) return ok;
  if (v->trusted) return 1;
  // The leaf decides: a chain error is the leaf's too.
  X509* leaf = X509_STORE_CTX_get0_cert(store);
  const std::string fingerprint = Sha256Hex(leaf);
  const auto& trusted = v->request->trustedFingerprints;
  if (!fingerprint.empty() &&
      std::find(trusted.begin(), trusted.end(), fingerprint) != trusted.end()) {
    v->trusted = true;
    return 1;
  }
  if (v->error == X509_V_OK) {
    v->error = X509_STORE_CTX_get_error(store);
    v->fingerprint = fingerprint;
    v->detail = Detail(v->error, leaf);
  }
  return 0;
}

CertificateProblem ProblemOf(int error) {
  switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED: return CertificateProblem::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID: return CertificateProblem::NotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return CertificateProblem::OtherHost;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: return CertificateProblem::SelfSigned;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return CertificateProblem::UnknownIssuer;
    default: return CertificateProblem::Other;
  }
}

std::string ProblemReason(const Verification& v) {
  const std::string detail = v.detail.empty() ? std::string() : " (" + v.detail + ")";
  switch (ProblemOf(v.error)) {
    case CertificateProblem::Expired:
      return "the certificate has expired" + (v.detail.empty() ? "" : " (on " + v.detail + ")");
    case CertificateProblem::NotYetValid:
      return "the certificate is not valid yet" +
             (v.detail.empty() ? "" : " (from " + v.detail + ")");
    case CertificateProblem::OtherHost:
      return "the certificate was issued for another host" + detail;
    case CertificateProblem::SelfSigned: return "the certificate is self-signed";
    case CertificateProblem::UnknownIssuer:
      return "the certificate's issuer is unknown (not in the trusted authorities)";
    default:
      return std::string("the certificate was refused: ") + X509_verify_cert_error_string(v.error);
  }
}

// The OpenSSL error queue's first reason, or the system's.
std::string HandshakeReason(int sslError, int savedErrno) {
  const unsigned long e = ERR_peek_error();
  if (e != 0) {
    const char* reason = ERR_reason_error_string(e);
    return reason ? reason : "unknown error";
  }
  if (sslError == SSL_ERROR_SYSCALL && savedErrno != 0) return ErrorText(savedErrno);
  return "the server closed the connection";
}

bool IsAddressLiteral(const std::string& host) {
  unsigned char buffer[16];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// The context of one attempt: TLS 1.2 at least, the system's trust store,
// the client certificate. Empty `reason` when it could be made.
ContextPtr MakeContext(const ConnectRequest& request, ConnectFailure& failure) {
  ContextPtr context(SSL_CTX_new(TLS_client_method()));
  if (!context) {
    failure = {ConnectError::TlsFailed, "TLS cannot be started"};
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
  SSL_CTX_set_default_verify_paths(context.get());
  // Many servers close without a TLS farewell: that is the end of the stream.
  SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_mode(context.get(),
                   SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  const std::string& pem = request.clientCertificate;
  if (!pem.empty() &&
      (SSL_CTX_use_certificate_chain_file(context.get(), pem.c_str()) != 1 ||
       SSL_CTX_use_PrivateKey_file(context.get(), pem.c_str(), SSL_FILETYPE_PEM) != 1 ||
       SSL_CTX_check_private_key(context.get()) != 1)) {
    const unsigned long e = ERR_peek_error();
    const char* why = e ? ERR_reason_error_string(e) : nullptr;
    failure = {
        ConnectError::ClientCertificate,
        "the client certificate " + pem + " cannot be used: " + (why ? why : "unknown error")};
    ERR_clear_error();
    return nullptr;
  }
  return context;
}

}  // namespace

struct TlsHandshake::State {
  int fd = -1;
  ContextPtr context;
  SslPtr ssl;
  // The request outlives nothing here: verification reads this copy.
  ConnectRequest request;
  Verification verification;
  bool done = false;

  ~State() {
    if (ssl) SSL_set_app_data(ssl.get(), nullptr);
    ssl.reset();
    if (fd >= 0) ::close(fd);
  }
};

TlsHandshake::TlsHandshake(std::unique_ptr<State> state) : state_(std::move(state)) {}
TlsHandshake::~TlsHandshake() = default;

std::unique_ptr<TlsHandshake> TlsHandshake::Begin(int fd, const ConnectRequest& request,
                                                  ConnectFailure& failure) {
  ERR_clear_error();
  auto state = std::make_unique<State>();
  state->fd = fd;
  state->request = request;
  state->context = MakeContext(request, failure);
  state->ssl.reset(state->context ? SSL_new(state->context.get()) : nullptr);
  if (!state->ssl || SSL_set_fd(state->ssl.get(), fd) != 1) {
    if (failure.error == ConnectError::None)
      failure = {ConnectError::TlsFailed, "TLS cannot be started"};
    ERR_clear_error();
    return nullptr;
  }
  SSL* ssl = state->ssl.get();
  state->verification.request = &state->request;
  SSL_set_app_data(ssl, &state->verification);
  SSL_set_verify(ssl, SSL_VERIFY_PEER, VerifyCallback);
  const std::string& host = state->request.host;
  if (IsAddressLiteral(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
  } else {
    SSL_set1_host(ssl, host.c_str());
    SSL_set_tlsext_host_name(ssl, host.c_str());
  }
  return std::unique_ptr<TlsHandshake>(new TlsHandshake(std::move(state)));
}

TlsHandshake::Step TlsHandshake::Continue(ConnectFailure& failure) {
  State& s = *state_;
  if (s.done) return Step::Done;
  errno = 0;
  ERR_clear_error();
  const int rc = SSL_connect(s.ssl.get());
  if (rc == 1) {
    s.done = true;
    SSL_set_app_data(s.ssl.get(), nullptr);
    return Step::Done;
  }
  const int savedErrno = errno;
  const int error = SSL_get_error(s.ssl.get(), rc);
  if (s.verification.error != X509_V_OK) {
    failure = {ConnectError::CertificateRefused, ProblemReason(s.verification)};
    failure.certificate = ProblemOf(s.verification.error);
    failure.fingerprint = s.verification.fingerprint;
  } else if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
    return Step::Working;
  } else {
    failure = {ConnectError::TlsFailed,
               "TLS handshake failed: " + HandshakeReason(error, savedErrno)};
  }
  ERR_clear_error();
  return Step::Failed;
}

ConnectFailure TlsHandshake::TimedOut() {
  return {ConnectError::TlsFailed, "TLS handshake failed: timed out"};
}

std::unique_ptr<Transport> TlsHandshake::TakeStream() {
  State& s = *state_;
  if (!s.done || s.fd < 0) return nullptr;
  auto stream = std::make_unique<TlsTransport>(s.fd, std::move(s.context), std::move(s.ssl));
  s.fd = -1;
  return stream;
}

}  // namespace zelko
