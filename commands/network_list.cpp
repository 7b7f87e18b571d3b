#include "commands/network_list.h"

#include <algorithm>

#include "core/connection/server_target.h"
#include "core/opened_link.h"
#include "core/receive_loop.h"
#include "core/session.h"
#include "core/settings/config_file.h"
#include "core/windows.h"
#include "protocol/text.h"
#include "protocol/utf8.h"

namespace zelko {

namespace {

constexpr std::size_t kMaxSuffixTries = 100;
// The least a network's lines get of a shared tick.
constexpr std::chrono::microseconds kMinimumShare{500};

// The least time a network's farewell gets at the program's end.
constexpr std::chrono::milliseconds kLeastFarewellShare{500};
// The QUIT a network leaves with when it is removed.
constexpr std::chrono::milliseconds kRemoveFarewellBudget{2000};

void CloseEveryWindow(CoreContext& context) {
  for (int k = context.windows.ConversationCount(); k >= 1; --k) {
    if (k > context.windows.ConversationCount()) continue;
    ConversationView* window = context.windows.Entry(k).window;
    if (!window) continue;
    window->CloseConfirmed = true;
    window->Close();
  }
}

// The commands after a further network's welcome: its own, then its channels.
std::vector<std::string> StartupLinesOf(const NetworkConfig& config, const Options& options) {
  std::vector<std::string> lines = config.onConnect;
  for (const std::string& channel : config.autojoin) lines.push_back("/join " + channel);
  if (options.rejoinAtStart) {
    for (const std::string& channel : options.openChannels) {
      if (std::ranges::find(config.autojoin, channel) == config.autojoin.end()) {
        lines.push_back("/join " + channel);
      }
    }
  }
  return lines;
}

}  // namespace

NetworkList::NetworkList(ClientContext& first) : first_(first) {
  auto network = std::make_unique<Network>();
  network->context = &first;
  networks_.push_back(std::move(network));
  first.networks = this;
  first.log.SetFolderRule(
      [this](std::string_view learned) { return UniqueFolder(learned, first_); });
}

NetworkList::~NetworkList() {
  // The further networks' logs end in their own folders; then nothing may
  // ask the list for a folder while it goes.
  for (const auto& network : networks_) {
    if (!network->First()) network->context->log.EndAll();
  }
  for (const auto& network : networks_) network->context->log.SetFolderRule(nullptr);
  first_.networks = nullptr;
  networks_.clear();
}

std::string NetworkList::ShownName(const Network& network) const {
  if (!network.First()) return network.name;
  const std::string& host = network.context->settings.serverHost;
  return host.empty() ? std::string("(first)") : host;
}

void NetworkList::AddConfigured() {
  for (const NetworkConfig& config : first_.networkConfigs) {
    Network* network = Add(config, true, &first_);
    if (network && config.autoconnect && !config.host.empty()) Connect(*network);
  }
}

Network* NetworkList::Add(const NetworkConfig& config, bool saved, ClientContext* reporter) {
  const auto refuse = [&](const std::string& why) -> Network* {
    ConversationView* server = reporter ? reporter->windows.ServerWindow() : nullptr;
    if (server) {
      ShowLine(server, "[CLIENT] " + why);
    } else if (reporter) {
      reporter->pendingServerLines.push_back("[CLIENT] " + why);
    }
    return nullptr;
  };
  if (!IsNetworkName(config.name)) return refuse("\"" + config.name + "\" is no network name");
  if (Find(config.name)) return refuse("A network named " + config.name + " is already open");
  if (!desktops_.make) return refuse("No more networks can be opened here");
  auto network = std::make_unique<Network>();
  network->name = config.name;
  network->saved = saved;
  network->desktop = desktops_.make();
  network->ownContext = std::make_unique<ClientContext>(*network->desktop, first_.connector,
                                                        first_.clock, first_.aliases);
  network->context = network->ownContext.get();
  SettleContext(*network, config);
  // Allowed (two accounts on one server), but said: it is seldom meant.
  for (const auto& other : networks_) {
    const SessionSettings& s = other->context->settings;
    if (!other->removed && !config.host.empty() && HostKey(s.serverHost) == HostKey(config.host) &&
        ParsePort(s.portText) == ParsePort(config.portText)) {
      network->context->pendingServerLines.push_back("[CLIENT] Network " + config.name +
                                                     " uses the same server as network " +
                                                     ShownName(*other));
    }
  }
  Network& added = *networks_.emplace_back(std::move(network));
  if (desktops_.bind) desktops_.bind(added);
  return &added;
}

void NetworkList::SettleContext(Network& network, const NetworkConfig& config) {
  network.config = config;
  ClientContext& context = *network.context;
  const SessionSettings& first = first_.settings;
  context.networks = this;
  context.frameActions = first_.frameActions;
  context.dataDirectory = first_.dataDirectory;
  context.settings = {config.host, config.portText,
                      config.nick.empty() ? first.ownNick : config.nick,
                      config.login.empty() ? first.loginName : config.login,
                      config.realName.empty() ? first.realName : config.realName};
  context.RequestedNick = context.settings.ownNick;
  context.options = NetworkOptions(first_.options, config);
  context.optionsOnDisk = context.options;
  context.configReadable = first_.configReadable;
  context.startupLines = StartupLinesOf(config, context.options);
  const std::string name = config.name;
  context.log.SetFolderRule(
      [this, name, &context](std::string_view) { return UniqueFolder(name, context); });
  context.history.ShareWriterOf(first_.history);
  ApplyLogSettings(context);
}

void NetworkList::Reconfigure(Network& network, const NetworkConfig& config) {
  if (network.First()) return;
  SettleContext(network, config);
}

Network* NetworkList::Find(std::string_view name) {
  for (const auto& network : networks_) {
    if (network->removed) continue;
    if (network->First() ? EqualsIgnoreCase(network->context->settings.serverHost, name)
                         : SameNetworkName(network->name, name)) {
      return network.get();
    }
  }
  return nullptr;
}

Network* NetworkList::Of(const CoreContext& context) {
  for (const auto& network : networks_) {
    if (network->context == &context) return network.get();
  }
  return nullptr;
}

Network* NetworkList::OfStored(std::string_view storedName) {
  for (const auto& network : networks_) {
    std::string name;
    AppendAsUtf8(name, network->context->log.Network());
    if (!name.empty() && name == storedName) return network.get();
  }
  return nullptr;
}

Network* NetworkList::OfWindow(const ConversationView& window) {
  for (const auto& network : networks_) {
    if (network->context->windows.FindEntryByWindow(&window)) return network.get();
  }
  return nullptr;
}

void NetworkList::Connect(Network& network) {
  if (network.removed) return;
  ClientContext& context = *network.context;
  if (context.settings.serverHost.empty()) {
    ConversationView* server = first_.windows.ServerWindow();
    if (server) ShowLine(server, "[CLIENT] Network " + network.name + " has no host to connect to");
    return;
  }
  ++network.busy;
  if (context.windows.ConversationCount() == 0) {
    OpenConversationWindow(context);
  } else {
    ConnectCommand(context);
  }
  --network.busy;
}

void NetworkList::Remove(Network& network) {
  if (network.First() || network.removed) return;
  ClientContext& context = *network.context;
  network.removed = true;
  if (context.session.connected) {
    SayFarewell(context, kRemoveFarewellBudget);
  } else {
    context.connection.Close();
  }
  context.session.connected = false;
  context.ClosingDown = true;  // the server window too may close now
  CloseEveryWindow(context);
  context.log.EndAll();
  std::erase_if(first_.networkConfigs,
                [&](const NetworkConfig& c) { return SameNetworkName(c.name, network.name); });
}

void NetworkList::Tick() {
  ++tickDepth_;
  // The networks still bursting (lines left from the last tick) share one
  // tick's time for their lines, and all of them together never take much
  // more than it: ten at once must not hold the frame ten times as long.
  // One alone keeps the whole of it. The first to go changes every tick.
  const auto bursting = std::ranges::count_if(
      networks_, [](const auto& n) { return !n->removed && n->context->connection.HasLine(); });
  const std::chrono::microseconds whole(kTickBudget);
  const std::chrono::microseconds share = bursting > 1 ? std::max(kMinimumShare, whole / bursting)
                                                       : whole;
  const Clock::TimePoint deadline = first_.clock.Now() + whole;
  const std::size_t count = networks_.size();
  const std::size_t start = count == 0 ? 0 : nextFirst_++ % count;
  // By index: a network added during a tick (a command, a link) is ticked
  // from the next one on.
  for (std::size_t k = 0; k < count; ++k) {
    Network& network = *networks_[(start + k) % count];
    if (network.removed) continue;
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - first_.clock.Now());
    const std::chrono::microseconds budget = std::min(share, std::max(kMinimumShare, left));
    network.context->routeBudget = count > 1 ? std::optional(budget)
                                             : std::optional<std::chrono::microseconds>();
    ++network.busy;
    ReceiveTick(*network.context);
    --network.busy;
  }
  --tickDepth_;
  if (tickDepth_ > 0) return;
  // A removed network's windows have left its table; the window layer may
  // still hold them for a moment (until its own events are done), so the
  // context goes a few ticks later.
  constexpr int kTicksBeforeErase = 3;
  std::erase_if(networks_, [](const std::unique_ptr<Network>& network) {
    if (!network->removed || network->busy > 0) return false;
    if (network->context->windows.ConversationCount() > 0) return false;
    return ++network->ticksSinceRemoved > kTicksBeforeErase;
  });
}

std::vector<UnsentLine> NetworkList::SayFarewellAll() {
  std::vector<UnsentLine> unsent;
  // The farewells share the time one has: a program with ten networks
  // ends as soon as one with a single network does.
  std::size_t connected = 0;
  for (const auto& network : networks_) connected += network->context->session.connected ? 1 : 0;
  const auto share = std::max(
      kLeastFarewellShare, kFarewellBudget / static_cast<int>(std::max<std::size_t>(connected, 1)));
  for (auto it = networks_.rbegin(); it != networks_.rend(); ++it) {
    if ((*it)->removed) continue;
    std::vector<UnsentLine> lines = SayFarewell(*(*it)->context, share);
    unsent.insert(unsent.end(), lines.begin(), lines.end());
  }
  return unsent;
}

bool NetworkList::HasLine() const {
  return std::ranges::any_of(networks_, [](const std::unique_ptr<Network>& network) {
    return !network->removed && network->context->connection.HasLine();
  });
}

std::string NetworkList::UniqueFolder(std::string_view wanted, const CoreContext& self) const {
  const auto taken = [&](const std::string& folder) {
    return std::ranges::any_of(networks_, [&](const std::unique_ptr<Network>& network) {
      return network->context != &self && !network->removed &&
             SameNetworkName(network->context->log.NetworkFolder(), folder);
    });
  };
  std::string folder(wanted);
  for (std::size_t n = 2; taken(folder) && n < kMaxSuffixTries; ++n) {
    folder = std::string(wanted) + "-" + std::to_string(n);
  }
  return folder;
}

void NetworkList::KeepOpenChannels() {
  for (const auto& network : networks_) {
    if (network->removed) continue;
    CoreContext& context = *network->context;
    if (!context.options.rejoinAtStart) continue;  // nothing kept, nothing rewritten
    std::vector<std::string> lines = OpenChannelLines(context);
    if (network->First()) {
      first_.options.openChannels = std::move(lines);
      continue;
    }
    if (!network->saved) continue;
    for (NetworkConfig& config : first_.networkConfigs) {
      if (!SameNetworkName(config.name, network->name)) continue;
      if (lines.empty()) {
        config.keys.erase("open_channel");
      } else {
        config.keys["open_channel"] = std::move(lines);
      }
    }
  }
}

void NetworkList::RejoinFirst() {
  if (!first_.options.rejoinAtStart) return;
  for (const std::string& line : first_.options.openChannels) {
    const std::string channel = ChannelAndKey(line).first;
    if (std::ranges::find(first_.linkChannels, channel) == first_.linkChannels.end()) {
      first_.linkChannels.push_back(line);
    }
  }
}

void OpenLinkInNetworks(NetworkList& networks, std::string_view text) {
  ClientContext& first = networks.FirstContext();
  const std::optional<IrcLink> link = UsableLink(first.desktop, text);
  if (!link) return;
  // A network on the link's host and port, else the first on its host:
  // networks may share a host, and a link often leaves its port out.
  Network* target = nullptr;
  for (const auto& network : networks.All()) {
    const SessionSettings& server = network->context->settings;
    if (network->removed || HostKey(server.serverHost) != HostKey(link->host)) continue;
    if (ParsePort(server.portText) == link->port) {
      target = network.get();
      break;
    }
    if (!target) target = network.get();
  }
  if (!target) {
    const std::string address =
        (link->host.find(':') != std::string::npos ? "[" + link->host + "]" : link->host) + ":" +
        LinkPortText(*link);
    const std::string result = OpenServerNetwork(first, address);
    ShowLine(first.windows.ServerWindow(), result);
    // The network just opened is the last one.
    if (networks.All().size() > 1 && !networks.All().back()->First()) {
      target = networks.All().back().get();
    }
    if (!target || HostKey(target->context->settings.serverHost) != HostKey(link->host)) return;
  }
  CoreContext& context = *target->context;
  for (const std::string& channel : link->channels) {
    if (std::ranges::find(context.linkChannels, channel) == context.linkChannels.end()) {
      context.linkChannels.push_back(channel);
    }
  }
  if (!context.session.connected) {
    networks.Connect(*target);
    return;
  }
  JoinLinkChannels(context);
  if (ConversationView* server = context.windows.ServerWindow()) {
    if (context.frameActions) context.frameActions->BringForward(*server);
  }
}

std::vector<std::string> OpenChannelLines(const CoreContext& context) {
  std::vector<std::string> lines;
  for (int k = 2; k <= context.windows.ConversationCount(); ++k) {
    const WindowEntry& entry = context.windows.Entry(k);
    if (!entry.window || entry.window->Kind() != WindowKind::Channel) continue;
    std::string line = entry.name;
    if (const auto key = context.channelKeys.KeyOf(entry.name, context.features.caseMapping)) {
      if (!key->empty()) line += " " + *key;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool KeepNetworkSetting(ClientContext& context, std::string_view name) {
  NetworkList* networks = context.networks;
  Network* network = networks ? networks->Of(context) : nullptr;
  const OptionKey* key = FindOptionKey(name);
  if (!network || network->First() || !key) return WriteConfigFile(context);
  // The context's own image of the file takes the value, so that none of its
  // own writing ever puts it at the top level, where the first network's is.
  const std::vector<std::string> values = key->codec.values(*key, context.options);
  if (key->codec.clear) key->codec.clear(context.optionsOnDisk);
  for (const std::string& value : values) key->codec.read(*key, value, context.optionsOnDisk);
  if (!network->saved) return true;
  network->config.keys[std::string(name)] = values;
  ClientContext& first = networks->FirstContext();
  for (NetworkConfig& config : first.networkConfigs) {
    if (SameNetworkName(config.name, network->name)) config.keys[std::string(name)] = values;
  }
  return WriteConfigFile(first);
}

std::string OpenNetwork(ClientContext& context, std::string_view name) {
  NetworkList* list = context.networks;
  const std::string wanted(TrimSpaces(name));
  if (!list) return "[CLIENT] Only one network is open here";
  if (wanted.empty()) return "[CLIENT] Which network? /network NAME";
  Network* network = list->Find(wanted);
  if (!network) {
    for (const NetworkConfig& config : list->FirstContext().networkConfigs) {
      if (SameNetworkName(config.name, wanted)) network = list->Add(config, true, &context);
    }
  }
  if (!network) return "[CLIENT] No network is named " + wanted;
  ClientContext& target = *network->context;
  if (target.settings.serverHost.empty()) {
    return "[CLIENT] Network " + list->ShownName(*network) +
           " has no host to connect to (ZELKO.CFG, or Server → Networks...)";
  }
  if (target.session.connected) {
    if (ConversationView* server = target.windows.ServerWindow()) {
      if (target.frameActions) target.frameActions->BringForward(*server);
    }
    return "[CLIENT] Network " + list->ShownName(*network) + " is connected";
  }
  list->Connect(*network);
  return "[CLIENT] Network " + list->ShownName(*network) + ": connecting to " +
         target.settings.serverHost;
}

std::string OpenServerNetwork(ClientContext& context, std::string_view address) {
  NetworkList* list = context.networks;
  if (!list) return "[CLIENT] Only one network is open here";
  std::string text(TrimSpaces(address));
  if (text.empty() || text.find(' ') != std::string::npos) {
    return "[CLIENT] Which server? /server HOST[:[+]PORT]";
  }
  NetworkConfig config;
  // HOST, HOST:PORT, HOST:+PORT; an IPv6 address in brackets.
  std::string host = text, port = "6667";
  const std::size_t close = text.rfind(']');
  const std::size_t colon = text.rfind(':');
  if (text.front() == '[' && close != std::string::npos) {
    host = text.substr(1, close - 1);
    if (close + 1 < text.size() && text[close + 1] == ':') port = text.substr(close + 2);
  } else if (colon != std::string::npos && text.find(':') == colon) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty() || ReadNetworkLine(config, "host", host) ||
      ReadNetworkLine(config, "port", port)) {
    return "[CLIENT] Not a server: " + text + " (HOST[:[+]PORT], a port from 1 to 65535)";
  }
  std::string name;
  for (char c : host) name += IsNetworkName("a" + std::string(1, c)) ? c : '-';
  if (name.empty() || name.front() == '.') name.insert(0, "net");
  name = name.substr(0, 28);
  config.name = name;
  for (int n = 2; list->Find(config.name) && n < 100; ++n) {
    config.name = name + "-" + std::to_string(n);
  }
  Network* network = list->Add(config, false, &context);
  if (!network) return "[CLIENT] No network opened for " + text;
  list->Connect(*network);
  return "[CLIENT] Network " + network->name + " opened for this run: " + host + ":" + port;
}

}  // namespace zelko
