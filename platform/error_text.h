// A system error as the reason of a failure reads in a sentence:
// "connection refused", "no such file or directory".
#pragma once

#include <string>

namespace zelko {

std::string ErrorText(int error);         // an errno value
std::string ErrorText(const char* text);  // a system's message; null: "unknown error"

}  // namespace zelko
