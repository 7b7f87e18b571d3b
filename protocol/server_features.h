// What a server announces about itself in its 005 (ISUPPORT) lines that the
// client uses: the network's name, how it folds the case of names, and which
// channel modes take a parameter.
//
//   :irc.test 005 me NETWORK=Example CASEMAPPING=rfc1459 PREFIX=(ov)@+ :are supported
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/irc_line.h"

namespace zelko {

enum class CaseMapping { Rfc1459, StrictRfc1459, Ascii };

struct ServerFeatures {
  std::string network;  // empty until announced; at most kMaxNetworkName bytes
  CaseMapping caseMapping = CaseMapping::Rfc1459;
  // CHANMODES=A,B,C,D: A lists and B settings always take a parameter, C
  // only when set, D never; PREFIX=(ov)@+ modes always take one (a nick).
  std::string listModes = "beI";
  std::string alwaysParameterModes = "k";
  std::string setParameterModes = "l";
  std::string prefixModes = "ov";
  std::string prefixMarks = "@+";  // the mark of each prefix mode, in the same order
  // ELIST=CMNTU: the LIST filters the server takes (U: "LIST >N" by members).
  std::string listFilters;
  // MONITOR[=limit]: the server watches nicks for the client (0: no limit told).
  bool monitor = false;
  int monitorLimit = 0;
  // CHATHISTORY=N: the most lines one history request may ask for (0: not told).
  int historyLimit = 0;
  // CLIENTTAGDENY=*,-typing: the server drops the typing tag of clients.
  bool typingDenied = false;
  bool whox = false;  // WHOX: WHO takes the fields it is to answer with
};

// One change of a mode line: the letter, set or unset, and its parameter
// (empty for a mode that takes none).
struct ModeChange {
  char mode = 0;
  bool adding = true;
  std::string_view parameter;
};

// The changes of a mode string and its parameters ("+o-v", "bob", "ann"),
// each with the parameter it takes; the views are into `parts`.
std::vector<ModeChange> ReadModeChanges(const std::vector<std::string_view>& parts,
                                        const ServerFeatures& features);
// The same of the mode string at parameter `first` of `line` and the
// parameters after it.
std::vector<ModeChange> ReadModeChanges(const IrcLine& line, int first,
                                        const ServerFeatures& features);

// Whether a channel mode letter takes a parameter when set (`adding`) or unset.
bool ModeTakesParameter(const ServerFeatures& features, char mode, bool adding);

inline constexpr std::size_t kMaxNetworkName = 100;

// Takes NETWORK=, CASEMAPPING=, CHANMODES=, PREFIX=, ELIST=, MONITOR, CHATHISTORY=
// and CLIENTTAGDENY= from a 005 line's tokens (the first
// parameter, the nick, and a text with spaces are not tokens); a token
// "-NETWORK" withdraws the name. Other lines change nothing.
void ReadServerFeatures(const IrcLine& line, ServerFeatures& features);

// The server's lower case of a character, the client's one case fold of
// names: ASCII letters, and for rfc1459 also []\~ as {}|^ (strict-rfc1459:
// without ~). Other bytes, those of characters beyond ASCII too, stay.
constexpr char FoldCase(char c, CaseMapping mapping) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (mapping != CaseMapping::Ascii && (c == '[' || c == ']' || c == '\\')) {
    return static_cast<char>(c + 32);  // { } |
  }
  if (mapping == CaseMapping::Rfc1459 && c == '~') return '^';
  return c;
}

// FoldCase of every character of a name.
std::string FoldName(std::string_view name, CaseMapping mapping);

}  // namespace zelko
