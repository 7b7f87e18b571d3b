// DCC Get: an offered file accepted into the download folder under a free
// name, or resumed from the part there, asking the user when both could do.
#include "core/dcc/get.h"

#include <optional>

#include "core/dcc/common.h"
#include "core/dcc/text.h"
#include "core/settings/option_keys.h"
#include "protocol/dcc_file_name.h"
#include "protocol/dcc_offer.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr int kMaxNumberedNames = 1000;

// A free name in the folder: the safe name, else "name (n).ext".
std::string FreePath(FileStore& files, const std::string& folder, const std::string& safe) {
  std::string path = folder + "/" + safe;
  for (int n = 1; files.Exists(path) && n <= kMaxNumberedNames; ++n) {
    path = folder + "/" + NumberedName(safe, n);
  }
  return path;
}

// The file a new Get writes: a new one, never one that exists.
bool CreateGetFile(FileStore& files, DccEntry& entry, const std::string& folder,
                   const std::string& safe, std::string& error) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    entry.path = FreePath(files, folder, safe);
    entry.writer = files.CreateNew(entry.path, error);
    if (entry.writer) return true;  // another may have taken the name meanwhile: try again
  }
  return false;
}

// Asks whether the part of the file already there is resumed; nothing when
// the offer went while the box was open.
std::optional<DccGetMode> AskResumeOrNewName(DccState& dcc, Desktop& desktop, int id,
                                             const std::string& path, std::uint64_t existing,
                                             std::uint64_t size) {
  dcc.asking = true;
  const bool resume = desktop.Ask(path + " exists with " + FormatSize(existing) + " of " +
                                      FormatSize(size) +
                                      ". Resume it, or save the file under a new name?",
                                  "DCC Get", "&Resume", "&New name");
  dcc.asking = false;
  const DccEntry* entry = FindDcc(dcc, id);
  if (!entry || entry->phase != DccPhase::Offered) return std::nullopt;
  return resume ? DccGetMode::Resume : DccGetMode::NewName;
}

// Asks the sender to go on from the part of the file at `path`.
std::string AskToResume(CoreContext& context, DccEntry& entry, const std::string& path,
                        std::uint64_t existing) {
  entry.path = path;
  entry.start = existing;
  SendDccRequest(context, entry.nick,
                 BuildDccResume(DccVerb::Resume, entry.fileName, entry.passive ? 0 : entry.port,
                                entry.start, entry.token));
  SetPhase(context, entry, DccPhase::Resuming);
  return "[CLIENT] " + DccTitle(entry) + ": asked to resume at " + FormatSize(entry.start) +
         " into " + path;
}

}  // namespace

std::string AcceptDccGet(CoreContext& context, DccEntry& entry, DccGetMode mode) {
  const std::string folder = DownloadFolder(context);
  FileStore& files = *context.dcc.files;
  std::string error;
  if (!files.MakeFolder(folder, error)) {
    FailDcc(context, entry, "");
    return RefusedLine(DccTitle(entry), "cannot use the folder " + folder + ": " + error);
  }
  const std::string safe = SafeDownloadName(entry.fileName);
  const std::string path = folder + "/" + safe;
  const std::optional<std::uint64_t> existing = files.RegularFileSize(path);
  const bool resumable = existing && *existing > 0 && *existing < entry.size;
  if (resumable && mode == DccGetMode::AskIfExists && !context.dcc.asking) {
    const int id = entry.id;
    const std::optional<DccGetMode> chosen =
        AskResumeOrNewName(context.dcc, context.desktop, id, path, *existing, entry.size);
    if (!chosen) return "[CLIENT] The offer is gone";
    return AcceptDccGet(context, *FindDcc(context.dcc, id), *chosen);
  }
  if (resumable && mode == DccGetMode::Resume) return AskToResume(context, entry, path, *existing);
  if (!CreateGetFile(files, entry, folder, safe, error) ||
      !ConnectOrAnswer(context, entry, error)) {
    FailDcc(context, entry, "");
    return RefusedLine(DccTitle(entry), error);
  }
  return "[CLIENT] " + DccTitle(entry) + " accepted: saving as " + entry.path;
}

std::string StartDccGet(CoreContext& context, std::string_view nick, std::string_view fileName,
                        DccGetMode mode) {
  DccEntry* entry = FindOpenDcc(context.dcc, DccKind::Get, nick, fileName);
  if (!entry && !fileName.empty()) {
    // The name as shown after it was made safe finds the offer too.
    for (auto& e : context.dcc.entries) {
      if (e->kind == DccKind::Get && e->phase == DccPhase::Offered &&
          EqualsIgnoreCase(e->nick, nick) && SafeDownloadName(e->fileName) == fileName) {
        entry = e.get();
      }
    }
  }
  if (!entry || entry->phase != DccPhase::Offered) {
    return "[CLIENT] DCC Get: " + std::string(nick) + " offers no file" +
           (fileName.empty() ? "" : " named " + std::string(fileName));
  }
  return AcceptDccGet(context, *entry, mode);
}

std::string DownloadFolder(const CoreContext& context) {
  const std::string& folder = context.options.downloadFolder;
  if (folder.empty()) return context.DataFile(DefaultOptions().downloadFolder);
  if (folder.front() == '/') return folder;
  return context.DataFile(folder);
}

}  // namespace zelko
