#include "core/settings/settings_file.h"

#include <array>

#include "core/file_problem.h"
#include "core/opened_link.h"
#include "platform/files.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// The record's slot order, which is not the dialogs' order.
constexpr std::array<std::string SessionSettings::*, 5> kSlots = {
    &SessionSettings::serverHost, &SessionSettings::ownNick, &SessionSettings::portText,
    &SessionSettings::loginName, &SessionSettings::realName};

}  // namespace

std::string EncodeSettingsRecord(const SessionSettings& settings) {
  std::string record(kSettingsRecordSize, '\0');
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    const std::string value = Cut(settings.*kSlots[i], kMaxSetting);
    const std::size_t at = i * kSettingsSlotSize;
    record[at] = static_cast<char>(value.size());
    record.replace(at + 1, value.size(), value);
  }
  return record;
}

std::optional<SessionSettings> DecodeSettingsRecord(std::string_view content) {
  if (content.size() < kSettingsRecordSize) return std::nullopt;
  SessionSettings settings;
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    const std::string_view slot = content.substr(i * kSettingsSlotSize, kSettingsSlotSize);
    const std::size_t length = static_cast<unsigned char>(slot[0]);
    settings.*kSlots[i] = Cut(slot.substr(1, length), kMaxSetting);
  }
  return settings;
}

bool ReadSettingsFile(CoreContext& context) {
  // At most the record's size: whatever follows it is not ours to read.
  const FileRead file = ReadFileStart(context.DataFile(kSettingsFileName), kSettingsRecordSize);
  if (file.error != FileError::None) {
    // Something else under the name (a FIFO, a device): the first start's
    // questions run, and the server window says why.
    if (file.error != FileError::Missing) {
      context.pendingServerLines.push_back(
          FileProblemLine("Settings not read", kSettingsFileName, file.error));
    }
    return false;
  }
  const std::optional<SessionSettings> settings = DecodeSettingsRecord(file.content);
  if (!settings) return false;
  context.settings = *settings;
  return true;
}

FileWrite WriteSettingsFile(const CoreContext& context) {
  return WriteFileAtomic(context.DataFile(kSettingsFileName),
                         EncodeSettingsRecord(SettingsToSave(context)));
}

}  // namespace zelko
