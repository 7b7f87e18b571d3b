// Starting, ending and changing the connection to the server: the settings
// turned into a connection and registration, the Connect command, the first-
// start checks, the effects of the two settings dialogs, and the farewell.
//
// Program end, in this order (the window layer drives it):
//   1. WriteSettingsFile (core/settings/settings_file.h);
//   2. the aliases are saved (commands layer, AliasList::SaveAliases); a box
//      names each of the two files that could not be written
//      (commands/save_at_exit.h);
//   3. SayFarewell: queued lines at the usual pace, then "QUIT :Bye
//      everybody!!!" when still connected, within a bounded wait; the lines
//      that could not go in that time are returned to be named to the
//      user; then the server's close (its ERROR) is awaited a little, and
//      the socket is closed.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_context.h"

namespace zelko {

// Program start, before any window: the sockets need no loading here; what
// they need is that a peer which has gone never ends the program (SIGPIPE).
void StartSockets();

inline constexpr std::string_view kFarewellLine = "QUIT :Bye everybody!!!";
// About ten seconds: the queued lines get nine of them (a server drops a
// client that floods it, so the pacing holds), the farewell the last one.
inline constexpr std::chrono::milliseconds kFarewellBudget{10000};
// Of that budget, what the farewell keeps for itself: after its QUIT the
// client reads on until the server closes (its ERROR comes first). A server
// that reads its clients at its own pace drops the unread lines of a client
// that has closed, and a socket closed with unread bytes is reset, which
// loses what the server had not read yet: the QUIT would be lost.
inline constexpr std::chrono::milliseconds kFarewellCloseWait{3000};

// The port text read as a whole signed number: leading spaces skipped, an
// optional sign, decimal digits or '$' and hexadecimal digits. Anything else
// (trailing spaces included), an empty text or a number too big for 32 bits
// gives 0. The low 16 bits are the port.
std::uint16_t ParsePort(std::string_view portText);
// Only digits and dots (the empty text too): taken as an address, not a name.
bool IsDottedAddress(std::string_view text);

// How an attempt stands when ConnectToServer returns.
enum class ConnectOutcome { Connected, Connecting, Failed };
// What follows an attempt that ended in a later tick.
using AttemptEnded = void (*)(CoreContext& context, bool connected);

// Drops the old connection and starts an attempt (over TLS when the target
// says so) that never waits: the tick carries it on (ConnectTick). Once
// connected it registers with the settings. A failure is kept in
// lastFailure, shown in a box with host, port and reason and queued as a
// "[CLIENT]" line in pendingServerLines; a refused certificate asks whether
// to trust it (and then tries again). "Cannot create socket" ends the
// program. An attempt that ends at once (a connector that answers at once,
// a malformed address) ends before this returns, and `ended` is not called
// for it; one that goes on calls `ended` from the tick that ends it. The
// caller shows the pending lines (ShowPendingServerLines).
// `attended`: someone chose to connect now. A retry of the timer is not:
// it asks nothing and shows no box, and tells its failure in the server
// window only (a refused certificate then stops the retries).
ConnectOutcome ConnectToServer(CoreContext& context, const ServerTarget& target,
                               bool attended = true, AttemptEnded ended = nullptr);
// Every tick: the attempt under way goes as far as it can.
void ConnectTick(CoreContext& context);
// An attempt is under way.
bool Connecting(const CoreContext& context);
// The attempt under way is given up (the user disconnected): nothing of it
// stays, its socket is closed.
void AbandonConnectAttempt(CoreContext& context);
// A retry of a lost connection (unattended): the settings' target again,
// the server window keeps its text. An attempt that goes on ends in
// RetryEnded (core/connection/reconnect.h).
ConnectOutcome ReconnectToServer(CoreContext& context);
// The settings' target: TLS for a port text starting with '+', or over TLS
// on the policy's port while the host's TLS policy lasts, or on the port a
// plain server of the host asked for this run (said in a line).
ServerTarget TargetOfSettings(CoreContext& context);
// ConnectToServer with the settings; ServerName := serverHost; the server
// window's output is emptied, the pending lines shown, and once connected it
// is titled with the host.
void ConnectWithSettings(CoreContext& context);
void ShowPendingServerLines(CoreContext& context);
// The Connect command.
void ConnectCommand(CoreContext& context);

// The first-start checks of the dialogs' answers: the text of the first
// failure, or nothing, and then ownNick := RequestedNick.
std::optional<std::string> FirstStartProblem(CoreContext& context);
// The same checks for the answers of one dialog, before they are taken.
std::optional<std::string> ServerAnswerProblem(std::string_view host, std::string_view port);
std::optional<std::string> PersonalAnswerProblem(std::string_view nick, std::string_view loginName,
                                                 std::string_view realName);
// What the first-start dialogs offer where nothing is set yet: TLS on the
// port networks use for it, and the account's name as nick and login name.
inline constexpr std::string_view kSuggestedPortText = "+6697";
void SuggestFirstStartAnswers(SessionSettings& settings, std::string_view accountName);

// OK of the server-options dialog; nothing else changes (the next connection
// uses the values).
void AcceptServerDialog(CoreContext& context, std::string_view host, std::string_view port);
// OK of the personal-data dialog: the nick is requested from the server;
// ownNick changes only when the server confirms it.
void AcceptPersonalDialog(CoreContext& context, std::string_view nick, std::string_view realName,
                          std::string_view loginName);

// The logs as the settings want them: `logging`, and `log_folder` (a
// relative folder is beside the settings files; empty: its default).
void ApplyLogSettings(CoreContext& context);

// The last step of the program's end (see above): the user's lines that
// did not go, passwords masked.
std::vector<UnsentLine> SayFarewell(CoreContext& context,
                                    std::chrono::milliseconds budget = kFarewellBudget);

}  // namespace zelko
