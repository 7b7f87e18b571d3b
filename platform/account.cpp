#include "platform/account.h"

#include <pwd.h>
#include <unistd.h>

namespace zelko {

std::string AccountName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) {
    return entry->pw_name;
  }
  return {};
}

}  // namespace zelko
