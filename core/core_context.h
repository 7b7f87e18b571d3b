// The client's single instances, owned by the program and passed by
// reference. A test makes a fresh one.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/connection/channel_keys.h"
#include "core/connection/connection.h"
#include "core/connection/reconnect.h"
#include "core/connection/server_attempt.h"
#include "core/connection/server_target.h"
#include "core/dcc/state.h"
#include "core/frame_actions.h"
#include "core/messages/messages_state.h"
#include "core/records/conversation_log.h"
#include "core/records/history_feed.h"
#include "core/records/session_recorder.h"
#include "core/records/shown_lines.h"
#include "core/settings/network_config.h"
#include "core/settings/option_keys.h"
#include "core/settings/options.h"
#include "core/view.h"
#include "core/window_table.h"
#include "platform/clock.h"
#include "platform/transport.h"
#include "protocol/interpreter.h"
#include "protocol/line_tags.h"
#include "protocol/message_tags.h"
#include "protocol/registration.h"
#include "protocol/server_features.h"

namespace zelko {

struct SessionSettings {  // every field at most 50 bytes
  std::string serverHost;
  std::string portText;
  std::string ownNick;
  std::string loginName;
  std::string realName;
};

struct SessionState {
  bool connected = false;
};

struct CoreContext {
  CoreContext(Desktop& desktop, Connector& connector, const Clock& clock)
      : desktop(desktop), connector(connector), clock(clock), connection(clock) {
    connection.SetReceiveObserver([this](std::string_view line, bool ended) {
      if (recorder.Recording()) recorder.Received(line, ended);
    });
    log.FollowLineTime(&lineTime);
  }
  virtual ~CoreContext() = default;
  CoreContext(const CoreContext&) = delete;
  CoreContext& operator=(const CoreContext&) = delete;

  // Services.
  Desktop& desktop;
  Connector& connector;
  const Clock& clock;
  Connection connection;
  // Where SendLine goes: the connection, or a recorder in tests.
  LineSender* sender = &connection;
  // The frame's own commands; nullptr where there is no frame (they do nothing).
  FrameActions* frameActions = nullptr;
  // A line handed to a window as if typed there and Enter pressed (a channel
  // window's part request on close, the start-up script). The command layer
  // installs it; the core knows nothing of commands.
  std::function<void(ConversationView& window, std::string_view line)> typedLineHook;

  SessionSettings settings;
  std::string RequestedNick;
  // The settings of ZELKO.CFG, and what the file held when last read or
  // written (a rewrite changes only what differs). An unreadable file is
  // never replaced.
  Options options = DefaultOptions();
  Options optionsOnDisk = options;
  bool configReadable = true;
  // The file's "[network NAME]" sections (the networks beyond the first), kept
  // in the first network's context: the one file's reader and writer.
  std::vector<NetworkConfig> networkConfigs;
  std::vector<NetworkConfig> networkConfigsOnDisk;
  // "[CLIENT]" lines for the server window, shown when it has been cleared
  // for the next connection attempt (reports of the settings files).
  std::vector<std::string> pendingServerLines;
  SessionState session;
  // The connection's registration: where the attempt went, why the last one
  // failed (as data), the capability, SASL and nick state of the server.
  ServerTarget target;
  ConnectFailure lastFailure;
  // The attempt under way, which the tick polls; empty when none is.
  std::optional<ServerAttempt> connecting;
  Registration registration;
  // The server refused every nick: the personal-data dialog asks for one
  // after the lines of this tick.
  bool nickChoicePending = false;
  bool choosingNick = false;
  // The time the server gave the line being routed (its `time` tag); empty
  // for a line without one. Set by the receive loop for that line only.
  std::optional<ServerTime> lineTime;
  // The line's other tags the client acts on (its id, batch, label, typing),
  // set beside lineTime.
  LineTags lineTags;
  // The user's messages in flight, the server's open batches, who types,
  // the notify list's state.
  MessagesState messages;
  InterpreterState interpreter;
  // Channels joined whose members the client is yet to ask about (WHOX),
  // and when the outstanding one was asked.
  std::deque<std::string> whoxWaiting;
  Clock::TimePoint whoxAskedAt{};
  WindowTable windows;
  // What the server of this connection announced (005), and the keys of
  // the channels joined.
  ServerFeatures features;
  ChannelKeys channelKeys;
  // Every window's log, and the session recording: both off until turned on.
  ConversationLog log{clock, windows};
  SessionRecorder recorder{clock, windows};
  // The history of every window, on the logs' network; what windows show
  // goes to both.
  HistoryFeed history{windows, log, lineTime, lineTags.msgid};
  ShownLines shownLines{log, history};
  // Retrying a lost connection, and noticing a silent one.
  ReconnectState reconnect{clock, RandomFraction};
  std::string PendingWindowText;  // at most 255
  DccState dcc;
  bool ClosingDown = false;
  bool StartupScriptDone = false;
  // The time a tick gives this network's received lines when it shares the
  // tick with other networks (their shares together are one tick's budget);
  // nothing: the whole budget.
  std::optional<std::chrono::microseconds> routeBudget;
  // A further network's commands after the welcome (its on_connect and
  // autojoin lines), run in place of AUTOEXEC.IRC, which is the first's.
  std::optional<std::vector<std::string>> startupLines;
  // The enabled state last given to the desktop, per command id: the receive
  // loop tells the desktop only of changes.
  std::map<CommandId, bool> commandEnabled;
  // While a link's server is used for this run: the server the person chose,
  // which the settings file keeps, and the link's channels not joined yet.
  std::optional<std::pair<std::string, std::string>> savedServer;
  std::vector<std::string> linkChannels;
  // The program keeps its files in this directory (the current one).
  std::string dataDirectory = ".";

  bool SendLine(std::string_view text, SendKind kind = SendKind::User) {
    channelKeys.Sent(text, features.caseMapping);
    ReconnectLineSent(reconnect, text);
    return sender->SendLine(text, kind);
  }
  void TypeLine(ConversationView& window, std::string_view line) {
    if (typedLineHook) typedLineHook(window, line);
  }
  std::string DataFile(std::string_view name) const {
    return dataDirectory + "/" + std::string(name);
  }
  InterpreterEnv Interpreter();
};

}  // namespace zelko
