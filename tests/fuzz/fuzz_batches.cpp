// The batch and history readers, alone and through the receive loop of a
// client that has every message capability: BATCH lines, tagged lines of
// open and unknown batches, history batches, TARGETS lines, echoes and
// refusals, typing notices and notify replies, with typed lines and ticks
// between.
//
// Input: steps separated by LF. A step is a server line, unless it starts
// with one of:
//   \x01 N TEXT   the user types TEXT in live window N (mod the count)
//   \x03          a tick of 3 s
// Every line is read by the readers too. The readers' results keep their
// bounds; after every step the held batches, pending messages and typists
// stay within theirs, and no call reaches a destroyed window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/messages/history.h"
#include "protocol/batch.h"
#include "protocol/chathistory.h"
#include "protocol/line_tags.h"
#include "protocol/message_tags.h"
#include "tests/fuzz/require.h"
#include "tests/support/recording_client.h"

namespace {

using namespace zelko;

bool IsWord(std::string_view id) {
  if (id.size() > kMaxTagId) return false;
  for (const char c : id) {
    if (static_cast<unsigned char>(c) <= ' ') return false;
  }
  return true;
}

void ReadAlone(std::string_view received) {
  const TaggedLine tagged = SplitTags(received);
  const LineTags tags = ReadLineTags(tagged.tags);
  Require(IsWord(tags.msgid) && IsWord(tags.batch) && IsWord(tags.label));
  if (tags.time) Require(ParseServerTime(FormatServerTime(*tags.time)) == tags.time);
  const std::string line(tagged.line);
  const IrcLine parsed = ParseIrcLine(line);
  if (const std::optional<BatchLine> batch = ReadBatchLine(parsed)) {
    Require(!batch->reference.empty() && batch->reference.size() <= kMaxTagId);
    Require(!batch->opens || !batch->type.empty());
  }
  if (const std::optional<std::string> target = ReadHistoryTarget(parsed)) {
    Require(!target->empty() && target->find(',') == std::string::npos);
    // What goes back to the server is one line.
    const std::string request = HistoryRequest(*target, {tags.msgid, tags.time});
    Require(request.find_first_of("\r\n") == std::string::npos);
  }
}

void Check(RecordingClient& client) {
  const MessagesState& state = client.context.messages;
  Require(state.batches.size() <= MessagesState::kMaxBatches);
  for (const OpenBatch& batch : state.batches) {
    Require(batch.lines.size() <= MessagesState::kMaxBatchLines);
  }
  Require(state.pending.size() <= MessagesState::kMaxPending);
  Require(state.typing.size() <= 64);
  Require(client.context.windows.ConversationCount() == client.desktop.LiveWindowCount());
  for (const std::string& event : client.desktop.Events()) Require(!event.starts_with("stray "));
  client.desktop.ClearEvents();
  client.ClearSent();
}

void Step(RecordingClient& client, std::string_view step) {
  if (step.empty()) return;
  ReadAlone(step);
  if (step.front() == '\x03') {
    client.clock.Advance(std::chrono::seconds(3));
    client.Tick();
    return;
  }
  if (step.front() == '\x01') {
    const WindowTable& table = client.context.windows;
    const std::uint8_t n = step.size() > 1 ? static_cast<std::uint8_t>(step[1]) : 0;
    ConversationView* window = table.Entry(1 + n % table.ConversationCount()).window;
    if (window) client.Type(*window, step.substr(std::min<std::size_t>(2, step.size())));
    return;
  }
  if (client.connector.ServerSends(step)) client.TickUntilHandled();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  RecordingClient client;
  client.Start();
  client.Tick();
  const std::string caps =
      "batch draft/chathistory echo-message labeled-response message-tags server-time";
  client.Receive(":irc.test CAP * LS :" + caps);
  client.Receive(":irc.test CAP me ACK :" + caps);
  client.Receive(":irc.test 001 me :Welcome to the Internet Relay Network me");
  client.Receive(":me!me@h JOIN #a");
  client.Receive(":bob!b@h PRIVMSG me :hi");
  Check(client);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    Step(client, rest.substr(0, end));
    Check(client);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return 0;
}
