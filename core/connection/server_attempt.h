// A connection attempt under way (platform/transport.h, ConnectAttempt):
// where it goes, whether someone chose it, and what follows its end. The
// tick polls it (ConnectTick, core/session.h); nothing waits for it.
#pragma once

#include <memory>
#include <string>

#include "core/connection/server_target.h"
#include "platform/transport.h"

namespace zelko {

struct CoreContext;

struct ServerAttempt {
  std::unique_ptr<ConnectAttempt> attempt;
  ServerTarget target;
  bool attended = true;
  // The session the attempt replaced was still open: a failed attempt
  // ends it as a lost one.
  bool sessionWasOpen = false;
  // The fingerprint the person was asked about and declined once.
  std::string refusedBefore;
  // What follows an attempt that ends after ConnectToServer returned.
  void (*ended)(CoreContext& context, bool connected) = nullptr;
};

}  // namespace zelko
