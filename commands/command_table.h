// The client's own commands: each with its name, the shortest form a typed
// command word may take, and what it does to the line being executed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

struct ClientContext;

// A line a command sends and the text that shows it was sent.
struct SentPart {
  std::string line;
  std::string echo;
};

// One command line being executed. A handler reads the parts of the line and
// sets `out` (the line to send; empty sends nothing) and `result` (the text to
// show); both start as the line itself and its echo. A message too long for
// one line fills `parts` instead, one line and echo each, sent in order.
struct CommandCall {
  ClientContext& context;
  std::string_view args;    // everything after the command word's first space
  std::string_view target;  // first word of args
  std::string_view text;    // everything after args' first space
  std::string out;
  std::string result;
  std::vector<SentPart> parts = {};
  bool cut = false;  // the handler cut `out` to fit in one line
};

using CommandHandler = void (*)(CommandCall&);

// A shortest accepted form of kExactName: the word must be the whole name.
inline constexpr int kExactName = 0;

struct CommandEntry {
  std::string_view name;  // upper case
  int shortest;           // or kExactName
  CommandHandler handler;
};

// The table in the order its entries are tested.
std::span<const CommandEntry> CommandTable();
// The first entry the upper-cased typed command word selects ("NICK" in
// "/nick bob"); nullptr when none.
const CommandEntry* FindTypedCommand(std::string_view word);

}  // namespace zelko
