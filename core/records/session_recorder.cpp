#include "core/records/session_recorder.h"

#include <algorithm>

#include "core/core_context.h"
#include "core/records/script_text.h"
#include "platform/log_writer.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {

std::string SettingsLine(const SessionSettings& settings) {
  const std::pair<std::string_view, const std::string*> fields[] = {
      {"host", &settings.serverHost},
      {"port", &settings.portText},
      {"nick", &settings.ownNick},
      {"login", &settings.loginName},
      {"realname", &settings.realName}};
  std::string line(kSettingsDirective);
  for (const auto& [key, value] : fields) {
    line += " " + std::string(key) + "=" + EscapeWindowName(*value);
  }
  return line;
}

std::optional<SessionSettings> ReadSettingsLine(std::string_view line) {
  if (!line.starts_with(kSettingsDirective)) return std::nullopt;
  SessionSettings settings;
  std::string* fields[] = {&settings.serverHost, &settings.portText, &settings.ownNick,
                           &settings.loginName, &settings.realName};
  constexpr std::string_view kKeys[] = {"host=", "port=", "nick=", "login=", "realname="};
  std::string_view rest = line.substr(kSettingsDirective.size());
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    if (!rest.starts_with(' ')) return std::nullopt;
    rest.remove_prefix(1);
    const std::size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    if (!word.starts_with(kKeys[i])) return std::nullopt;
    const std::optional<std::string> value = UnescapeText(word.substr(kKeys[i].size()));
    if (!value) return std::nullopt;
    *fields[i] = Cut(*value, kMaxSetting);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  if (!rest.empty()) return std::nullopt;
  return settings;
}

SessionRecorder::SessionRecorder(const Clock& clock, const WindowTable& windows)
    : clock_(clock), windows_(windows) {}

SessionRecorder::~SessionRecorder() { Stop(); }

std::string SessionRecorder::Start(const std::string& path, const SessionSettings& settings,
                                   bool fromStart) {
  Stop();
  // Made empty here, so that a file that cannot be written is told at once;
  // a recording is private to the user, like the logs.
  if (std::string problem = LogWriter::MakeEmpty(path); !problem.empty()) return problem;
  writer_ = std::make_unique<LogWriter>();
  file_ = writer_->Open(path);
  path_ = path;
  failed_ = false;
  replayClock_ = clock_.Now();
  eventTick_ = liveTicks_;
  Write("# A session of Zelko Client for Windows, for zelko-replay < FILE.");
  Write("# Masked: " + std::string(kMaskedWhat) + " are written as " + std::string(kMask) + ".");
  if (!fromStart) Write("# Begun during a session: what came before is not here.");
  Write(SettingsLine(settings));
  return {};
}

void SessionRecorder::Stop() {
  if (!writer_) return;
  writer_->Close(file_);
  writer_->Flush(std::chrono::milliseconds(3000));
  writer_.reset();
}

void SessionRecorder::Write(std::string line) {
  if (!writer_) return;
  line += '\n';
  writer_->Append(file_, line);
}

// Time the replay would not pass by itself becomes tick lines, and so do
// the ticks that ran since the last event (counted from that event, not
// from the replay's ticks: a burst the replay takes a line a tick must not
// swallow the ticks that come after it). An event that the replay carries
// out in a tick of its own (a received line, the end of the stream) leaves
// that tick out: it lands where it came.
void SessionRecorder::Elapse(bool ownTick) {
  const Clock::TimePoint now = clock_.Now();
  const long long own = ownTick ? 1 : 0;
  const long long byTime = (now < replayClock_ ? 0 : (now - replayClock_) / kTick) - own;
  const long long ticks = std::max(byTime, liveTicks_ - eventTick_ - own);
  eventTick_ = liveTicks_;
  if (ticks <= 0) return;
  replayClock_ += ticks * kTick;
  Write(ticks == 1 ? std::string("tick") : "tick " + std::to_string(ticks));
}

std::string SessionRecorder::NameOf(const ConversationView& window) const {
  if (const std::optional<int> k = windows_.FindEntryByWindow(&window)) {
    return windows_.Entry(*k).name;
  }
  return {};
}

std::string SessionRecorder::WindowLabel(const ConversationView* window) const {
  if (!window || window->Kind() == WindowKind::Server) return "*";
  return EscapeWindowName(NameOf(*window));
}

void SessionRecorder::Received(std::string_view line, bool whole) {
  if (!writer_) return;
  Elapse(true);
  const std::string masked = MaskProtocolSecrets(line);
  Write((whole ? "< " : "<raw ") + EscapeText(masked));
  ReplayTicked();
}

void SessionRecorder::Typed(const ConversationView& window, std::string_view text) {
  if (!writer_) return;
  Elapse(false);
  const std::string name = window.Kind() == WindowKind::Server ? std::string() : NameOf(window);
  Write("> " + WindowLabel(&window) + " " + EscapeText(MaskTypedSecrets(text, name)));
}

void SessionRecorder::Command(std::string_view window, CommandId id,
                              const std::optional<std::string>& answer) {
  if (!writer_) return;
  Elapse(false);
  std::string line = "! " + std::string(window) + " " + std::string(CommandName(id));
  if (answer) line += " " + EscapeText(*answer);
  Write(std::move(line));
}

void SessionRecorder::Closed(const ConversationView& window) {
  if (!writer_) return;
  Elapse(false);
  Write("close " + WindowLabel(&window));
}

// An attempt the timer made was made in the tick running now: the replay
// must hear of the refusal before that tick.
void SessionRecorder::Refused() {
  if (!writer_) return;
  Elapse(true);
  Write("refuse");
}

void SessionRecorder::Ended() {
  if (!writer_) return;
  Elapse(true);
  Write("eof");
  ReplayTicked();
}

std::string SessionRecorder::TakeFailure() {
  if (!writer_) return {};
  for (const LogFailure& failure : writer_->TakeFailures()) {
    if (failed_) continue;
    failed_ = true;
    return std::string(kCannotWriteRecordingText) + failure.path + ": " + failure.reason;
  }
  return {};
}

}  // namespace zelko
