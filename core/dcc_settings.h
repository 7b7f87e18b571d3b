// The settings DCC reads: where received files go, whether offers are
// passive, the address put in offers and the ports listened on.
#pragma once

#include <string>

#include "platform/dcc_socket.h"

namespace zelko {

inline constexpr std::string_view kDefaultDownloadFolder = "downloads";

struct DccSettings {
  // Relative to the folder of the settings; empty: kDefaultDownloadFolder.
  std::string downloadFolder;
  // Offers ask the peer to listen (port 0 and a token): for users behind NAT.
  bool passive = false;
  // Numeric address put in offers; empty: the local address of the server
  // connection.
  std::string ownAddress;
  PortRange ports;
};

}  // namespace zelko
