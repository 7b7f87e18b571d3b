// The one way a protocol line leaves the client, as the logic sees it.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelko {

// Every line sent ends with this terminator; callers never add it themselves.
inline constexpr std::string_view kLineTerminator = "\r\n";

// Who asked for a line decides its place in the outgoing queue.
enum class SendKind {
  Pong,       // answers to PING: first, never held back
  User,       // what the user typed or chose, registration
  Automatic,  // CTCP answers, the ignore notice, NAMES refreshes: bounded
  // Registration's own lines (CAP, PASS, NICK, USER, AUTHENTICATE): in order
  // with the user's, and up to kMaxProtocolLine bytes, since a SASL piece of
  // 400 bytes does not fit in 255.
  Registration,
};

// What a server takes in one line, with the terminator.
inline constexpr std::size_t kMaxProtocolLine = 512;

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
