// What the client keeps of the messages in flight and of the people it
// watches: its own messages the server is to echo, the open batches, who is
// typing, and the notify list's state.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "protocol/server_line.h"

namespace zelko {

// A message of the user's the server has not echoed or refused yet.
struct PendingMessage {
  std::string label;   // empty without labeled-response
  std::string target;  // the channel or nick it went to
  std::string window;  // where it was typed; empty: the server window
  std::string line;    // the line sent, its secrets masked
};

// A batch the server opened and has not closed. Netsplit, netjoin and
// history batches hold their lines until the end; others pass them on.
struct OpenBatch {
  std::string reference;
  std::string type;
  std::vector<std::string> params;
  std::string label;  // a labeled-response batch: the label its lines answer
  std::vector<ReceiveBuffer> lines;
  bool held = false;
};

// "bob is typing…" in a window until `until`.
struct TypingPerson {
  std::string window;
  std::string nick;
  Clock::TimePoint until;
};

struct MessagesState {
  static constexpr std::size_t kMaxPending = 64;
  static constexpr std::size_t kMaxBatches = 32;
  static constexpr std::size_t kMaxBatchLines = 2000;

  // The session's first end of the MOTD has come: watching and history began.
  bool ready = false;
  std::deque<PendingMessage> pending;
  std::uint32_t nextLabel = 1;
  std::vector<OpenBatch> batches;

  std::vector<TypingPerson> typing;
  // The user's own typing: when the last "active" went, and where.
  Clock::TimePoint ownTypingSent{};
  std::string ownTypingTarget;

  // The notify list: who of it is online (folded nick, as the server spells
  // it), whether MONITOR watches, and the ISON poll of a server without it.
  std::map<std::string, std::string> online;
  bool monitoring = false;
  bool polling = false;
  int isonWaiting = 0;  // our own ISON lines not answered yet
  Clock::TimePoint nextIson{};
};

}  // namespace zelko
