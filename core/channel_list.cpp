#include "core/channel_list.h"

#include <algorithm>
#include <charconv>

#include "protocol/text.h"

namespace zelko {

namespace {

bool FiltersByMembers(const ServerFeatures& features) {
  return features.listFilters.find_first_of("Uu") != std::string::npos;
}

}  // namespace

std::string ListingNetwork(const CoreContext& context) {
  return context.features.network.empty() ? context.settings.serverHost : context.features.network;
}

void StartChannelListing(CoreContext& context) {
  if (ChannelListView* view = context.desktop.ChannelListWindow(true)) {
    view->StartListing(ListingNetwork(context));
  }
}

void RequestChannelList(CoreContext& context, int minMembers) {
  if (!context.session.connected) return;
  StartChannelListing(context);
  // ">N" asks for channels with more than N members.
  if (minMembers > 1 && FiltersByMembers(context.features)) {
    context.SendLine("LIST >" + std::to_string(minMembers - 1));
  } else {
    context.SendLine("LIST");
  }
}

void ChannelListed(CoreContext& context, std::string_view entry, std::string_view topic) {
  ChannelListView* view = context.desktop.ChannelListWindow(false);
  if (!view) return;
  const std::string_view name = WordAtView(entry, 1);
  if (name.empty() || name == "*") return;  // a channel the server hides
  const std::string_view count = WordAtView(entry, 2);
  int members = 0;
  std::from_chars(count.data(), count.data() + count.size(), members);
  view->AddChannel(name, std::max(members, 0), topic);
}

void ChannelListingEnded(CoreContext& context) {
  if (ChannelListView* view = context.desktop.ChannelListWindow(false)) view->EndListing();
}

// One channel, as the server named it: a name holding a space, a comma or a
// control byte would join others or change the line, and is not joined.
bool JoinableName(std::string_view channel) {
  if (channel.empty() || channel.size() > kMaxText / 2) return false;
  return std::none_of(channel.begin(), channel.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == 0x7f;
  });
}

void JoinListedChannel(CoreContext& context, std::string_view channel) {
  ConversationView* server = context.windows.ServerWindow();
  if (!server || !JoinableName(channel)) return;
  context.TypeLine(*server, "/join " + std::string(channel));
}

}  // namespace zelko
