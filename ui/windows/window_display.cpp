#include "ui/windows/window_display.h"

#include <QDesktopServices>
#include <QMetaMethod>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <ctime>

#include "commands/client_context.h"
#include "commands/command_table.h"
#include "commands/network_list.h"
#include "commands/typed_line.h"
#include "core/irc_link.h"
#include "core/opened_link.h"
#include "core/records/history_feed.h"
#include "core/windows.h"
#include "ui/display/display_settings.h"
#include "ui/display/formatting.h"
#include "ui/display/highlight.h"
#include "ui/display/irc_case.h"
#include "ui/display/paste.h"
#include "ui/display/speaker.h"
#include "ui/pane/output_pane.h"
#include "ui/text_codec.h"
#include "ui/windows/input_line.h"
#include "ui/windows/irc_window.h"
#include "ui/windows/window_host.h"

namespace zelko {

namespace {

// Commands a typed line hands to the server as they are, offered to Tab
// beside the client's own.
constexpr std::string_view kServerCommands[] = {
    "ADMIN", "INFO",     "ISON",    "KICK", "LINKS", "LUSERS", "MODE",    "MOTD",
    "NAMES", "NICK",     "OPER",    "PART", "PASS",  "PING",   "PRIVMSG", "STATS",
    "TIME",  "USERHOST", "VERSION", "WHO",  "WHOIS", "WHOWAS"};

// Only these go to the desktop: nothing else a server sends may start a
// program.
bool OpensOnTheDesktop(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

}  // namespace

TWindowDisplay::TWindowDisplay(TIrcWindow& window, ClientContext& context,
                               std::function<int(const QString&)> ask,
                               std::function<bool(const QString&)> confirm)
    : QObject(&window), window_(window), context_(context), ask_(std::move(ask)),
      confirm_(std::move(confirm)) {
  TOutputPane* pane = window.OutputPane();
  pane->SetLineEnded([this](OutputText::Line& line) { LineEnded(line.bytes, line.highlight); });
  // A line stamped by the server (its time tag) keeps that time; others
  // take the moment they arrive.
  pane->SetTimeSource([this]() -> std::int64_t {
    if (context_.lineTime) {
      return std::chrono::floor<std::chrono::seconds>(context_.lineTime->time_since_epoch())
          .count();
    }
    return static_cast<std::int64_t>(std::time(nullptr));
  });
  connect(pane, &TOutputPane::LinkActivated, this, &TWindowDisplay::OpenLink);
  TInputLine* input = window.InputLine();
  input->SetCompletionSources([this] { return Sources(); });
  // The nicks of the window are never misspelt, nor the user's own.
  input->SetSpelling([this, &window] { return window.Host().Spelling(context_); },
                     [this] {
                       std::vector<std::string> names{context_.settings.ownNick};
                       for (int k = 0; k < window_.NameCount(); ++k) {
                         names.emplace_back(NickOfListEntry(window_.NameAt(k)));
                       }
                       return names;
                     });
  connect(input, &TInputLine::LinesPasted, this, &TWindowDisplay::SendPastedLines);
  connect(input, &TInputLine::SpellingProblem, this,
          [this](const std::string& problem) { ShowLine(&window_, "[CLIENT] " + problem); });
  ApplySettings();
}

void TWindowDisplay::ApplySettings() {
  window_.OutputPane()->SetDisplaySettings(DisplaySettingsOf(context_.options));
}

// Runs for every line a burst brings: texts are made only for a line that
// calls for the user.
void TWindowDisplay::LineEnded(std::string& bytes, bool& highlight) {
  // The backlog is what was said before: it calls nobody, and is no news.
  if (bytes.starts_with(kEarlierLinePrefix) || bytes == kEarlierMark) return;
  std::string stripped;
  std::string_view plain = bytes;
  if (HoldsFormattingCodes(bytes)) {
    stripped = StripFormatting(bytes);
    plain = stripped;
  }
  const std::string& ownNick = context_.settings.ownNick;
  const std::optional<Speaker> speaker = FindSpeaker(plain);
  const bool others = speaker && !EqualsIrcCase(speaker->Nick(plain), ownNick);
  const std::string_view said = others ? plain.substr(speaker->textBegin) : std::string_view();
  highlight = others && NamesTheUser(said, ownNick, context_.options.highlightWords);
  if (others && window_.Kind() == WindowKind::Channel) speakers_.Spoke(speaker->Nick(plain));
  const bool privately = others && window_.Kind() == WindowKind::Query &&
                         speaker->form != SpeakerForm::Notice;
  if (!highlight && !privately) {
    window_.NoteNewLine();
    return;
  }
  window_.NoteCallingLine(speaker->Nick(plain), said);
  // Texts for watchers are made only when someone watches.
  if (callingWatched_ > 0) {
    emit CallingLine(DecodeForDisplay(speaker->Nick(plain)), DecodeForDisplay(said));
  }
}

void TWindowDisplay::connectNotify(const QMetaMethod& signal) {
  if (signal == QMetaMethod::fromSignal(&TWindowDisplay::CallingLine)) ++callingWatched_;
}

void TWindowDisplay::disconnectNotify(const QMetaMethod& signal) {
  if (signal == QMetaMethod::fromSignal(&TWindowDisplay::CallingLine)) --callingWatched_;
}

CompletionSources TWindowDisplay::Sources() const {
  CompletionSources sources;
  std::vector<std::string> names;
  for (int k = 0; k < window_.NameCount(); ++k) names.push_back(window_.NameAt(k));
  sources.nicks = CompletionNicks(names, speakers_.Nicks(), context_.settings.ownNick);
  for (int k = 1; k <= context_.windows.ConversationCount(); ++k) {
    const std::string& name = context_.windows.Entry(k).name;
    if (!name.empty() && name.front() == '#') sources.channels.push_back(name);
  }
  for (const CommandEntry& command : CommandTable()) sources.commands.emplace_back(command.name);
  for (std::string_view command : kServerCommands) sources.commands.emplace_back(command);
  for (const AliasEntry& alias : context_.aliases.Entries()) sources.commands.push_back(alias.name);
  return sources;
}

// Web and mail addresses open in the desktop's programs; a channel name
// joins here, as "/join" typed in this window would; an IRC link goes the
// way every link the program is given goes: its channels are joined when it
// names the server connected now, and another server is connected to in
// its place, once the person agrees to leave this one (beside other
// networks: to the network of its server, or a new one, asking nothing).
void TWindowDisplay::OpenLink(const QString& target, LinkKind kind) {
  if (kind == LinkKind::Web || kind == LinkKind::Mail) {
    const QUrl url(target, QUrl::StrictMode);
    if (OpensOnTheDesktop(url)) QDesktopServices::openUrl(url);
    return;
  }
  const std::string text = EncodeTyped(target);
  TIrcWindow::Busy busy(window_);
  if (kind == LinkKind::Channel) {
    if (const std::optional<std::string> channel = JoinableChannel(text, kind)) {
      EnterTypedLine(context_, window_, "/join " + *channel);
    }
    return;
  }
  // Beside other networks, a link goes to its own network or opens one:
  // nothing is left, so nothing is asked.
  if (context_.networks) {
    OpenLinkInNetworks(*context_.networks, text);
    return;
  }
  const LinkReading reading = ReadIrcLink(text);
  if (reading.link && !IsLinkToCurrentServer(context_, *reading.link)) {
    // The port and TLS say why when the host is the one connected now.
    const IrcLink& link = *reading.link;
    const QString where = tr("%1 port %2").arg(DecodeForDisplay(link.host)).arg(link.port) +
                          (link.tls ? tr(" (TLS)") : QString());
    if (!confirm_(tr("Leave this server and connect to %1 for the link?").arg(where))) return;
  }
  zelko::OpenLink(context_, text);
}

// Several lines pasted: beyond a few, the person says whether they go as
// they are, as one line (line breaks as spaces) or not at all. Lines go one
// after another as typed lines; the connection paces what leaves.
void TWindowDisplay::SendPastedLines(const std::vector<std::string>& lines, const QString& pasted) {
  TInputLine* input = window_.InputLine();
  if (lines.size() > kPasteLinesWithoutAsking) {
    const std::string entry = GetName(context_.windows, window_);
    const QString name = entry.empty() ? tr("the server window") : DecodeForDisplay(entry);
    const int answer = ask_(tr("Send %1 lines to %2?").arg(lines.size()).arg(name));
    if (answer == 1) return input->InsertAsOneLine(pasted);
    if (answer != 0) return;
  }
  input->clear();
  QPointer<TIrcWindow> window(&window_);
  TIrcWindow::Busy busy(window_);
  for (const std::string& line : lines) {
    if (!window || window->IsClosed()) break;
    input->History().Add(CodesAsMarks(QString::fromStdString(line)).toStdString());
    EnterTypedLine(context_, *window, line);
  }
}

}  // namespace zelko
