// A connection attempt to the server that never waits: the name looked up
// on a thread of its own (platform/name_resolver.h), each address connected
// non-blocking in turn, then the dialogue with a proxy when there is one
// (platform/proxy_dialog.h), then, for TLS, the handshake a step at a time
// (platform/tls_transport.h). One time-out bounds the whole attempt. Beside
// a proxy the server's name goes to the proxy and only the proxy's own name
// is looked up; TLS is verified against the server's name as without one.
#pragma once

#include <chrono>
#include <memory>

#include "platform/name_resolver.h"
#include "platform/transport.h"

namespace zelko {

// A host of digits and dots is taken as an IPv4 address without a look-up
// (a malformed one fails as CannotConnect); any other name goes to
// `resolve`. With request.tls the stream is TLS over the connected socket.
std::unique_ptr<ConnectAttempt> StartTcpAttempt(const ConnectRequest& request,
                                                const ResolveFunction& resolve,
                                                std::chrono::milliseconds timeout);

}  // namespace zelko
