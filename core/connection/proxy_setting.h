// The `proxy` setting read: socks5://[USER:PASSWORD@]HOST:PORT,
// http://HOST:PORT (CONNECT), or none (also empty). The password is a
// secret: the key is kept as secrets are and never shown.
#pragma once

#include <optional>
#include <string_view>

#include "platform/transport.h"

namespace zelko {

struct ProxySetting {
  bool valid = false;
  std::optional<ProxyRoute> route;  // nothing: connect directly
};

ProxySetting ParseProxySetting(std::string_view text);

}  // namespace zelko
