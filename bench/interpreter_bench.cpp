// Lines interpreted per second over a realistic mix of received lines:
// mostly channel messages, then membership changes, numerics and CTCP.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "protocol/interpreter.h"

namespace zelko {
namespace {

std::vector<ReceiveBuffer> Mix() {
  const std::string a(1, '\x01');
  std::vector<std::string> lines;
  for (int i = 0; i < 70; ++i) {
    lines.push_back(":user" + std::to_string(i % 23) + "!~u" + std::to_string(i) + "@host-" +
                    std::to_string(i) + ".example.net PRIVMSG #chat" + std::to_string(i % 3) +
                    " :this is message number " + std::to_string(i) +
                    " with a few more words in it");
  }
  for (int i = 0; i < 4; ++i) {
    lines.push_back(":friend!f@h PRIVMSG me :a private word " + std::to_string(i));
  }
  const std::vector<std::string> others = {
      ":joiner!j@joiner.example.net JOIN :#chat0",
      ":leaver!l@leaver.example.net PART #chat1 :see you",
      ":quitter!q@quitter.example.net QUIT :Quit: leaving",
      ":quitter2!q@quitter.example.net QUIT :*.net *.split",
      ":op!o@op.example.net MODE #chat2 +o user3",
      ":nick1!n@h NICK :nick2",
      ":op!o@op.example.net KICK #chat0 spammer :flooding",
      ":op!o@op.example.net TOPIC #chat1 :today's topic",
      ":srv 372 me :- Welcome to the message of the day",
      ":srv 353 me = #chat0 :@op +voice user1 user2 user3 user4 user5",
      ":srv 366 me #chat0 :End of NAMES list",
      ":srv 311 me ann ann host.example.net * :Ann Example",
      ":srv 312 me ann srv :Server info",
      ":srv 318 me ann :End of WHOIS list",
      ":srv 322 me #chat5 12 :a channel",
      ":srv 332 me #chat0 :the topic",
      "PING :srv",
      ":friend!f@h PRIVMSG me :" + a + "VERSION" + a,
      ":user1!u@h PRIVMSG #chat0 :" + a + "ACTION waves to everybody" + a,
      ":friend!f@h NOTICE me :" + a + "PING 12345" + a,
      ":srv NOTICE me :*** Notice -- something happened",
      ":friend!f@h NOTICE me :just a notice",
  };
  lines.insert(lines.end(), others.begin(), others.end());
  // Spread the rarer lines among the messages.
  std::vector<ReceiveBuffer> buffers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    buffers.push_back(ReceiveBuffer::FromLine(lines[(i * 37) % lines.size()]));
  }
  return buffers;
}

// A sender that takes every line and keeps nothing.
class NullSender final : public LineSender {
 public:
  bool SendLine(std::string_view text, SendKind) override {
    benchmark::DoNotOptimize(text.data());
    return true;
  }
};

void BM_InterpretServerLine(benchmark::State& run) {
  const std::vector<ReceiveBuffer> mix = Mix();
  InterpreterState state;
  state.ServerName = "srv";
  std::string ownNick = "me";
  const std::string realName = "Real Me";
  NullSender sender;
  InterpreterEnv env{state, ownNick, realName, sender, [] { return LocalTime{12, 0}; }};
  std::size_t i = 0;
  for (auto _ : run) {
    ServerLineResult result = InterpretServerLine(mix[i], env);
    benchmark::DoNotOptimize(result);
    if (++i == mix.size()) {
      i = 0;
      ownNick = "me";  // the mix renames nobody for good
    }
  }
  run.SetItemsProcessed(run.iterations());
}
BENCHMARK(BM_InterpretServerLine);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
