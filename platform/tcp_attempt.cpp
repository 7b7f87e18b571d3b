/*
 * Drives one connection from host name to finished stream as a state machine that moves on when
 * polled. Poll runs the current phase's step until one has to wait: look-up, connect, proxy
 * dialogue and TLS handshake, with the phases a request does not need left out. End and Succeed
 * are the two ways out, and both set the state that Poll returns from then on. The socket in fd_
 * belongs to the attempt until Connected passes it to the plain transport or the handshake. A
 * deadline fixed at construction is shared by all phases.
 */
#include "platform/tcp_attempt.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error_text.h"
#include "platform/proxy_dialog.h"
#include "platform/tcp_socket.h"
#include "platform/tls_transport.h"

namespace zelko {

namespace {

using SteadyClock = std::chrono::steady_clock;

// An empty host passes as well and so goes to DottedAddress, not to the resolver.
bool IsDigitsAndDots(std::string_view host) {
  for (char c : host) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

// A dotted IPv4 text in any of the classic forms a.b.c.d, a.b.c, a.b and a
// (so "127.1" is 127.0.0.1); nothing when it is malformed.
std::optional<SocketAddress> DottedAddress(const std::string& host, std::uint16_t port) {
  SocketAddress a;
  auto* in = reinterpret_cast<sockaddr_in*>(&a.storage);
  if (inet_aton(host.c_str(), &in->sin_addr) == 0) return std::nullopt;
  in->sin_family = AF_INET;
  in->sin_port = htons(port);
  a.length = sizeof(sockaddr_in);
  a.family = AF_INET;
  return a;
}

// What became of the addresses tried, for the reason of a failure.
struct Tried {
  bool madeSocket = false;
  bool socketFailed = false;
  bool optionsFailed = false;
  int lastError = ETIMEDOUT;

  // The causes are ranked: no socket at all, then a socket that could not be made non-blocking,
  // then the last connect error. If one address refuses and the next is unreachable, the reason
  // given is the unreachable one.
  ConnectFailure Failure() const {
    if (!madeSocket) {
      return socketFailed
                 ? ConnectFailure{ConnectError::CannotCreateSocket, "cannot create a socket"}
                 : ConnectFailure{ConnectError::CannotConnect, "no usable address"};
    }
    if (optionsFailed) {
      return {ConnectError::CannotSetOptions, "cannot make the socket non-blocking"};
    }
    return {ConnectError::CannotConnect,
            lastError == ETIMEDOUT ? std::string("timed out") : ErrorText(lastError)};
  }
};

class TcpAttempt final : public ConnectAttempt {
 public:
  // The deadline starts here, so the look-up uses up part of it too. A malformed dotted address
  // ends the attempt within the constructor, and the first Poll reports it.
  TcpAttempt(const ConnectRequest& request, const ResolveFunction& resolve,
             std::chrono::milliseconds timeout)
      : request_(request), deadline_(SteadyClock::now() + timeout) {
    // Beside a proxy only the proxy's own name is looked up here.
    const std::string& host = request.proxy ? request.proxy->host : request.host;
    const std::uint16_t port = request.proxy ? request.proxy->port : request.port;
    // This dialog is made for its name alone, which End needs while the proxy is still to be
    // reached. The one that talks is made in Connected.
    if (request.proxy) proxyName_ = ProxyDialog(*request.proxy, "", 0).Name();
    if (!IsDigitsAndDots(host)) {
      resolution_.emplace(resolve, host, port);
      return;
    }
    if (const std::optional<SocketAddress> a = DottedAddress(host, port)) {
      addresses_.push_back(*a);
      phase_ = Phase::Connecting;
    } else {
      End({ConnectError::CannotConnect, "not a valid address"});
    }
  }
  ~TcpAttempt() override {
    // This closes a socket when the attempt is dropped midway; after a success fd_ is already -1.
    if (fd_ >= 0) ::close(fd_);
  }
  TcpAttempt(const TcpAttempt&) = delete;
  TcpAttempt& operator=(const TcpAttempt&) = delete;

  // A step that returns true has changed the phase, and the loop goes straight on, so one call can
  // pass through several phases. False means the socket or the look-up has nothing yet, and the
  // caller polls again later.
  State Poll() override {
    for (;;) {
      switch (phase_) {
        case Phase::Resolving:
          if (!TakeAddresses()) return state_;
          break;
        case Phase::Connecting:
          if (!Connect()) return state_;
          break;
        case Phase::Proxying:
          if (!Proxy()) return state_;
          break;
        case Phase::Handshaking: return Handshake();
        case Phase::Ended: return state_;
      }
    }
  }

  // The stream is moved out, so a second call gives null.
  std::unique_ptr<Transport> TakeStream() override { return std::move(stream_); }
  const ConnectFailure& Failure() const override { return failure_; }

 private:
  enum class Phase { Resolving, Connecting, Proxying, Handshaking, Ended };

  bool Expired() const { return SteadyClock::now() >= deadline_; }

  void End(ConnectFailure failure) {
    // A failure to reach the proxy names it.
    if (!proxyName_.empty() && phase_ != Phase::Proxying && phase_ != Phase::Handshaking) {
      failure.reason = proxyName_ + " cannot be reached: " + failure.reason;
    }
    failure_ = std::move(failure);
    state_ = State::Failed;
    phase_ = Phase::Ended;
    handshake_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  void Succeed(std::unique_ptr<Transport> stream) {
    // fd_ needs no care here: Connected has already given the socket away and set it to -1.
    stream_ = std::move(stream);
    state_ = State::Connected;
    phase_ = Phase::Ended;
  }

  // True when the phase moved on.
  bool TakeAddresses() {
    Resolution resolution;
    if (!resolution_->Take(resolution)) {
      // The deadline is looked at after Take, so an answer that is ready is still taken. The
      // return is true if End has just run and false while the look-up goes on.
      if (Expired()) End({ConnectError::HostNotFound, "the name's look-up timed out"});
      return phase_ == Phase::Ended;
    }
    resolution_.reset();
    if (resolution.addresses.empty()) {
      // A resolver that gives neither addresses nor a reason counts as a name that was not found.
      if (resolution.failure.error == ConnectError::None) {
        resolution.failure = {ConnectError::HostNotFound, "name not found"};
      }
      End(resolution.failure);
      return true;
    }
    addresses_ = std::move(resolution.addresses);
    phase_ = Phase::Connecting;
    return true;
  }

  enum class Began { Connected, Waiting, Unusable };

  // A new non-blocking socket for the next address, its connect begun.
  Began Begin(const SocketAddress& a) {
    const int fd = ::socket(a.family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      // An address family the system lacks, such as IPv6 on a machine without it, says nothing
      // about sockets in general. It is not recorded, so the reason stays "no usable address" if
      // nothing else was tried.
      if (errno != EAFNOSUPPORT && errno != EPROTONOSUPPORT) tried_.socketFailed = true;
      return Began::Unusable;
    }
    tried_.madeSocket = true;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
      tried_.optionsFailed = true;
      ::close(fd);
      return Began::Unusable;
    }
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length);
    // A connect interrupted by a signal still goes on in the kernel, so EINTR is waited for like
    // EINPROGRESS and not begun again. fd_ is set here alone; after a failure it stays -1 and
    // Connect takes the next address.
    if (rc == 0 || errno == EINPROGRESS || errno == EINTR) {
      fd_ = fd;
      return rc == 0 ? Began::Connected : Began::Waiting;
    }
    tried_.lastError = errno;
    ::close(fd);
    return Began::Unusable;
  }

  // 0 when the connect finished, EINPROGRESS while it goes on, else why it
  // failed.
  int Finished() const {
    // The socket turns writable once the connect is decided, for better or worse, and SO_ERROR
    // then tells which. The zero time-out keeps poll from waiting.
    pollfd p{fd_, POLLOUT, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return EINPROGRESS;
    if (ready < 0) return errno;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
  }

  // True when the phase moved on.
  bool Connect() {
    for (;;) {
      if (fd_ < 0) {
        // next_ moves on before the outcome is known, so no address is tried twice. When the first
        // of two addresses refuses, fd_ returns to -1 and the second is begun within the same
        // call.
        if (next_ >= addresses_.size() || Expired()) {
          End(tried_.Failure());
          return true;
        }
        if (Begin(addresses_[next_++]) == Began::Connected) return Connected();
        continue;
      }
      const int error = Finished();
      if (error == 0) return Connected();
      if (error == EINPROGRESS && !Expired()) return false;
      // A connect still under way at this point has run out of time. The next pass then finds the
      // deadline gone and ends the attempt.
      tried_.lastError = error == EINPROGRESS ? ETIMEDOUT : error;
      ::close(fd_);
      fd_ = -1;
    }
  }

  bool Connected() {
    // With a proxy this runs twice: after the TCP connect, when there is no dialog yet, and again
    // from Proxy once the dialog is done. The phase is set before the dialog is checked, so a
    // dialog that fails at once is not reported as an unreachable proxy.
    if (request_.proxy && !dialog_) {
      dialog_.emplace(*request_.proxy, request_.host, request_.port);
      phase_ = Phase::Proxying;
      if (dialog_->Current() == ProxyDialog::Step::Failed) {
        End({ConnectError::CannotConnect, dialog_->Failure()});
      }
      return true;
    }
    // Ownership leaves the attempt before the hand-over. TlsHandshake::Begin closes the descriptor
    // itself when it fails, and a second close in End could hit a number already reused.
    const int fd = std::exchange(fd_, -1);
    if (!request_.tls) {
      Succeed(std::make_unique<TcpTransport>(fd));
      return true;
    }
    ConnectFailure failure;
    handshake_ = TlsHandshake::Begin(fd, request_, failure);
    if (!handshake_) {
      End(failure);
      return true;
    }
    phase_ = Phase::Handshaking;
    return true;
  }

  // Sends what the dialog has to say and reads what it wants, as far as
  // the socket allows. True when the phase moved on.
  bool Proxy() {
    for (;;) {
      // Done is checked before anything is read, so bytes that follow the proxy's answer stay in
      // the socket for the stream.
      if (dialog_->Current() == ProxyDialog::Step::Done) return Connected();
      if (dialog_->Current() == ProxyDialog::Step::Failed) {
        End({ConnectError::CannotConnect, dialog_->Failure()});
        return true;
      }
      if (Expired()) {
        End({ConnectError::CannotConnect, proxyName_ + " did not answer: timed out"});
        return true;
      }
      proxyOutput_ += dialog_->TakeOutput();
      // Output goes out completely before a read. If the socket takes 3 of 10 bytes, the other 7
      // stay in proxyOutput_ for the next pass or the next Poll.
      if (!proxyOutput_.empty()) {
        const ssize_t n = ::send(fd_, proxyOutput_.data(), proxyOutput_.size(), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
        if (n < 0) return ProxyBroke(errno);
        proxyOutput_.erase(0, static_cast<std::size_t>(n));
        continue;
      }
      char buffer[512];
      // No more than the dialog wants is read, because what lies beyond its answer already belongs
      // to the server's stream.
      const std::size_t wanted = std::min(dialog_->Wanted(), sizeof buffer);
      const ssize_t n = ::recv(fd_, buffer, wanted, 0);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
      if (n < 0) return ProxyBroke(errno);
      if (n == 0) {
        dialog_->Closed();
      } else {
        dialog_->Receive(std::string_view(buffer, static_cast<std::size_t>(n)));
      }
    }
  }

  bool ProxyBroke(int error) {
    // A proxy that closed with our request unread resets the connection.
    if (error == ECONNRESET || error == EPIPE) {
      // The dialog is told of the close and judges it by what it has received so far; Proxy then
      // acts on its step instead of on the bare system error.
      dialog_->Closed();
      return Proxy();
    }
    End({ConnectError::CannotConnect, proxyName_ + " broke the connection: " + ErrorText(error)});
    return true;
  }

  State Handshake() {
    ConnectFailure failure;
    // The handshake gets its step before the deadline is checked, so one that completes late still
    // counts.
    switch (handshake_->Continue(failure)) {
      case TlsHandshake::Step::Working:
        if (Expired()) End(TlsHandshake::TimedOut());
        break;
      case TlsHandshake::Step::Failed: End(failure); break;
      case TlsHandshake::Step::Done:
        // The stream is taken first, since it moves the descriptor and the TLS state out of the
        // handshake that is then destroyed.
        Succeed(handshake_->TakeStream());
        handshake_.reset();
        break;
    }
    return state_;
  }

  // A copy, as the caller's request may be gone by a later Poll.
  ConnectRequest request_;
  SteadyClock::time_point deadline_;
  Phase phase_ = Phase::Resolving;
  State state_ = State::Working;
  // Empty for a dotted address, and again once the answer has been taken.
  std::optional<BackgroundResolution> resolution_;
  std::vector<SocketAddress> addresses_;
  std::size_t next_ = 0;
  int fd_ = -1;
  Tried tried_;
  std::string proxyName_;  // empty without a proxy
  std::optional<ProxyDialog> dialog_;
  std::string proxyOutput_;  // what the dialog said that the socket has not taken
  std::unique_ptr<TlsHandshake> handshake_;
  std::unique_ptr<Transport> stream_;
  ConnectFailure failure_;
};

}  // namespace

std::unique_ptr<ConnectAttempt> StartTcpAttempt(const ConnectRequest& request,
                                                const ResolveFunction& resolve,
                                                std::chrono::milliseconds timeout) {
  return std::make_unique<TcpAttempt>(request, resolve, timeout);
}

}  // namespace zelko
