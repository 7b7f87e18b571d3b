// TLS over a connected socket (OpenSSL 3), verified as a browser verifies:
// the system's trust store through OpenSSL's default verify paths (so
// SSL_CERT_FILE and SSL_CERT_DIR work), the host name or IP address checked
// against the certificate, SNI sent for a name, TLS 1.2 at least. There is no
// way to turn verification off; a certificate whose SHA-256 fingerprint the
// person chose to trust for this host is taken despite failing it.
#pragma once

#include <memory>
#include <string>

#include "platform/transport.h"

namespace zelko {

// The handshake on a connected, non-blocking socket, a step at a time: each
// Continue goes as far as the bytes at hand allow and never waits, so the
// tick drives it. It owns the socket until the stream is taken; the socket
// is closed when the handshake fails or is given up.
class TlsHandshake {
 public:
  enum class Step { Working, Done, Failed };

  // Nothing, with `failure` told, when TLS cannot be started (the client
  // certificate cannot be used, ...); the socket is closed then.
  static std::unique_ptr<TlsHandshake> Begin(int fd, const ConnectRequest& request,
                                             ConnectFailure& failure);
  ~TlsHandshake();
  TlsHandshake(const TlsHandshake&) = delete;
  TlsHandshake& operator=(const TlsHandshake&) = delete;

  // Failed: `failure` says why (a refused certificate with its problem and
  // fingerprint).
  Step Continue(ConnectFailure& failure);
  // The time ran out while the server was still to answer.
  static ConnectFailure TimedOut();
  // After Done: the stream, once.
  std::unique_ptr<Transport> TakeStream();

  struct State;

 private:
  explicit TlsHandshake(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace zelko
