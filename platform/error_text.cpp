#include "platform/error_text.h"

#include <cstring>

namespace zelko {

std::string ErrorText(const char* text) {
  std::string reason = text ? text : "unknown error";
  // Upper case only where the message starts a sentence of its own.
  if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && reason[1] >= 'a' &&
      reason[1] <= 'z') {
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  }
  return reason;
}

std::string ErrorText(int error) { return ErrorText(std::strerror(error)); }

}  // namespace zelko
