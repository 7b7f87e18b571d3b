// TLS over a connected socket (OpenSSL 3), verified as a browser verifies:
// the system's trust store through OpenSSL's default verify paths (so
// SSL_CERT_FILE and SSL_CERT_DIR work), the host name or IP address checked
// against the certificate, SNI sent for a name, TLS 1.2 at least. There is no
// way to turn verification off; a certificate whose SHA-256 fingerprint the
// person chose to trust for this host is taken despite failing it.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/transport.h"

namespace zelko {

// Completes the handshake on `fd` (connected, non-blocking) by `deadline` and
// returns the stream, or nullptr with the failure told; the socket is closed
// on failure.
std::unique_ptr<Transport> StartTls(int fd, const ConnectRequest& request,
                                    std::chrono::steady_clock::time_point deadline,
                                    ConnectFailure& failure);

}  // namespace zelko
