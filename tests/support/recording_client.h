// The whole client behind the recording window layer and a scripted server,
// as the replay tool and the command tests run it: RecordingCore with the
// command layer, so lines typed or handed to windows run as commands.
#pragma once

#include <string_view>

#include "commands/client_context.h"
#include "commands/typed_line.h"
#include "tests/support/recording_core.h"

namespace zelko {

struct RecordingClient : BasicRecordingClient<ClientContext> {
  // The user types the line into the window and presses Enter.
  void Type(ConversationView& window, std::string_view line) {
    EnterTypedLine(context, window, line);
  }
};

}  // namespace zelko
