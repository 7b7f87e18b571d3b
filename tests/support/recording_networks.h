// A network list whose further networks each get a recording desktop of
// their own, as the tests run several networks without the frame.
#pragma once

#include <memory>

#include "commands/network_list.h"
#include "tests/support/recording_desktop.h"

namespace zelko {

// `unpaced`: their connections send without the pacing (the first's is the
// test's to set).
inline void UseRecordingDesktops(NetworkList& list, bool unpaced = true) {
  list.SetDesktops({[] { return std::make_unique<RecordingDesktop>(); },
                    [unpaced](Network& network) {
                      static_cast<RecordingDesktop&>(*network.desktop).Attach(*network.context);
                      if (unpaced) network.context->connection.SetPacing(Pacing::Unlimited());
                    }});
}

}  // namespace zelko
