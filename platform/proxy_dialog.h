// What the client and a proxy say before the server's stream begins, as a
// machine over bytes (no socket here): the attempt sends what Output holds,
// reads at most Wanted bytes (so that nothing of the server's stream is
// read ahead) and hands them to Receive.
//
// SOCKS5 (RFC 1928, RFC 1929):
//   > 05 01 00                       (or 05 02 00 02 with a user name)
//   < 05 00                          (or 05 02: the user name and password)
//   > 01 ULEN USER PLEN PASSWORD     < 01 00
//   > 05 01 00 03 LEN NAME PORT      (the name for the proxy to look up;
//                                     01 ADDR or 04 ADDR6 for an address)
//   < 05 00 00 ATYP BOUND-ADDRESS BOUND-PORT
// HTTP CONNECT:
//   > CONNECT irc.example.net:6697 HTTP/1.1 / Host: irc.example.net:6697
//   < HTTP/1.1 200 Connection established ... (headers up to an empty line)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/transport.h"

namespace zelko {

class ProxyDialog {
 public:
  enum class Step { Working, Done, Failed };

  // The route and where the proxy is to connect. A target it cannot be
  // asked for (a name too long, a byte that would change the request) fails
  // at once.
  ProxyDialog(const ProxyRoute& route, std::string_view targetHost, std::uint16_t targetPort);

  // Bytes to send to the proxy, taken: send them all before more is read.
  std::string TakeOutput();
  // How many bytes the dialog reads next (0 once it has ended).
  std::size_t Wanted() const;
  Step Receive(std::string_view bytes);
  // The proxy closed the connection before the dialog ended.
  Step Closed();
  Step Current() const { return step_; }
  // Why it failed, naming the proxy ("the SOCKS5 proxy 127.0.0.1:1080 ...").
  const std::string& Failure() const { return failure_; }
  // "the SOCKS5 proxy HOST:PORT" / "the HTTP proxy HOST:PORT".
  std::string Name() const;

 private:
  enum class Stage {
    Method,        // SOCKS5: the chosen login method
    Login,         // SOCKS5: the answer to the user name and password
    ReplyHead,     // SOCKS5: version, reply, reserved, address type
    ReplyAddress,  // SOCKS5: the bound address and port
    HttpHeaders,   // HTTP: the status line and headers up to an empty line
    Ended,
  };

  Step Fail(std::string why);
  void SendConnect();
  Step OnMethod();
  Step OnLogin();
  Step OnReplyHead();
  Step OnHttpHeaders();
  // The stage has read all it wanted.
  void Advance();

  ProxyRoute route_;
  std::string targetHost_;
  std::uint16_t targetPort_;
  Stage stage_ = Stage::Ended;
  Step step_ = Step::Working;
  std::string output_;
  std::string input_;  // what the stage has read so far
  std::size_t addressLength_ = 0;
  std::string failure_;
};

}  // namespace zelko
