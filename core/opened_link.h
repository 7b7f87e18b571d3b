// An irc:// or ircs:// link opened in the client (from the command line or
// handed over by a second start): the link's server is used for this run
// only, and its channels are joined after the server's welcome.
//
// The saved server stays what the settings file keeps: while a link's server
// is in use, the file is written with the server the person chose, unless
// they choose another in the server-options dialog meanwhile.
#pragma once

#include <optional>
#include <string_view>

#include "core/core_context.h"
#include "core/irc_link.h"

namespace zelko {

// The link read for use; a link that cannot be used is reported in a box
// (caption "Error") and nothing is returned.
std::optional<IrcLink> UsableLink(Desktop& desktop, std::string_view text);

// The link names the server connected now (host, port and TLS).
bool IsLinkToCurrentServer(const CoreContext& context, const IrcLink& link);

// The link's server in place of the saved one for this run, and its
// channels waiting for the welcome. Connecting is the caller's.
void UseLinkForThisRun(CoreContext& context, const IrcLink& link);

// A link while the program runs: the server connected now gets the
// channels joined at once; another server is connected to in its place
// once the person agrees (asked while connected), the channel and query
// windows of the last one closed. A link that cannot be used changes
// nothing.
void OpenLink(CoreContext& context, std::string_view text);

// The link's channels, once the server has welcomed the user, in JOIN
// lines of a few channels each. Nothing when no link waits.
void JoinLinkChannels(CoreContext& context);

// The settings as the file keeps them: the saved server in place of a
// link's, and the person's chosen nick in place of one that nick recovery
// registered instead.
SessionSettings SettingsToSave(const CoreContext& context);

}  // namespace zelko
