// The working state of one InterpretServerLine call, shared by the handlers
// of the named commands, the numeric replies and CTCP. Internal to protocol/.
// A handler reads the parsed line (p), builds the working text (shown) and
// the result, or stops with exactly the text to show.
#pragma once

#include <string>
#include <string_view>

#include "protocol/interpreter.h"
#include "protocol/parsed_line.h"
#include "protocol/server_line.h"

namespace zelko {

struct Interpretation {
  // The handlers fill `result` in place: the caller returns it without a
  // move of its texts.
  Interpretation(const ReceiveBuffer& input, InterpreterEnv& env, ServerLineResult& result)
      : input(input), env(env), result(result),
        joined(input.OneChunk() ? std::string() : input.Line()),
        line(input.OneChunk() ? std::string_view(input.Chunk(1)) : std::string_view(joined)),
        p(ParseLine(line, env.ownNick)) {}

  const ReceiveBuffer& input;
  InterpreterEnv& env;
  ServerLineResult& result;
  std::string joined;     // a line of several chunks, put together again
  std::string_view line;  // the whole received line
  ParsedLine p;
  std::string shown;  // the working display text: display[1] unless a handler stops
  bool stopped = false;

  InterpreterState& state() { return env.state; }
  // Ends the interpretation with exactly this display[1] (empty: nothing
  // shown); the caller has cut it as the text requires.
  void Stop(std::string_view display1);
  // Ends it with every display text empty.
  void StopSilently();
  void SetTarget(std::string_view target) { result.target = std::string(CutTarget(target)); }
  static std::string_view CutTarget(std::string_view text);
  // The ignore rule: a name of IgnoreText occurs in the sender's nick or user@host.
  bool SenderIgnored() const;
  // A reply line to the sender of this line (nothing when the sender cannot
  // be addressed: empty, or text that would name other targets).
  void ReplyToSender(std::string_view text);
  // How many bytes of reply text fit in that line with its terminator.
  std::size_t ReplyRoom() const;
  bool IsOwn(std::string_view nick) const { return IsOwnNick(nick, env.ownNick); }
};

}  // namespace zelko
