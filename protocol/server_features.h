// What a server announces about itself in its 005 (ISUPPORT) lines that the
// client uses: the network's name and how it folds the case of names.
//
//   :irc.test 005 me NETWORK=Example CASEMAPPING=rfc1459 PREFIX=(ov)@+ :are supported
#pragma once

#include <string>
#include <string_view>

#include "protocol/irc_line.h"

namespace zelko {

enum class CaseMapping { Rfc1459, StrictRfc1459, Ascii };

struct ServerFeatures {
  std::string network;  // empty until announced; at most kMaxNetworkName bytes
  CaseMapping caseMapping = CaseMapping::Rfc1459;
};

inline constexpr std::size_t kMaxNetworkName = 100;

// Takes NETWORK= and CASEMAPPING= from a 005 line's tokens (the first
// parameter, the nick, and a text with spaces are not tokens); a token
// "-NETWORK" withdraws the name. Other lines change nothing.
void ReadServerFeatures(const IrcLine& line, ServerFeatures& features);

// The server's lower case of a name: ASCII letters, and for rfc1459 also
// []\~ as {}|^ (strict-rfc1459: without ~).
std::string FoldName(std::string_view name, CaseMapping mapping);

}  // namespace zelko
