#include "core/channel_topic.h"

#include <string>

#include "protocol/server_features.h"
#include "protocol/text.h"

namespace zelko {

namespace {

WindowEntry* ChannelEntry(CoreContext& context, std::string_view channel) {
  const std::optional<int> k = context.windows.FindConversation(channel);
  if (!k || !StartsWith(context.windows.Entry(*k).name, "#")) return nullptr;
  return &context.windows.Entry(*k);
}

WindowEntry* EntryOf(CoreContext& context, const ConversationView& window) {
  const std::optional<int> k = context.windows.FindEntryByWindow(&window);
  if (!k || window.Kind() != WindowKind::Channel) return nullptr;
  return &context.windows.Entry(*k);
}

}  // namespace

//   :srv 324 me #chan +nt        :op!o@h MODE #chan -t+l 10
void NoteTopicLock(CoreContext& context, const IrcLine& line) {
  const bool reply = line.command == "324";
  if (!reply && !EqualsIgnoreCase(line.command, "MODE")) return;
  WindowEntry* entry = ChannelEntry(context, line.Param(reply ? 1 : 0));
  if (!entry) return;
  // The reply names every mode set; a change names only what changed.
  if (reply) entry->topicLocked = false;
  for (const ModeChange& change : ReadModeChanges(line, reply ? 2 : 1, context.features)) {
    if (change.mode == 't') entry->topicLocked = change.adding;
  }
}

bool MayChangeTopic(CoreContext& context, const ConversationView& window) {
  WindowEntry* entry = EntryOf(context, window);
  if (!entry) return false;
  if (!entry->topicLocked.value_or(false)) return true;
  const ChannelMember* own = entry->members.Find(context.settings.ownNick);
  return own && own->marks.find_first_of("~&@") != std::string::npos;
}

// /TOPIC #chan text  ->  TOPIC #chan :text
void ChangeTopic(CoreContext& context, ConversationView& window, std::string_view topic) {
  WindowEntry* entry = EntryOf(context, window);
  if (!entry) return;
  std::string line = "/TOPIC " + entry->name + " ";
  // One line: a pasted topic's line breaks become spaces.
  for (const char c : topic) line += c == '\r' || c == '\n' ? ' ' : c;
  context.TypeLine(window, line);
}

}  // namespace zelko
