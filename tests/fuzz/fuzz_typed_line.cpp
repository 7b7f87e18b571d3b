// Any typed line, with any alias list, nickname and interpreter state:
// ExecuteCommandTexts never crashes, sends one line per call, or a message
// as several lines with an echo each, and every line it sends is one
// protocol line on the wire within its kind's limit.
//
// Input: one flag byte (bits 0-2 the number of aliases, bit 3 connected,
// bit 4 an invitation is known, bit 5 the rest is several lines split at LF),
// then each alias as a length byte and name, a length byte and body, then a
// length byte and the nickname; the rest is the typed line(s).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commands/execute_command.h"
#include "protocol/line_sender.h"
#include "protocol/protocol_line.h"
#include "protocol/text.h"
#include "tests/fuzz/require.h"
#include "tests/unit/commands/command_fixture.h"

namespace zelko {
namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  std::string Text() {
    const std::string_view taken = rest_.substr(0, Byte());
    rest_.remove_prefix(taken.size());
    return std::string(taken);
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

class CheckingSender final : public LineSender {
 public:
  bool SendLine(std::string_view text, SendKind kind) override {
    const std::string wire = ProtocolLine(text, MaxLineFor(kind));
    Require(wire.size() <= MaxLineFor(kind) && wire.size() >= 2);
    Require(wire.compare(wire.size() - 2, 2, "\r\n") == 0);
    Require(wire.find_first_of(std::string_view("\r\n\0", 3)) == wire.size() - 2);
    ++sent;
    return true;
  }
  int sent = 0;
};

void Execute(CommandFixture& f, CheckingSender& sender, std::string_view line) {
  sender.sent = 0;
  const std::vector<std::string> texts = ExecuteCommandTexts(f.context, line);
  Require(!texts.empty());
  // Texts show what was typed (an alias body at most 255 bytes more) or a
  // piece of a message, within a fixed frame.
  for (const std::string& text : texts) Require(text.size() <= line.size() + 512);
  Require(sender.sent <= 1 || static_cast<std::size_t>(sender.sent) == texts.size());
  Require(f.context.interpreter.IgnoreText.size() <= 100);
}

}  // namespace
}  // namespace zelko

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelko;
  Reader in(data, size);
  CommandFixture f;
  CheckingSender sender;
  f.context.sender = &sender;
  f.context.dataDirectory = "/nonexistent/zelko-fuzz";  // SAVE and LOAD find no directory

  const std::uint8_t flags = in.Byte();
  for (int n = flags & 7; n > 0; --n) {
    std::string name = in.Text();
    f.context.aliases.DefineAlias(name, in.Text());
  }
  f.context.session.connected = (flags & 8) != 0;
  if (flags & 16) f.context.interpreter.LastInviteChannel = "#invited";
  f.context.settings.ownNick = Cut(in.Text(), kMaxSetting);

  std::string_view rest = in.Rest();
  if ((flags & 32) == 0) {
    Execute(f, sender, rest);
    return 0;
  }
  for (int lines = 0; lines < 16 && !rest.empty(); ++lines) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    Execute(f, sender, rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return 0;
}
