// A burst drained through the real receive loop: a loopback server thread
// welcomes bob into #bench, makes sure the client reads, then writes the
// burst and "PING :x"; the time is from the burst's first byte to the PONG.
// The client ticks as the frame's timer does, every 10 ms, with the
// recording window layer (events off) in place of the windows.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "bench/loopback_server.h"
#include "commands/client_context.h"
#include "core/receive_loop.h"
#include "core/session.h"
#include "core/windows.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "tests/support/recording_desktop.h"

namespace zelko::bench {

inline constexpr auto kTimerPeriod = std::chrono::milliseconds(10);

class BurstServer {
 public:
  BurstServer(const std::string& burst, PeerMaker makePeer)
      : server_([this, &burst](Peer& peer) { Serve(peer, burst); }, std::move(makePeer)) {}
  std::uint16_t Port() const { return server_.Port(); }
  bool Done() const { return server_.Done(); }
  double Seconds() const { return seconds_; }

 private:
  void Serve(Peer& peer, const std::string& burst) {
    if (!peer.WaitFor("USER ")) return;
    peer.Send(":bench.server 001 bob :Welcome\r\n:bob!bob@host JOIN :#bench\r\nPING :ready\r\n");
    if (!peer.WaitFor("ready")) return;
    const auto start = std::chrono::steady_clock::now();
    peer.Send(burst);
    peer.Send("PING :x\r\n");
    if (peer.WaitFor("PONG :x")) {
      seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }

  double seconds_ = 0;
  LoopbackServer server_;  // last: its thread may use the members above
};

// Seconds the client took for `burst` from a server whose connections
// `makePeer` serves; `tls` puts the '+' before the port. 0: it never ended.
// `prepare` sets the client up further before it connects.
inline double DrainOnce(const std::string& burst, PeerMaker makePeer, bool tls,
                        const std::function<void(ClientContext&)>& prepare = {}) {
  BurstServer server(burst, std::move(makePeer));
  RecordingDesktop desktop;
  desktop.recordEvents = false;
  TcpConnector connector;
  SystemClock clock;
  ClientContext context(desktop, connector, clock);
  desktop.Attach(context);
  const std::string port = std::to_string(server.Port());
  context.settings = {"127.0.0.1", tls ? "+" + port : port, "bob", "bob", "Bench"};
  context.dataDirectory = "/nonexistent";  // no start-up script
  if (prepare) prepare(context);
  OpenConversationWindow(context);
  auto next = std::chrono::steady_clock::now();
  while (!server.Done()) {
    ReceiveTick(context);
    next += kTimerPeriod;
    std::this_thread::sleep_until(next);
  }
  SayFarewell(context, std::chrono::milliseconds(100));
  return server.Seconds();
}

}  // namespace zelko::bench
