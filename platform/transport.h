// A byte stream to the server, and the means of opening one. The POSIX TCP
// implementation is in tcp_socket.h; tests and the replay tool script their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelko {

enum class ReadStatus { Data, WouldBlock, Closed, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::WouldBlock;
  std::size_t bytes = 0;  // with Data: how many bytes were stored
};

struct WriteResult {
  bool failed = false;    // the connection is broken
  std::size_t taken = 0;  // bytes the transport accepted (may be fewer than offered)
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Never blocks.
  virtual ReadResult Read(char* buffer, std::size_t capacity) = 0;
  // Never blocks; takes what it can.
  virtual WriteResult Write(std::string_view bytes) = 0;
  // The local end's address as text (dotted IPv4 or IPv6); empty when the
  // transport has none. DCC offers name it so that the peer can connect back.
  virtual std::string LocalAddress() const { return {}; }
  // The socket read from, for a loop that waits until it is readable; -1
  // when there is none to wait on.
  virtual int Descriptor() const { return -1; }
};

enum class ConnectError {
  None,
  HostNotFound,        // the name is not known
  CannotCreateSocket,  // "Cannot create socket": the program cannot go on
  CannotConnect,       // refused, timed out, unreachable
  CannotSetOptions,    // "Cannot set socket options"
  TlsFailed,           // the TLS handshake failed
  CertificateRefused,  // the server's certificate failed verification
  ClientCertificate,   // the client certificate could not be used
};

// Why a server's certificate failed verification.
enum class CertificateProblem {
  None,
  Expired,
  NotYetValid,
  OtherHost,
  SelfSigned,
  UnknownIssuer,
  Other
};

// A proxy the connection goes through: the server's name is handed to it
// (SOCKS5 with a domain name, HTTP CONNECT), never looked up here.
struct ProxyRoute {
  enum class Kind { Socks5, HttpConnect };
  Kind kind = Kind::Socks5;
  std::string host;
  std::uint16_t port = 0;
  // SOCKS5 only: a user name and password (RFC 1929); empty: none offered.
  std::string user;
  std::string password;

  bool operator==(const ProxyRoute&) const = default;
};

// What an attempt asks for.
struct ConnectRequest {
  std::string host;
  std::uint16_t port = 0;
  bool tls = false;
  // PEM file with the certificate and its key, presented when the server
  // asks (SASL EXTERNAL, CertFP); empty: none.
  std::string clientCertificate;
  // SHA-256 fingerprints (64 lower-case hexadecimal digits) of certificates
  // the person chose to trust for this host although they fail verification.
  std::vector<std::string> trustedFingerprints;
  // Through a proxy; nothing: directly.
  std::optional<ProxyRoute> proxy;
};

// Why an attempt failed, as data: the reason in plain words for a box and a
// line ("connection refused", "TLS handshake failed: ..."), and for a refused
// certificate the problem and the certificate's SHA-256 fingerprint.
struct ConnectFailure {
  ConnectFailure(ConnectError error = ConnectError::None, std::string reason = {})
      : error(error), reason(std::move(reason)) {}
  ConnectError error;
  std::string reason;
  CertificateProblem certificate = CertificateProblem::None;
  std::string fingerprint;
};

// One connection attempt under way. The tick polls it; Poll never waits.
class ConnectAttempt {
 public:
  enum class State { Working, Connected, Failed };
  virtual ~ConnectAttempt() = default;
  // Goes as far as it can without waiting.
  virtual State Poll() = 0;
  // After Connected: the stream, once.
  virtual std::unique_ptr<Transport> TakeStream() = 0;
  // After Failed: why.
  virtual const ConnectFailure& Failure() const = 0;
};

// An attempt that ended as it began: what a blocking Connect answered.
class EndedAttempt final : public ConnectAttempt {
 public:
  EndedAttempt(std::unique_ptr<Transport> stream, ConnectFailure failure)
      : stream_(std::move(stream)), failure_(std::move(failure)) {}
  State Poll() override { return stream_ || taken_ ? State::Connected : State::Failed; }
  std::unique_ptr<Transport> TakeStream() override {
    taken_ = true;
    return std::move(stream_);
  }
  const ConnectFailure& Failure() const override { return failure_; }

 private:
  std::unique_ptr<Transport> stream_;
  ConnectFailure failure_;
  bool taken_ = false;
};

class Connector {
 public:
  virtual ~Connector() = default;
  // Blocking: resolves, connects and, for TLS, completes the handshake, all
  // bounded by one time-out, and makes the stream non-blocking. On failure
  // returns nullptr and tells why in `failure`.
  virtual std::unique_ptr<Transport> Connect(const ConnectRequest& request,
                                             ConnectFailure& failure) = 0;
  // The same without waiting: the attempt is polled until it ends. A
  // connector that answers at once (the scripted ones) needs no more.
  virtual std::unique_ptr<ConnectAttempt> Start(const ConnectRequest& request) {
    ConnectFailure failure;
    std::unique_ptr<Transport> stream = Connect(request, failure);
    return std::make_unique<EndedAttempt>(std::move(stream), std::move(failure));
  }
};

}  // namespace zelko
