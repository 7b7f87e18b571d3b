// DCC Get: accepting a peer's file into the download folder, as a new file
// or resumed from the part there.
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"
#include "core/dcc/entry.h"

namespace zelko {

// What an accepted file does when a file of its name exists (it is never
// overwritten): go on from the part there, take a new name ("name (1).ext"),
// or let the user choose with a box when the part could be resumed.
enum class DccGetMode { AskIfExists, Resume, NewName };

// `/dcc get NICK [FILE]`, `/dcc resume NICK [FILE]`: accepts NICK's waiting
// offer (of that file, when named).
std::string StartDccGet(CoreContext& context, std::string_view nick, std::string_view fileName,
                        DccGetMode mode);
// Accepts the offered file of the entry; the line to show.
std::string AcceptDccGet(CoreContext& context, DccEntry& entry, DccGetMode mode);

// The folder received files go to.
std::string DownloadFolder(const CoreContext& context);

}  // namespace zelko
