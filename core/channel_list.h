// The channel list window's side of the logic: a listing the person asks
// for opens the window and empties it, every entry of a listing also goes
// into the open window (the server window's list is filled as ever), and
// the end of the listing tells it. Joining a listed channel is a typed
// /join in the server window.
#pragma once

#include <string_view>

#include "core/core_context.h"

namespace zelko {

// The network the listing is of: its announced name, else the server.
std::string ListingNetwork(const CoreContext& context);

// The window opens (or comes forward) and empties for a new listing.
void StartChannelListing(CoreContext& context);

// A listing asked for from the window or the List command: LIST, or
// "LIST >N" (N = minMembers - 1) when the server filters by members
// (ELIST with U) and a minimum is given. Nothing while not connected.
void RequestChannelList(CoreContext& context, int minMembers);

// A 322 entry as the interpreter gives it: "#chan 5" and the topic.
void ChannelListed(CoreContext& context, std::string_view entry, std::string_view topic);
// The 323 that ends a listing.
void ChannelListingEnded(CoreContext& context);

// Enter or a double click on a row; a name that is no single channel is
// not joined.
bool JoinableName(std::string_view channel);
void JoinListedChannel(CoreContext& context, std::string_view channel);

}  // namespace zelko
