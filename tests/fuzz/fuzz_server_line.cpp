// Any bytes as received lines, with any ownNick / ServerName / IgnoreText.
//
// Input: three length bytes, then that many bytes of ownNick, ServerName and
// IgnoreText, one byte of sender behaviour, then lines separated by '\n'. Of
// each line the first 255 bytes are chunk 1 and the rest fills chunks 2..10.
// All lines go through one interpreter state.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/interpreter.h"
#include "protocol/line_table.h"
#include "protocol/parsed_line.h"
#include "protocol/protocol_line.h"
#include "protocol/text.h"
#include "tests/fuzz/require.h"

namespace {

using namespace zelko;

// Checks every line it is given; refuses some when the input says so.
class CheckingSender final : public LineSender {
 public:
  explicit CheckingSender(std::uint8_t refuse) : refuse_(refuse) {}
  bool SendLine(std::string_view text, SendKind) override {
    Require(text.size() <= 512);
    const std::string wire = ProtocolLine(text);  // the interpreter's replies keep 255
    Require(wire.size() <= kMaxText);
    const std::string_view body =
        std::string_view(wire).substr(0, wire.size() - kLineTerminator.size());
    Require(std::string_view(wire).substr(body.size()) == kLineTerminator);
    Require(body.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos);
    return (refuse_ >> (count_++ % 8) & 1) == 0;
  }

 private:
  std::uint8_t refuse_;
  unsigned count_ = 0;
};

std::string_view Take(std::string_view& data, std::size_t n) {
  n = n < data.size() ? n : data.size();
  const std::string_view taken = data.substr(0, n);
  data.remove_prefix(n);
  return taken;
}

std::uint8_t TakeByte(std::string_view& data) {
  const std::string_view b = Take(data, 1);
  return b.empty() ? 0 : static_cast<std::uint8_t>(b[0]);
}

ReceiveBuffer Chunks(std::string_view line) {
  ReceiveBuffer buffer;
  for (int n = 1; n <= kChunkCount && !line.empty(); ++n) {
    buffer.Chunk(n) = std::string(Take(line, kMaxText));
  }
  return buffer;
}

// Texts people write are shown whole: a display holds at most the line's
// parts and a fixed frame around them (and the padding of ten word fields).
// A line no server sends can show a part twice (as the addressee that the
// standard parse finds and in the text the fixed split finds).
void CheckResult(const ServerLineResult& r, const InterpreterState& state,
                 const std::string& ownNick, std::size_t lineSize) {
  const std::size_t most = std::max(kMaxText, 2 * lineSize + 64);
  for (const std::string& d : r.display) Require(d.size() <= most);
  Require(r.target.size() <= kMaxText);
  Require(r.secondText.size() <= std::max(kMaxText, lineSize));
  Require(state.ServerName.size() <= kMaxStateText);
  Require(state.IgnoreText.size() <= kMaxStateText);
  Require(state.LastInviteChannel.size() <= kMaxStateText);
  Require(ownNick.size() <= kMaxSetting);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  const std::size_t nickLength = TakeByte(data) % (kMaxSetting + 1);
  const std::size_t serverLength = TakeByte(data) % (kMaxStateText + 1);
  const std::size_t ignoreLength = TakeByte(data) % (kMaxStateText + 1);
  InterpreterState state;
  std::string ownNick(Take(data, nickLength));
  state.ServerName = std::string(Take(data, serverLength));
  state.IgnoreText = std::string(Take(data, ignoreLength));
  const std::string realName = "Fuzz";
  CheckingSender sender(TakeByte(data));
  InterpreterEnv env{state, ownNick, realName, sender, [] { return LocalTime{23, 59}; }};

  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    const std::string_view line = Take(data, end == std::string_view::npos ? data.size() : end);
    Take(data, 1);
    const ReceiveBuffer input = Chunks(line);
    if (input.Chunk(1).empty()) continue;  // the receive loop never passes one
    // The route is one the line's row names (a line without a row has none).
    const std::string whole = input.Line();
    const ParsedLine parsed = ParseLine(whole, ownNick);
    const LineRow* row = InterpretedRow(parsed.command, parsed.irc);
    const ServerLineResult result = InterpretServerLine(input, env);
    Require(row ? row->routes.Has(result.code) : result.code == RouteServer);
    CheckResult(result, state, ownNick, line.size());
  }
  return 0;
}
