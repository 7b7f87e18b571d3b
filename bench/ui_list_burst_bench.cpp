// The whole program on the offscreen platform filling its name lists: a
// loopback server welcomes the client, confirms its JOIN of #bench (the
// channel window opens) and then writes either a NAMES reply of 100,000
// names (353 lines of 30 names, then 366) or a channel listing of 100,000
// channels (322 lines, then 323). The figure is from the burst's first byte
// until the window's list holds every item, sorted, with the real frame,
// windows, receive loop and 10 ms timer, and the event loop painting as it
// goes. The listing is also measured into the channel list window (opened
// by the List command, sorted by members), with the longest time the event
// loop was held (`longest_tick_ms`: the longest gap between two turns of a
// 1 ms poll), which is how long the frame could not answer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

#include "bench/ui_bench_support.h"
#include "core/windows.h"
#include "ui/frame/irc_frame.h"
#include "ui/windows/channel_list_model.h"
#include "ui/windows/channel_list_window.h"
#include "ui/windows/irc_window.h"
#include "ui/windows/name_list.h"

namespace zelko {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kItems = 100'000;
constexpr int kNamesPerLine = 30;

std::string NamesBurst() {
  std::string burst;
  for (int first = 0; first < kItems; first += kNamesPerLine) {
    burst += ":bench.server 353 bob = #bench :";
    for (int k = first; k < first + kNamesPerLine && k < kItems; ++k) {
      // Every tenth an operator, every tenth a voice, as a large channel has.
      burst += (k % 10 == 1   ? "@"
                : k % 10 == 2 ? "+"
                              : "") +
               std::string("member") + std::to_string(k) + " ";
    }
    burst += "\r\n";
  }
  return burst + ":bench.server 366 bob #bench :End of /NAMES list.\r\n";
}

std::string ListBurst() {
  std::string burst = ":bench.server 321 bob Channel :Users  Name\r\n";
  for (int k = 0; k < kItems; ++k) {
    burst += ":bench.server 322 bob #channel" + std::to_string(k) + " " +
             std::to_string(k % 500 + 1) + " :[+nt] the topic of channel " + std::to_string(k) +
             "\r\n";
  }
  return burst + ":bench.server 323 bob :End of /LIST\r\n";
}

// The window whose list fills: the channel window for NAMES, the server
// window for a listing.
TIrcWindow* ListWindow(const bench::Program& program, bool listing) {
  const std::optional<int> k = program.context->windows.FindEntryByName(listing ? "" : "#bench", 1);
  return k ? dynamic_cast<TIrcWindow*>(program.context->windows.Entry(*k).window) : nullptr;
}

void RunBurst(benchmark::State& state, const std::string& burst, bool listing,
              const std::string& lastItem) {
  for (auto _ : state) {
    std::atomic<bool> sent = false;
    SteadyClock::time_point start;
    bench::LoopbackServer server([&](bench::Peer& peer) {
      if (!peer.WaitFor("USER ")) return;
      peer.Send(bench::Welcome({"#bench"}) + "PING :ready\r\n");
      if (!peer.WaitFor("PONG :ready")) return;  // the channel window is open
      start = SteadyClock::now();
      sent = true;
      peer.Send(burst);
      peer.WaitFor("QUIT ");  // open until the client has been looked at
    });
    bench::Program program(server.Port());
    if (!program.frame->SetUp()) {
      state.SkipWithError("the frame did not start");
      break;
    }
    // Full once the model shows every item: merged and sorted, not only read.
    const auto full = [&] {
      if (!sent) return false;
      TIrcWindow* window = ListWindow(program, listing);
      return window && window->NameList()->model()->rowCount() >= kItems;
    };
    // Minutes: a list that does quadratic work takes over a minute to fill.
    if (!bench::Program::RunUntil([&] { return full() || server.Done(); },
                                  std::chrono::minutes(5)) ||
        !full()) {
      state.SkipWithError("the list did not fill");
      break;
    }
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    TIrcWindow* window = ListWindow(program, listing);
    bool found = false;
    for (int p = window->NameCount() - 1; p >= 0 && !found; --p) {
      const std::string item = window->NameAt(p);  // its first word is the nick or channel
      found = item.substr(0, item.find(' ')) == lastItem;
    }
    if (window->NameCount() != kItems || !found) {
      state.SkipWithError("the list does not hold the burst's items");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["items_per_second"] =
      benchmark::Counter(static_cast<double>(kItems) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// The channel list window of the frame; nullptr when not open.
TChannelListWindow* ChannelListWindowOf(const bench::Program& program) {
  return dynamic_cast<TChannelListWindow*>(program.frame->ChannelListWindow(false));
}

void BM_ChannelListingIntoListWindow(benchmark::State& state) {
  static const std::string burst = ListBurst();
  double longestTick = 0;
  for (auto _ : state) {
    std::atomic<bool> asked = false;
    std::atomic<bool> sent = false;
    SteadyClock::time_point start;
    bench::LoopbackServer server([&](bench::Peer& peer) {
      if (!peer.WaitFor("USER ")) return;
      peer.Send(bench::Welcome({"#bench"}) + "PING :ready\r\n");
      if (!peer.WaitFor("LIST")) return;  // the window is open
      start = SteadyClock::now();
      sent = true;
      peer.Send(burst);
      peer.WaitFor("QUIT ");
    });
    bench::Program program(server.Port());
    if (!program.frame->SetUp()) {
      state.SkipWithError("the frame did not start");
      break;
    }
    SteadyClock::time_point lastTurn = SteadyClock::now();
    double longest = 0;
    const auto full = [&] {
      const SteadyClock::time_point now = SteadyClock::now();
      if (sent) longest = std::max(longest, std::chrono::duration<double>(now - lastTurn).count());
      lastTurn = now;
      if (!asked && program.context->session.connected && program.context->interpreter.Welcomed) {
        asked = true;
        program.frame->DispatchCommand(
            CommandId::ListChannels,
            dynamic_cast<TIrcWindow*>(program.context->windows.ServerWindow()));
      }
      TChannelListWindow* window = ChannelListWindowOf(program);
      return sent && window && !window->Listing() && window->Model().rowCount() >= kItems;
    };
    if (!bench::Program::RunUntil([&] { return full() || server.Done(); },
                                  std::chrono::minutes(5)) ||
        !full()) {
      state.SkipWithError("the channel list window did not fill");
      break;
    }
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    const ChannelListModel& model = ChannelListWindowOf(program)->Model();
    // Sorted by members, most first: the burst gives 500 to every 500th channel.
    if (model.data(model.index(0, ChannelListModel::MembersColumn), Qt::DisplayRole).toInt() !=
        500) {
      state.SkipWithError("the window is not sorted by members");
      break;
    }
    longestTick = std::max(longestTick, longest);
    state.SetIterationTime(seconds);
  }
  state.counters["items_per_second"] =
      benchmark::Counter(static_cast<double>(kItems) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["longest_tick_ms"] = longestTick * 1000;
}

void BM_NamesReplyIntoChannelList(benchmark::State& state) {
  static const std::string burst = NamesBurst();
  RunBurst(state, burst, false, "member" + std::to_string(kItems - 1));
}

void BM_ChannelListingIntoServerList(benchmark::State& state) {
  static const std::string burst = ListBurst();
  RunBurst(state, burst, true, "#channel" + std::to_string(kItems - 1));
}

BENCHMARK(BM_NamesReplyIntoChannelList)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ChannelListingIntoServerList)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ChannelListingIntoListWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) { return zelko::bench::RunDesktopBenchmarks(argc, argv); }
