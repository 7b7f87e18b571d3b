// The name of the account the program runs under, as the system knows it.
#pragma once

#include <string>

namespace zelko {

// The login name of the effective user; empty when the system has none.
std::string AccountName();

}  // namespace zelko
