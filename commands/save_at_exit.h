// The program's end, for its files: "ZELKO.INI", then the aliases. A file
// that could not be written is reported before the program ends, in a box
// naming the file and why: the person would otherwise trust a file that was
// never written.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace zelko {

struct ClientContext;
struct CoreContext;

inline constexpr std::string_view kSaveFailedCaption = "Error";

// The box's text for a file that was not saved, e.g. "ZELKO.INI could not be
// written (No space left on device): the settings of this run are not kept".
std::string UnsavedFileText(const CoreContext& context, std::string_view fileName,
                            const FileWrite& write, std::string_view whatIsLost);

void SaveFilesAtExit(ClientContext& context);

}  // namespace zelko
