// The networks of a run: the first (ZELKO.INI, AUTOEXEC.IRC and the
// top-level keys of ZELKO.CFG) and those of ZELKO.CFG's sections or opened
// for this run (`/server`, a link), each a whole client context of its own
// with its connection, state, windows and logs. What is one for all stays
// with the first: the aliases, the top-level settings and the file itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/client_context.h"
#include "core/settings/network_config.h"

namespace zelko {

struct Network {
  // The section's name; for the first network empty (it is named by its host).
  std::string name;
  ClientContext* context = nullptr;
  NetworkConfig config;       // its settings as last given (a further network's)
  bool saved = false;         // has a section in ZELKO.CFG
  bool removed = false;       // leaves the list at the next tick that is not inside its work
  int busy = 0;               // calls into its context under way
  int ticksSinceRemoved = 0;  // the window layer lets its windows go meanwhile
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<ClientContext> ownContext;

  bool First() const { return !ownContext; }
};

// What a further network's context is shown in: the frame makes a desktop
// that opens the network's windows (tests a recording one) and binds it once
// the context exists.
struct NetworkDesktops {
  std::function<std::unique_ptr<Desktop>()> make;
  std::function<void(Network&)> bind;
};

class NetworkList {
 public:
  explicit NetworkList(ClientContext& first);
  // The further networks end (their logs too); the first is left alone.
  ~NetworkList();
  NetworkList(const NetworkList&) = delete;
  NetworkList& operator=(const NetworkList&) = delete;

  void SetDesktops(NetworkDesktops desktops) { desktops_ = std::move(desktops); }

  ClientContext& FirstContext() { return first_; }
  const std::vector<std::unique_ptr<Network>>& All() const { return networks_; }
  // The name shown for a network: the first's is its host.
  std::string ShownName(const Network& network) const;

  // Every section of ZELKO.CFG (read into the first's context) as a network,
  // and those marked autoconnect connected. A section with no host is
  // listed, not connected.
  void AddConfigured();
  // A network from its settings; saved: its section is in ZELKO.CFG. A
  // "[CLIENT]" line in the server window of `reporter` and nothing when
  // the name is bad or taken.
  Network* Add(const NetworkConfig& config, bool saved, ClientContext* reporter = nullptr);
  Network* Find(std::string_view name);
  Network* Of(const CoreContext& context);
  Network* OfWindow(const ConversationView& window);
  // The network whose lines the history keeps under `storedName` (its
  // logs' network, in UTF-8); nullptr when none of this run's is.
  Network* OfStored(std::string_view storedName);

  // The network's settings changed (the Networks dialog): used from its
  // next connection on.
  void Reconfigure(Network& network, const NetworkConfig& config);
  // Its server window opened (which connects), or its Connect command.
  void Connect(Network& network);
  // Its QUIT, its windows closed, and its section gone from ZELKO.CFG;
  // the first network is never removed.
  void Remove(Network& network);
  // A tick of every network, in order; the networks removed leave here.
  void Tick();
  // The program's end: every connected network's farewell, the first's
  // last; what could not be sent, of all.
  std::vector<UnsentLine> SayFarewellAll();
  // Whether lines wait in any network.
  bool HasLine() const;

  // The folder of a network's logs: `wanted`, with "-2", "-3" ... when
  // another network's logs use it.
  std::string UniqueFolder(std::string_view wanted, const CoreContext& self) const;

  // The channels open in each network, kept as its open_channel lines (the
  // first's top-level ones) for the next start when rejoin_at_start holds.
  void KeepOpenChannels();
  // The first network's kept channels: joined after its welcome.
  void RejoinFirst();

 private:
  void SettleContext(Network& network, const NetworkConfig& config);

  ClientContext& first_;
  NetworkDesktops desktops_;
  std::vector<std::unique_ptr<Network>> networks_;
  int tickDepth_ = 0;
  std::size_t nextFirst_ = 0;  // the network whose tick comes first next
};

// `/network NAME`: a configured network connected, or its server window
// brought forward when it is connected. A "[CLIENT]" line for the result.
std::string OpenNetwork(ClientContext& context, std::string_view name);
// `/server HOST[:[+]PORT]`: a new network for this run only, connected.
std::string OpenServerNetwork(ClientContext& context, std::string_view address);
// An irc:// link while the program runs: a network whose server the link
// names (host, ignoring case and a final dot) gets its channels, joined at
// once when it is connected and welcomed, else after the welcome of the
// connection it makes; any other link opens a new network beside the
// others. No connection is dropped.
void OpenLinkInNetworks(NetworkList& networks, std::string_view text);
// A setting a command changed in `context` (the notify list), kept in
// ZELKO.CFG where that network's settings live: the first network's at the
// top level, a further one's in its own section, one opened for this run
// nowhere. True when there was nothing to write or it was written.
bool KeepNetworkSetting(ClientContext& context, std::string_view key);
// The channel lines (`#chan` or `#chan key`) of a network's open channels.
std::vector<std::string> OpenChannelLines(const CoreContext& context);

}  // namespace zelko
