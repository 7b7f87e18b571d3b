// zelko-replay: runs the client's core and commands behind the recording
// window layer, with a scripted server instead of a socket. It starts in the
// current directory as the program does ("ZELKO.INI" if present, otherwise
// nick/user "me", real name "Me", host "irc.test", port "6667"; the start-up
// script "AUTOEXEC.IRC" after the server's welcome), is connected from the
// start, reads a script on standard input and prints one event per line.
//
// Script lines (texts with the escapes \r \n \t \\ \xHH):
//   < TEXT           the server sends TEXT and CR LF; ticks until it is handled
//   <raw TEXT        the server sends exactly these bytes; one tick
//   > WINDOW TEXT    the user types TEXT and presses Enter in WINDOW
//                    (`*` the server window, else the window's entry name)
//   close WINDOW     the user closes the window
//   ! WINDOW COMMAND [ANSWER]
//                    the user chooses COMMAND (a menu item, a toolbar
//                    button or an accelerator; its name in the command
//                    registry, ASCII case ignored, or its number as a
//                    session recording writes it) with WINDOW active; a prompt
//                    it opens is answered with ANSWER and OK, or cancelled
//                    without one; a frame dialog is cancelled; Exit ends the run
//   tick [N]         one timer tick, or N
//   eof              the server closes the connection; one tick
//   refuse           the next connection attempt is refused
//   @settings host=H port=P nick=N login=L realname=R
//                    before any other script line: the settings to start
//                    with, in place of ZELKO.INI (a recording begins so)
//   @connected       before any other script line: the start was the usual
//                    connected one (ConnectedStartEvents); its events are
//                    checked and not printed
//   # ...            a comment; blank lines are skipped too, and so are the
//                    expected-output ("= ...") and other set-up ("@...")
//                    lines of a golden test file, so that such a file is
//                    itself a script
//
// Output: `send LINE` for each line the client sends (with its terminator),
// then the recording window layer's events (tests/support/recording_desktop.h).
// With --transcript each script line is printed before its events and each
// event is prefixed "= ", which is the form of the golden test files.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "commands/menu_commands.h"
#include "commands/typed_line.h"
#include "core/command_id.h"
#include "core/records/session_recorder.h"
#include "core/settings/config_file.h"
#include "core/settings/settings_file.h"
#include "protocol/text.h"
#include "protocol/utf8.h"
#include "tests/support/recording_client.h"
#include "tools/replay/connected_start.h"

namespace zelko {
namespace {

bool IsSkipped(std::string_view line) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
  return line[0] == '#' || line[0] == '@' || line == "=" || line.starts_with("= ");
}

class Replay {
 public:
  explicit Replay(bool transcript) : transcript_(transcript) {}

  void Run(std::istream& in);
  int ExitCode() const {
    if (client_.desktop.exitCode) return *client_.desktop.exitCode;
    return errors_ ? 2 : 0;
  }

 private:
  void Execute(std::string_view line);
  void Type(std::string_view rest);
  void CloseWindow(std::string_view rest);
  void ChooseFile(std::string_view rest);
  void CancelTransfer(std::string_view rest);
  void ChooseCommand(std::string_view rest);
  std::optional<std::pair<CommandId, std::size_t>> ReadCommand(std::string_view text);
  void ServerSends(std::string_view rest, bool raw);
  ConversationView* FindWindow(std::string_view word);
  std::optional<std::string> Unescape(std::string_view text);
  void Error(std::string_view message);
  void CheckConnectedStart();
  void TakeSettings(std::string_view line);
  void Tick(std::string_view count);
  // The program's start, at the first line that needs it.
  void Start();
  void PrintEvents();

  RecordingClient client_;
  bool transcript_;
  std::size_t printed_ = 0;
  int lineNumber_ = 0;
  int errors_ = 0;
  bool ended_ = false;
  bool scriptStarted_ = false;
  bool started_ = false;
  std::optional<SessionSettings> settings_;  // from @settings
};

constexpr std::int64_t kMostTicks = 100'000'000;  // about 11 days

void Replay::Start() {
  if (started_) return;
  started_ = true;
  if (settings_) {
    client_.context.settings = *settings_;
  } else if (!ReadSettingsFile(client_.context)) {
    client_.UseDefaultSettings();
  }
  ReadConfigFile(client_.context);
  client_.Start();
  client_.Tick();  // the frame's timer has started
  // The start's events wait for the first script line: "@connected" may
  // stand for them.
}

void Replay::Run(std::istream& in) {
  std::string line;
  while (!ended_ && std::getline(in, line)) {
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "@connected") {
      Start();
      CheckConnectedStart();
      continue;
    }
    if (line.starts_with(kSettingsDirective)) {
      TakeSettings(line);
      continue;
    }
    if (IsSkipped(line)) continue;
    if (line != "refuse") Start();  // a refusal may come before the first attempt
    PrintEvents();
    if (ended_) break;
    scriptStarted_ = true;
    if (transcript_) std::cout << line << '\n';
    Execute(line);
    PrintEvents();
  }
  Start();
  PrintEvents();
}

void Replay::TakeSettings(std::string_view line) {
  if (started_) {
    Error("@settings after the start");
    return;
  }
  settings_ = ReadSettingsLine(line);
  if (!settings_) Error("malformed @settings");
}

void Replay::Tick(std::string_view count) {
  std::int64_t ticks = 1;
  if (!count.empty()) {
    ticks = 0;
    for (char c : count) {
      if (c < '0' || c > '9' || ticks > kMostTicks) {
        Error("malformed tick count");
        return;
      }
      ticks = ticks * 10 + (c - '0');
    }
    if (ticks > kMostTicks) {
      Error("malformed tick count");
      return;
    }
  }
  for (std::int64_t i = 0; i < ticks && !client_.desktop.exitCode; ++i) client_.Tick();
}

void Replay::CheckConnectedStart() {
  if (scriptStarted_ || printed_ != 0) {
    Error("@connected after the script has begun");
    return;
  }
  if (client_.desktop.Events() != ConnectedStartEvents(client_.context.settings)) {
    Error("the start differs from @connected");
    return;  // the events are printed: the difference shows
  }
  printed_ = client_.desktop.Events().size();
}

void Replay::Execute(std::string_view line) {
  if (line.starts_with("<raw ") || line == "<raw") {
    ServerSends(line.substr(std::min<std::size_t>(line.size(), 5)), true);
  } else if (line.starts_with("< ")) {
    ServerSends(line.substr(2), false);
  } else if (line.starts_with("> ")) {
    Type(line.substr(2));
  } else if (line.starts_with("close ")) {
    CloseWindow(line.substr(6));
  } else if (line.starts_with("! ")) {
    ChooseCommand(line.substr(2));
  } else if (line == "tick" || line.starts_with("tick ")) {
    Tick(line.size() > 5 ? line.substr(5) : std::string_view());
  } else if (line == "answer accept" || line == "answer decline") {
    client_.desktop.askAnswers.push_back(line == "answer accept");
  } else if (line == "file" || line.starts_with("file ")) {
    ChooseFile(line.size() > 5 ? line.substr(5) : std::string_view());
  } else if (line.starts_with("cancel ")) {
    CancelTransfer(line.substr(7));
  } else if (line == "refuse") {
    client_.connector.Failures().push_back({ConnectError::CannotConnect, "connection refused"});
  } else if (line == "eof") {
    client_.connector.ServerCloses();
    client_.Tick();
  } else {
    Error("unknown script line");
  }
}

// As the input line does: at most kMaxTypedCharacters characters, and Enter
// on an empty line does nothing.
void Replay::Type(std::string_view rest) {
  const std::size_t space = rest.find(' ');
  ConversationView* window = FindWindow(rest.substr(0, space));
  const std::optional<std::string> text =
      Unescape(space == std::string_view::npos ? std::string_view() : rest.substr(space + 1));
  if (!window || !text) return;
  // Characters, not bytes: the input line counts what the user sees.
  const std::string typed(FirstCharacters(*text, kMaxTypedCharacters));
  if (!typed.empty()) client_.Type(*window, typed);
}

// The next file dialog gives the file; without one it is cancelled.
void Replay::ChooseFile(std::string_view rest) {
  if (rest.empty()) {
    client_.desktop.fileAnswers.push_back(std::nullopt);
    return;
  }
  if (const std::optional<std::string> path = Unescape(rest)) {
    client_.desktop.fileAnswers.push_back(*path);
  }
}

// The user presses Cancel on the transfer's row.
void Replay::CancelTransfer(std::string_view rest) {
  const std::string id(rest);
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) {
    Error("malformed transfer id");
    return;
  }
  if (!client_.desktop.transfers) {
    Error("no transfers window");
    return;
  }
  client_.desktop.transfers->Cancel(std::stoi(id));
}

void Replay::CloseWindow(std::string_view rest) {
  if (ConversationView* window = FindWindow(rest)) window->Close();
}

// The longest run of words at the start of `text` that is a command's name
// ("kick", "server options"), and where it ends. No name is the first words
// of another, so the answer after a name is never taken for part of it.
std::optional<std::pair<CommandId, std::size_t>> NamedCommand(std::string_view text) {
  for (std::size_t end = text.size(); end != 0 && end != text.npos;
       end = text.rfind(' ', end - 1)) {
    if (const std::optional<CommandId> command = CommandWithName(text.substr(0, end))) {
      return std::pair{*command, end};
    }
  }
  return std::nullopt;
}

// The command at the start of `text` and where it ends: a number, as a
// session recording writes it, or a name.
std::optional<std::pair<CommandId, std::size_t>> Replay::ReadCommand(std::string_view text) {
  if (text.empty()) {
    Error("no command chosen after the window");
    return std::nullopt;
  }
  const std::size_t wordEnd = std::min(text.find(' '), text.size());
  const std::string word(text.substr(0, wordEnd));
  if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
    const std::optional<CommandId> command = word.size() <= 5 ? CommandWithNumber(std::stoi(word))
                                                              : std::nullopt;
    if (!command) {
      Error("no command has the number " + word);
      return std::nullopt;
    }
    return std::pair{*command, wordEnd};
  }
  const auto named = NamedCommand(text);
  if (!named) {
    Error("no command is named by \"" + std::string(text) +
          "\": give a name of the command registry (\"kick\", \"server options\") or a number");
  }
  return named;
}

// As the frame delivers a menu choice: the active window's kind first, then
// the frame.
void Replay::ChooseCommand(std::string_view rest) {
  const std::size_t space = rest.find(' ');
  ConversationView* window = FindWindow(rest.substr(0, space));
  std::string_view after = space == std::string_view::npos ? "" : rest.substr(space + 1);
  if (!window) return;
  const auto chosen = ReadCommand(after);
  if (!chosen) return;
  const auto [command, nameEnd] = *chosen;
  RecordingDesktop& desktop = client_.desktop;
  desktop.promptAnswers.clear();
  if (nameEnd < after.size()) {
    const std::optional<std::string> answer = Unescape(after.substr(nameEnd + 1));
    if (!answer) return;
    desktop.promptAnswers.push_back(Cut(*answer, kMaxEditField));
  }
  DeliverCommand(client_.context, window, command);  // no handler: nothing happens
  desktop.promptAnswers.clear();
}

void Replay::ServerSends(std::string_view rest, bool raw) {
  const std::optional<std::string> bytes = Unescape(rest);
  if (!bytes) return;
  ScriptedConnector& server = client_.connector;
  if (!(raw ? server.ServerSendsRaw(*bytes) : server.ServerSends(*bytes))) {
    Error("no connection to the server");
    return;
  }
  if (raw) {
    client_.Tick();
  } else {
    client_.TickUntilHandled();
  }
}

ConversationView* Replay::FindWindow(std::string_view word) {
  if (word == "*") {
    if (ConversationView* server = client_.desktop.ServerWindow()) return server;
  } else if (const std::optional<std::string> name = Unescape(word)) {
    if (ConversationView* window = client_.desktop.Window(*name)) return window;
  } else {
    return nullptr;
  }
  Error("no window " + std::string(word));
  return nullptr;
}

std::optional<std::string> Replay::Unescape(std::string_view text) {
  std::optional<std::string> bytes = UnescapeText(text);
  if (!bytes) Error("malformed escape");
  return bytes;
}

void Replay::Error(std::string_view message) {
  ++errors_;
  const std::string text = "error line " + std::to_string(lineNumber_) + ": " +
                           std::string(message);
  std::cerr << "zelko-replay: " << text << '\n';
  client_.desktop.Record(text);
}

void Replay::PrintEvents() {
  const std::vector<std::string>& events = client_.desktop.Events();
  for (; printed_ < events.size(); ++printed_) {
    std::cout << (transcript_ ? "= " : "") << events[printed_] << '\n';
  }
  std::cout.flush();
  if (client_.desktop.exitCode || client_.desktop.exitChosen) ended_ = true;
}

}  // namespace
}  // namespace zelko

int main(int argc, char** argv) {
  bool transcript = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--transcript") == 0) {
      transcript = true;
    } else {
      std::cerr << "usage: zelko-replay [--transcript] < script\n";
      return 2;
    }
  }
  zelko::Replay replay(transcript);
  replay.Run(std::cin);
  return replay.ExitCode();
}
