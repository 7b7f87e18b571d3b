#include "platform/proxy_dialog.h"

#include <arpa/inet.h>

#include <array>
#include <utility>

namespace zelko {

namespace {

constexpr char kSocksVersion = 5;
constexpr unsigned char kNoLogin = 0x00;
constexpr unsigned char kUserPassword = 0x02;
constexpr unsigned char kNoAcceptableMethod = 0xFF;
constexpr std::size_t kMaxHttpHeaders = 8192;

// RFC 1928's reply codes 1 to 8, in words.
constexpr std::array<std::string_view, 9> kSocksReplies = {
    "",
    "a general failure",
    "its rules do not allow the connection",
    "network unreachable",
    "host unreachable",
    "connection refused",
    "TTL expired",
    "the command is not supported",
    "the address type is not supported",
};

unsigned char Byte(const std::string& bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

// A byte that would end or change a request line or a length-counted field.
bool Askable(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 0x7F || c == '/' || c == '@') return false;
  }
  return true;
}

std::string PortBytes(std::uint16_t port) {
  return {static_cast<char>(port >> 8), static_cast<char>(port & 0xFF)};
}

// The printable start of a proxy's status line, for a reason.
std::string Printable(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    shown += u >= ' ' && u < 0x7F ? c : '?';
  }
  return shown;
}

}  // namespace

ProxyDialog::ProxyDialog(const ProxyRoute& route, std::string_view targetHost,
                         std::uint16_t targetPort)
    : route_(route), targetHost_(targetHost), targetPort_(targetPort) {
  if (!Askable(targetHost_)) {
    Fail(Name() + " cannot be asked for the host \"" + Printable(targetHost_) + "\"");
    return;
  }
  if (route_.kind == ProxyRoute::Kind::HttpConnect) {
    const std::string authority =
        (targetHost_.find(':') != std::string::npos ? "[" + targetHost_ + "]" : targetHost_) + ":" +
        std::to_string(targetPort_);
    output_ = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n";
    stage_ = Stage::HttpHeaders;
    return;
  }
  if (route_.user.size() > 255 || route_.password.size() > 255) {
    Fail(Name() + " takes a user name and password of at most 255 bytes each");
    return;
  }
  output_ = route_.user.empty() ? std::string{kSocksVersion, 1, static_cast<char>(kNoLogin)}
                                : std::string{kSocksVersion, 2, static_cast<char>(kNoLogin),
                                              static_cast<char>(kUserPassword)};
  stage_ = Stage::Method;
}

std::string ProxyDialog::Name() const {
  const std::string host = route_.host.find(':') != std::string::npos ? "[" + route_.host + "]"
                                                                      : route_.host;
  return std::string(route_.kind == ProxyRoute::Kind::Socks5 ? "the SOCKS5 proxy "
                                                             : "the HTTP proxy ") +
         host + ":" + std::to_string(route_.port);
}

std::string ProxyDialog::TakeOutput() { return std::exchange(output_, {}); }

std::size_t ProxyDialog::Wanted() const {
  switch (stage_) {
    case Stage::Method:
    case Stage::Login: return 2 - input_.size();
    case Stage::ReplyHead: return 4 - input_.size();
    case Stage::ReplyAddress:
      return addressLength_ == 0 ? 1 - input_.size() : addressLength_ - input_.size();
    case Stage::HttpHeaders: return 1;
    case Stage::Ended: return 0;
  }
  return 0;
}

ProxyDialog::Step ProxyDialog::Fail(std::string why) {
  failure_ = std::move(why);
  stage_ = Stage::Ended;
  output_.clear();
  return step_ = Step::Failed;
}

ProxyDialog::Step ProxyDialog::Closed() {
  if (step_ != Step::Working) return step_;
  return Fail(Name() + " closed the connection");
}

void ProxyDialog::SendConnect() {
  std::string request{kSocksVersion, 1, 0};
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, targetHost_.c_str(), &v4) == 1) {
    request += '\x01';
    request.append(reinterpret_cast<const char*>(&v4), sizeof v4);
  } else if (inet_pton(AF_INET6, targetHost_.c_str(), &v6) == 1) {
    request += '\x04';
    request.append(reinterpret_cast<const char*>(&v6), sizeof v6);
  } else {
    request += '\x03';
    request += static_cast<char>(targetHost_.size());
    request += targetHost_;
  }
  output_ += request + PortBytes(targetPort_);
  stage_ = Stage::ReplyHead;
}

ProxyDialog::Step ProxyDialog::OnMethod() {
  if (Byte(input_, 0) != kSocksVersion) return Fail(Name() + " does not speak SOCKS5");
  const unsigned char method = Byte(input_, 1);
  if (method == kNoAcceptableMethod) {
    return Fail(Name() + " accepts none of the login methods offered" +
                (route_.user.empty() ? " (it may want a user name and password)" : ""));
  }
  if (method == kNoLogin) {
    SendConnect();
    return step_;
  }
  if (method != kUserPassword || route_.user.empty()) {
    return Fail(Name() + " asked for an unknown login method (" + std::to_string(method) + ")");
  }
  output_ = std::string{1, static_cast<char>(route_.user.size())} + route_.user +
            static_cast<char>(route_.password.size()) + route_.password;
  stage_ = Stage::Login;
  return step_;
}

ProxyDialog::Step ProxyDialog::OnLogin() {
  if (Byte(input_, 1) != 0) return Fail(Name() + " refused the user name and password");
  SendConnect();
  return step_;
}

ProxyDialog::Step ProxyDialog::OnReplyHead() {
  if (Byte(input_, 0) != kSocksVersion) return Fail(Name() + " does not speak SOCKS5");
  const unsigned char reply = Byte(input_, 1);
  if (reply != 0) {
    const std::string why = reply < kSocksReplies.size() ? std::string(kSocksReplies[reply])
                                                         : "reply " + std::to_string(reply);
    return Fail(Name() + " could not reach the server: " + why);
  }
  switch (Byte(input_, 3)) {
    case 1: addressLength_ = 4 + 2; break;
    case 4: addressLength_ = 16 + 2; break;
    case 3: addressLength_ = 0; break;  // its length comes first
    default: return Fail(Name() + " does not speak SOCKS5");
  }
  stage_ = Stage::ReplyAddress;
  return step_;
}

ProxyDialog::Step ProxyDialog::OnHttpHeaders() {
  if (input_.size() > kMaxHttpHeaders) return Fail(Name() + " sent headers that never end");
  if (!input_.ends_with("\r\n\r\n") && !input_.ends_with("\n\n")) return step_;
  const std::string_view status = std::string_view(input_).substr(0, input_.find_first_of("\r\n"));
  // HTTP/1.x NNN reason
  if (!status.starts_with("HTTP/1.") || status.size() < 12 || status[8] != ' ') {
    return Fail(Name() + " does not speak HTTP");
  }
  if (status[9] != '2') return Fail(Name() + " refused: " + Printable(status.substr(9)));
  stage_ = Stage::Ended;
  return step_ = Step::Done;
}

void ProxyDialog::Advance() {
  switch (stage_) {
    case Stage::Method: OnMethod(); break;
    case Stage::Login: OnLogin(); break;
    case Stage::ReplyHead: OnReplyHead(); break;
    case Stage::ReplyAddress:
      if (addressLength_ == 0) {
        addressLength_ = static_cast<std::size_t>(Byte(input_, 0)) + 2;
      } else {
        stage_ = Stage::Ended;
        step_ = Step::Done;
      }
      break;
    case Stage::HttpHeaders:
    case Stage::Ended: break;
  }
  input_.clear();
}

ProxyDialog::Step ProxyDialog::Receive(std::string_view bytes) {
  for (char c : bytes) {
    if (step_ != Step::Working) break;
    input_ += c;
    if (stage_ == Stage::HttpHeaders) {
      OnHttpHeaders();
    } else if (Wanted() == 0) {
      Advance();
    }
  }
  return step_;
}

}  // namespace zelko
