#include "core/opened_link.h"

#include <algorithm>

#include "core/connection/server_registration.h"
#include "core/connection/server_target.h"
#include "core/receive_loop.h"
#include "core/session.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// "JOIN " and the list within the 255 bytes a sent line may have.
constexpr std::size_t kMaxJoinList = 240;
constexpr std::size_t kMaxShownLink = 100;

// The link as a box shows it: control bytes as '?', cut at its length.
std::string ShownLink(std::string_view text) {
  std::string shown(text.substr(0, kMaxShownLink));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  if (text.size() > kMaxShownLink) shown += "...";
  return shown;
}

// "irc.example.net port 6697 (TLS)"
std::string ServerText(std::string_view host, std::uint16_t port, bool tls) {
  return std::string(host) + " port " + std::to_string(port) + (tls ? " (TLS)" : "");
}

// Until the client holds several networks a link for another server takes
// the place of the connection: the person says so first. Only Yes switches.
bool PersonSwitches(CoreContext& context, const IrcLink& link) {
  if (!context.session.connected) return true;
  const ServerTarget& now = context.target;
  return context.desktop.Ask("The link is for another server. Leave " +
                                 ServerText(now.host, now.port, now.tls) + " and connect to " +
                                 ServerText(link.host, link.port, link.tls) +
                                 "?\n\nThe channel and query windows close.",
                             "Open the link", "&Yes", "&No");
}

// The server connected now hears the farewell, and its channel and query
// windows close: none of its channels is joined on the other server.
void LeaveServer(CoreContext& context) {
  if (context.session.connected) {
    context.SendLine(kFarewellLine, SendKind::User);
    context.connection.FlushAll(std::chrono::milliseconds(0));
  }
  CloseConversationWindows(context);
}

}  // namespace

// Hosts compare as their policies do: "127.1" and "LOCALHOST." are no other server.
bool IsLinkToCurrentServer(const CoreContext& context, const IrcLink& link) {
  const SessionSettings& s = context.settings;
  return context.session.connected && HostKey(s.serverHost) == HostKey(link.host) &&
         ParsePort(s.portText) == link.port && (IsTlsPortText(s.portText) == link.tls);
}

std::optional<IrcLink> UsableLink(Desktop& desktop, std::string_view text) {
  const LinkReading reading = ReadIrcLink(text);
  if (!reading.link) {
    desktop.MessageBox("Cannot open the link \"" + ShownLink(text) + "\": " + reading.problem,
                       "Error", nullptr);
  }
  return reading.link;
}

void UseLinkForThisRun(CoreContext& context, const IrcLink& link) {
  if (!context.savedServer) {
    context.savedServer.emplace(context.settings.serverHost, context.settings.portText);
  }
  context.settings.serverHost = link.host;
  context.settings.portText = LinkPortText(link);
  context.linkChannels = link.channels;
}

void OpenLink(CoreContext& context, std::string_view text) {
  const std::optional<IrcLink> link = UsableLink(context.desktop, text);
  if (!link) return;
  if (IsLinkToCurrentServer(context, *link)) {
    // Before the welcome, the channels an earlier link asked for still wait.
    for (const std::string& channel : link->channels) {
      if (std::ranges::find(context.linkChannels, channel) == context.linkChannels.end()) {
        context.linkChannels.push_back(channel);
      }
    }
    JoinLinkChannels(context);
    return;
  }
  if (!PersonSwitches(context, *link)) return;
  LeaveServer(context);
  UseLinkForThisRun(context, *link);
  ConnectWithSettings(context);
}

// JOIN #a,#b,#c
void JoinLinkChannels(CoreContext& context) {
  if (!context.session.connected || !context.interpreter.Welcomed) return;
  // Channels kept with their keys ("#chan key") pair them by position.
  if (std::ranges::any_of(context.linkChannels,
                          [](const std::string& c) { return c.find(' ') != std::string::npos; })) {
    std::vector<ChannelToJoin> channels;
    for (const std::string& line : context.linkChannels) {
      const std::size_t space = line.find(' ');
      channels.push_back({line.substr(0, space),
                          space == std::string::npos ? std::string() : line.substr(space + 1)});
    }
    for (const std::string& join : JoinLines(channels, kMaxJoinList + 5)) {
      context.SendLine(join, SendKind::User);
    }
    context.linkChannels.clear();
    return;
  }
  std::string list;
  for (const std::string& channel : context.linkChannels) {
    if (!list.empty() && list.size() + 1 + channel.size() > kMaxJoinList) {
      context.SendLine("JOIN " + list, SendKind::User);
      list.clear();
    }
    list += (list.empty() ? "" : ",") + channel;
  }
  if (!list.empty()) context.SendLine("JOIN " + list, SendKind::User);
  context.linkChannels.clear();
}

SessionSettings SettingsToSave(const CoreContext& context) {
  SessionSettings kept = context.settings;
  if (context.savedServer) {
    kept.serverHost = context.savedServer->first;
    kept.portText = context.savedServer->second;
  }
  kept.ownNick = ChosenNick(context);
  return kept;
}

}  // namespace zelko
