// The working state of one InterpretServerLine call, shared by the handlers
// of the named commands, the numeric replies and CTCP. Internal to protocol/.
#pragma once

#include <string>
#include <string_view>

#include "protocol/interpreter.h"
#include "protocol/parsed_line.h"
#include "protocol/server_line.h"

namespace zelko {

struct Interpretation {
  Interpretation(const ReceiveBuffer& input, InterpreterEnv& env)
      : input(input),
        env(env),
        joined(input.OneChunk() ? std::string() : input.Line()),
        line(input.OneChunk() ? std::string_view(input.Chunk(1)) : std::string_view(joined)),
        p(ParseLine(line, env.ownNick)) {}

  const ReceiveBuffer& input;
  InterpreterEnv& env;
  std::string joined;     // a line of several chunks, put together again
  std::string_view line;  // the whole received line
  ParsedLine p;
  ServerLineResult result;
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

using Handler = void (*)(Interpretation&);

struct DispatchEntry {
  std::string_view name;
  Handler handle;
};

// Named commands (command_handlers.cpp).
void HandleChannel(Interpretation& it);
void HandleJoin(Interpretation& it);
void HandleInvite(Interpretation& it);
void HandleKick(Interpretation& it);
void HandleKill(Interpretation& it);
void HandleMode(Interpretation& it);
void HandleMsg(Interpretation& it);
void HandleNick(Interpretation& it);
void HandleNotice(Interpretation& it);
void HandlePart(Interpretation& it);
void HandlePing(Interpretation& it);
void HandlePrivmsg(Interpretation& it);
void HandleQuit(Interpretation& it);
void HandleTopic(Interpretation& it);
void HandleWallops(Interpretation& it);
void HandleWall(Interpretation& it);

// Numeric replies (numeric_replies.cpp), in their dispatch order.
void HandleUserMode(Interpretation& it);        // 221
void HandleAway(Interpretation& it);            // 301
void HandleWhoisUser(Interpretation& it);       // 311
void HandleWhowasUser(Interpretation& it);      // 314
void HandleEndOfWhowas(Interpretation& it);     // 369
void HandleWhoisServer(Interpretation& it);     // 312
void HandleEndOfWho(Interpretation& it);        // 315
void HandleWhoisChannels(Interpretation& it);   // 319
void HandleWhoisIdle(Interpretation& it);       // 317
void HandleEndOfList(Interpretation& it);       // 323
void HandleSilent(Interpretation& it);          // 318, 004, 321, 365, 406
void HandleEndOfNames(Interpretation& it);      // 366
void HandleListEntry(Interpretation& it);       // 322
void HandleChannelMode(Interpretation& it);     // 324
void HandleTopicReply(Interpretation& it);      // 332
void HandleWhoReply(Interpretation& it);        // 352
void HandleNamesReply(Interpretation& it);      // 353
void HandleLinks(Interpretation& it);           // 364
void HandleWhoisOperator(Interpretation& it);   // 313
void HandleWelcome(Interpretation& it);         // 001
void HandleNickInUse(Interpretation& it);       // 433
void HandleNoSuchServer(Interpretation& it);    // 402
void HandleNoSuchChannel(Interpretation& it);   // 403
void HandleNoSuchNick(Interpretation& it);      // 401
void HandleNoTextToSend(Interpretation& it);    // 412

}  // namespace zelko
