#include "commands/save_at_exit.h"

#include "commands/alias_list.h"
#include "commands/client_context.h"
#include "core/file_problem.h"
#include "core/settings/settings_file.h"

namespace zelko {

namespace {

// The file as the person finds it: by name in the current directory, else
// with its folder.
std::string ShownPath(const CoreContext& context, std::string_view fileName) {
  return context.dataDirectory == "." ? std::string(fileName) : context.DataFile(fileName);
}

void ReportUnsaved(ClientContext& context, std::string_view fileName, const FileWrite& write,
                   std::string_view whatIsLost) {
  if (write) return;
  context.desktop.MessageBox(UnsavedFileText(context, fileName, write, whatIsLost),
                             kSaveFailedCaption, nullptr);
}

}  // namespace

std::string UnsavedFileText(const CoreContext& context, std::string_view fileName,
                            const FileWrite& write, std::string_view whatIsLost) {
  std::string text = ShownPath(context, fileName);
  text += ' ';
  text += FileErrorReason(write.error);
  if (!write.reason.empty()) text += " (" + write.reason + ")";
  text += ": ";
  text += whatIsLost;
  return text;
}

void SaveFilesAtExit(ClientContext& context) {
  ReportUnsaved(context, kSettingsFileName, WriteSettingsFile(context),
                "the settings of this run are not kept");
  ReportUnsaved(context, kAliasFileName, SaveAliasesAtExit(context),
                "the aliases changed in this run are not kept");
}

}  // namespace zelko
