// A LineSender that records every line it is given, for tests.
#pragma once

#include <string>
#include <vector>

#include "protocol/line_sender.h"
#include "protocol/protocol_line.h"

namespace zelko {

class RecordingSender final : public LineSender {
 public:
  struct Sent {
    std::string text;  // as given, without terminator
    SendKind kind;
  };
  bool SendLine(std::string_view text, SendKind kind) override {
    sent.push_back({std::string(text), kind});
    return accept;
  }
  // The texts as given, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Sent& s : sent) texts.push_back(s.text);
    return texts;
  }
  // The lines as they would go on the wire (cleaned, with terminator).
  std::vector<std::string> Wire() const {
    std::vector<std::string> lines;
    for (const Sent& s : sent) lines.push_back(ProtocolLine(s.text, MaxLineFor(s.kind)));
    return lines;
  }
  void Clear() { sent.clear(); }

  std::vector<Sent> sent;
  bool accept = true;
};

}  // namespace zelko
