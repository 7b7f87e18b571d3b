// The one way a protocol line leaves the client, as the logic sees it.
#pragma once

#include <cstddef>
#include <string_view>

#include "protocol/text.h"

namespace zelko {

// Every line sent ends with this terminator; callers never add it themselves.
inline constexpr std::string_view kLineTerminator = "\r\n";

// Who asked for a line decides its place in the outgoing queue.
enum class SendKind {
  Pong,       // answers to PING, and the keep-alive PING: first, never held back
  User,       // what the user typed or chose: up to kMaxUserLine bytes
  Automatic,  // CTCP answers, the ignore notice: bounded
  // Registration's own lines (CAP, PASS, NICK, USER, AUTHENTICATE): in order
  // with the user's, and up to kMaxProtocolLine bytes, since a SASL piece of
  // 400 bytes does not fit in 255.
  Registration,
};

// What a server takes in one line, with the terminator.
inline constexpr std::size_t kMaxProtocolLine = 512;
// What one line the user sends may hold, with the terminator: a server that
// relays a message puts its sender before it (":" nick "!" user "@" host " ",
// up to about 110 bytes with a 30-byte nick, a 10-byte user and a 63-byte
// host), and the relayed line must still fit in kMaxProtocolLine. A longer
// message goes as several lines.
inline constexpr std::size_t kMaxUserLine = 402;
inline constexpr std::size_t kMaxUserText = kMaxUserLine - kLineTerminator.size();  // 400

// The most a line of that kind may hold, with the terminator; answers and
// automatic replies keep the classic 255.
constexpr std::size_t MaxLineFor(SendKind kind) {
  return kind == SendKind::Registration ? kMaxProtocolLine
         : kind == SendKind::User       ? kMaxUserLine
                                        : kMaxText;
}

class LineSender {
 public:
  virtual ~LineSender() = default;
  // `text` is the line without its terminator. The sender removes NUL, CR and
  // LF from it, cuts it so that the terminator still fits in 255 bytes, adds
  // the terminator and queues it. Returns false when the line was not taken
  // (no connection, or too many automatic replies already waiting).
  virtual bool SendLine(std::string_view text, SendKind kind) = 0;
};

}  // namespace zelko
