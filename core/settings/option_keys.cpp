/*
 * Turns the text of each settings key into a field of Options and back, driven by one constant
 * table that pairs every key with the codec that reads and writes it. A value comes in as text,
 * passes the checks of its codec's reader and reaches the field only if they all succeed. On the
 * way out the same row's codec gives the field's texts, which its reader can take again. The
 * defaults and the merging of edits both run over the table through these codecs, so a row whose
 * texts do not survive that round trip would lose its value there. The parsing helpers below the
 * table keep no state and report bad input by an empty result or false.
 */
#include "core/settings/option_keys.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "core/connection/proxy_setting.h"
#include "core/connection/server_target.h"
#include "protocol/text.h"
#include "protocol/utf8.h"

namespace zelko {

namespace {

// ReadChoice stores a word's position here, cast to the field's type, and ChoiceValues indexes by
// it, so the order must stay that of the enum. "external" is stored as 2; a word put in front of
// it would change what every value after that point means.
constexpr std::array<std::string_view, 6> kSaslMechanisms = {
    "none", "plain", "external", "scram-sha-256", "scram-sha-512", "ecdsa-nist256p-challenge"};
// The default text of a Choice row has to be one of its words, as "HH:MM" is here. DefaultOptions
// reads it like any other text, and an unknown word would leave the field unset.
constexpr std::array<std::string_view, 3> kTimestampForms = {"off", "HH:MM", "HH:MM:SS"};
constexpr std::array<std::string_view, 3> kThemes = {"classic", "system", "dark"};
constexpr std::array<std::string_view, 2> kLogFormattings = {"strip", "keep"};

// The address is kept as it was typed, not in a normalised form. Empty text passes and is stored,
// which is how a set address is taken away again.
bool ReadOwnAddress(const OptionKey&, std::string_view text, Options& o) {
  if (!IsNumericAddressOrEmpty(text)) return false;
  o.dccOwnAddress = std::string(text);
  return true;
}

// The field holds the parsed range and not the text, so the two forms can differ: "5000" is read
// as a range of one port and PortsValues writes it back as "5000-5000".
bool ReadPorts(const OptionKey&, std::string_view text, Options& o) {
  const std::optional<PortRange> range = ParsePortRange(text);
  if (!range) return false;
  o.dccPorts = *range;
  return true;
}

std::vector<std::string> PortsValues(const OptionKey&, const Options& o) {
  return {FormatPortRange(o.dccPorts)};
}

// ParseProxySetting is used only as a test here; the text itself is stored, so the file gets back
// exactly what was read. IsOptionText is called with its default limit of kMaxOptionText, 400
// bytes, although the row is marked secret.
bool ReadProxy(const OptionKey&, std::string_view text, Options& o) {
  if (!IsOptionText(text) || !ParseProxySetting(text).valid) return false;
  o.proxy = std::string(text);
  return true;
}

// The default limits and checks of TextOption do not fit this key, so it pairs its own reader with
// the ordinary text writer. No clear function is given: reading replaces the single value, and
// TakeChangedOptions tests the pointer before calling it.
constexpr OptionCodec kProxyCodec{OptionKind::Text, false, &ReadProxy,
                                  &option_codec::TextValues<&Options::proxy>};
// "#channel" or "#channel key".
bool IsChannelLine(std::string_view text) {
  // The empty test guards the front() calls on the text and, further down, on the words.
  if (!IsOptionText(text) || text.empty()) return false;
  // The first byte must be a channel prefix, so a leading space is refused too. It also means that
  // SplitWords finds at least one word below.
  if (std::string_view("#&+!").find(text.front()) == std::string_view::npos) return false;
  const std::vector<std::string_view> words = SplitWords(text);
  // A comma is refused in the channel but not in the key: "#a,#b" fails, while "#a x,y" passes. A
  // third word fails as well.
  return words.size() <= 2 && words.front().find(',') == std::string_view::npos;
}

// Each call appends one line and does not look for duplicates.
bool ReadOpenChannel(const OptionKey&, std::string_view text, Options& o) {
  if (!IsChannelLine(text)) return false;
  std::string line;
  // Joining the words again with single spaces gives every line one spelling: "#chan   key " is
  // stored as "#chan key". TakeChangedOptions compares values as strings, so without this two
  // spellings of one line would count as different channels.
  for (std::string_view word : SplitWords(text))
    line += (line.empty() ? "" : " ") + std::string(word);
  o.openChannels.push_back(std::move(line));
  return true;
}

// The stored lines are already in the file's form, so they are handed out as they are. The result
// is a copy and stays valid after ClearOpenChannels has emptied the field.
std::vector<std::string> OpenChannelValues(const OptionKey&, const Options& o) {
  return o.openChannels;
}

// Needed because ReadOpenChannel only appends: without clearing first, writing back a merged list
// would double the lines already there.
void ClearOpenChannels(Options& o) { o.openChannels.clear(); }

constexpr OptionCodec kOpenChannelCodec{OptionKind::Records, true, &ReadOpenChannel,
                                        &OpenChannelValues, &ClearOpenChannels};

// Its reader allows less than TextOption does, so the row carries a form text of its own for
// ExpectedForm to report.
constexpr OptionCodec kOwnAddressCodec{OptionKind::Text, false, &ReadOwnAddress,
                                       &option_codec::TextValues<&Options::dccOwnAddress>};
constexpr OptionCodec kPortsCodec{OptionKind::Text, false, &ReadPorts, &PortsValues};

// The table is a compile-time constant, so it is ready before any code runs and pointers into it
// stay valid for the whole program. Names must be unique, since FindOptionKey stops at the first
// match. The designated initialisers have to follow the order in which OptionKey declares its
// members. Each default text must pass its own row's reader, with the row's min, max or choices
// applied.
constexpr std::array kOptionKeys = std::to_array<OptionKey>({
    {.name = "server_password",
     .page = kConnectionPage,
     .label = "Server pass&word",
     .description = "The password sent (PASS) before registering, for a server or bouncer that "
                    "asks for one.",
     .defaultText = "",
     .secret = true,
     .codec = TextOption<&Options::serverPassword>},
    {.name = "sasl_mechanism",
     .page = kConnectionPage,
     .label = "SASL &mechanism",
     .description = "How the client logs in to the network's account while registering: not at "
                    "all, with sasl_account and sasl_password (plain, or scram-sha-256 and "
                    "scram-sha-512, which never send the password and check that the server "
                    "knows it), with the client certificate (external), or with the key of "
                    "sasl_ecdsa_key (ecdsa-nist256p-challenge).",
     .defaultText = "none",
     .choices = kSaslMechanisms,
     .codec = ChoiceOption<&Options::saslMechanism>},
    {.name = "sasl_account",
     .page = kConnectionPage,
     .label = "SASL &account",
     .description = "The account name the SASL login gives.",
     .defaultText = "",
     .codec = TextOption<&Options::saslAccount>},
    {.name = "sasl_password",
     .page = kConnectionPage,
     .label = "SASL pa&ssword",
     .description = "The password of that account, for the plain and SCRAM SASL logins.",
     .defaultText = "",
     .secret = true,
     .codec = TextOption<&Options::saslPassword>},
    {.name = "sasl_ecdsa_key",
     .page = kConnectionPage,
     .label = "SASL ECDSA ke&y file",
     .description = "A PEM file holding the NIST P-256 private key of the ecdsa-nist256p-challenge "
                    "login, read at each connection (a relative name is beside the settings).",
     .defaultText = "",
     .codec = TextOption<&Options::saslEcdsaKey>},
    {.name = "alternate_nicks",
     .page = kConnectionPage,
     .label = "A&lternate nicks",
     .description = "The nicks tried in turn when the chosen one is in use at registration; none: "
                    "the nick with _, then with __.",
     .defaultText = "",
     .codec = WordsOption<&Options::alternateNicks>},
    {.name = "tls_client_certificate",
     .page = kConnectionPage,
     .label = "&Client certificate (PEM with its key)",
     .description = "A PEM file holding a certificate and its private key, shown to the server "
                    "over TLS (a relative name is beside the settings).",
     .defaultText = "",
     .codec = TextOption<&Options::tlsClientCertificate>},
    {.name = "tls_trusted_fingerprint",
     .page = kConnectionPage,
     .label = "&Trusted certificates",
     .description = "A certificate you chose to trust for a host although it failed "
                    "verification, added when you accept one.",
     .defaultText = "",
     .form = "HOST and a SHA-256 fingerprint of 64 hexadecimal digits",
     .codec = RecordsOption<&Options::tlsTrustedFingerprints>},
    {.name = "sts_policy",
     .page = kConnectionPage,
     .label = "Servers that demand &TLS",
     .description = "A server's demand to be reached over TLS on a port until a time, kept from "
                    "its sts capability.",
     .defaultText = "",
     .form = "HOST PORT EXPIRY (seconds since 1970) and the DURATION renewed when a "
             "connection ends (seconds)",
     .codec = RecordsOption<&Options::stsPolicies>},
    {.name = "reconnect",
     .page = kConnectionPage,
     .label = "&Reconnect when the connection is lost",
     .description = "A connection lost without your asking is tried again after 5, 10, 20, 40 and "
                    "then every 60 seconds, and the channels are joined again.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::reconnect>},
    {.name = "keepalive_seconds",
     .page = kConnectionPage,
     .label = "&Keep-alive: seconds of silence before asking (0: never)",
     .description = "Seconds of silence from the server before the client sends it a PING (0: "
                    "never); a minute without an answer counts as a lost connection.",
     .defaultText = "120",
     .min = 0,
     .max = 86400,
     .codec = NumberOption<&Options::keepaliveSeconds>},
    {.name = "proxy",
     .page = kConnectionPage,
     .label = "&Proxy",
     .description = "The proxy the server connection goes through: "
                    "socks5://[USER:PASSWORD@]HOST:PORT or http://HOST:PORT (CONNECT), or none. "
                    "The proxy looks the server's name up; DCC connections never use it.",
     .defaultText = "none",
     .secret = true,
     .form = "none, socks5://[USER:PASSWORD@]HOST:PORT or http://HOST:PORT",
     .codec = kProxyCodec},
    {.name = "rejoin_at_start",
     .page = kConnectionPage,
     .label = "Re&join the channels open at the end at the next start",
     .description = "The channels open when the program ended are joined again, with their keys, "
                    "at the next start (kept as open_channel lines of the network).",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::rejoinAtStart>},
    {.name = "open_channel",
     .page = kConnectionPage,
     .label = "C&hannels joined at start",
     .description = "A channel open when the program last ended, with its key, joined again at "
                    "the next start; written by the client.",
     .defaultText = "",
     .form = "a channel, a key after it",
     .codec = kOpenChannelCodec},
    {.name = "logging",
     .page = kLoggingPage,
     .label = "&Write a log of every window",
     .description = "Every window's lines are appended, with date and time, to a log file.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::logging>},
    {.name = "log_folder",
     .page = kLoggingPage,
     .label = "Log &folder (relative: beside the settings)",
     .description = "The folder of the logs, one subfolder per network (a relative folder is "
                    "beside the settings).",
     .defaultText = "logs",
     .codec = TextOption<&Options::logFolder>},
    {.name = "log_formatting",
     .page = kLoggingPage,
     .label = "Formatting codes in &logs",
     .description = "Whether a log keeps the colour and formatting codes of a line (keep) or "
                    "holds its plain text (strip).",
     .defaultText = "strip",
     .choices = kLogFormattings,
     .codec = ChoiceOption<&Options::logFormatting>},
    {.name = "history",
     .page = kLoggingPage,
     .label = "Keep a searchable &history",
     .description = "Every line a window shows is kept in history.db, to be searched and shown "
                    "again when its window opens.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::history>},
    {.name = "history_days",
     .page = kLoggingPage,
     .label = "History: &days kept (0: for ever)",
     .description = "Lines older than this many days leave the history (0: lines are kept for "
                    "ever).",
     .defaultText = "0",
     .min = 0,
     .max = 100000,
     .codec = NumberOption<&Options::historyDays>},
    {.name = "backlog_lines",
     .page = kLoggingPage,
     .label = "&Backlog lines shown when a window opens",
     .description = "How many of its last lines from the history a window shows when it opens "
                    "(0: none).",
     .defaultText = "200",
     .min = 0,
     .max = 10000,
     .codec = NumberOption<&Options::backlogLines>},
    {.name = "show_colours",
     .page = kDisplayPage,
     .label = "Show &colours and formatting",
     .description = "Colours, bold, italic and underline are shown; no: the codes are taken out "
                    "and the text is plain.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::showColours>},
    {.name = "timestamps",
     .page = kDisplayPage,
     .label = "&Timestamps",
     .description = "The time shown before each line of a conversation window.",
     .defaultText = "HH:MM",
     .choices = kTimestampForms,
     .codec = ChoiceOption<&Options::timestamps>},
    {.name = "wrap",
     .page = kDisplayPage,
     .label = "&Wrap long lines",
     .description = "Long lines wrap at the window's edge; no: one line each, with a sideways "
                    "scroll bar.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::wrap>},
    {.name = "nick_colours",
     .page = kDisplayPage,
     .label = "&Nicks in colours",
     .description = "Each nick is drawn in a colour of its own.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::nickColours>},
    {.name = "highlight_words",
     .page = kDisplayPage,
     .label = "&Highlight words",
     .description = "Words that mark a line as your nick does, separated by spaces.",
     .defaultText = "",
     .codec = WordsOption<&Options::highlightWords>},
    {.name = "notifications",
     .page = kDisplayPage,
     .label = "Desktop n&otifications",
     .description = "A desktop notification names the window and the sender of a line meant for "
                    "you while the client is not the active window.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::notifications>},
    {.name = "scrollback_lines",
     .page = kDisplayPage,
     .label = "&Scrollback lines (0: the last 32,767 characters)",
     .description = "Lines each window keeps; 0: its last 32,767 characters.",
     .defaultText = "10000",
     .min = 0,
     .max = 1000000,
     .codec = NumberOption<&Options::scrollbackLines>},
    {.name = "scrollback_mib",
     .page = kDisplayPage,
     .label = "Scrollback &MiB a window",
     .description = "The most text each window keeps, in MiB; its oldest lines go first beyond "
                    "it.",
     .defaultText = "5",
     .min = 1,
     .max = 4096,
     .codec = NumberOption<&Options::scrollbackMiB>},
    {.name = "scrollback_total_mib",
     .page = kDisplayPage,
     .label = "Scrollback MiB of &all windows",
     .description = "The most text all windows together keep, in MiB; the oldest lines of any "
                    "window go first beyond it.",
     .defaultText = "256",
     .min = 1,
     .max = 65536,
     .codec = NumberOption<&Options::scrollbackTotalMiB>},
    {.name = "ignore_in_channels",
     .page = kDisplayPage,
     .label = "&Ignore people in channels too",
     .description = "The channel messages, actions and notices of an ignored person are hidden "
                    "and not logged; their joins, parts and nick changes still show.",
     .defaultText = "no",
     .codec = YesNoOption<&Options::ignoreInChannels>},
    {.name = "ignore_notice",
     .page = kDisplayPage,
     .label = "Tell an ignored person that they are i&gnored",
     .description = "A private message from an ignored person is answered with a notice saying "
                    "that you ignore them.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::ignoreNotice>},
    {.name = "notify_nicks",
     .page = kConnectionPage,
     .label = "&Notify list: nicks whose coming and going is told",
     .description = "Nicks, separated by spaces, whose coming online and going offline is told in "
                    "the server window and in their query window (/notify).",
     .defaultText = "",
     .codec = WordsOption<&Options::notifyNicks>},
    {.name = "send_typing",
     .page = kConnectionPage,
     .label = "Tell others when you are &typing",
     .description = "While you type in a channel or query, the others there are told that you "
                    "are typing (where the server passes it on).",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::sendTyping>},
    {.name = "spell_check",
     .page = kDisplayPage,
     .label = "Check s&pelling as you type",
     .description = "Misspelt words of the input line are underlined in red, when a dictionary "
                    "is installed.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::spellCheck>},
    {.name = "spell_languages",
     .page = kDisplayPage,
     .label = "Spelling &languages",
     .description = "The dictionaries spelling uses, separated by spaces (en_US de_DE); none: "
                    "the desktop's language.",
     .defaultText = "",
     .codec = WordsOption<&Options::spellLanguages>},
    {.name = "theme",
     .page = kDisplayPage,
     .label = "Th&eme",
     .description = "The look of every window: classic grey, the desktop's colours (system) or "
                    "dark.",
     .defaultText = "classic",
     .choices = kThemes,
     .codec = ChoiceOption<&Options::theme>},
    {.name = "tray",
     .page = kDisplayPage,
     .label = "Icon in the t&ray",
     .description = "An icon in the desktop's tray, marked while a highlight or private message "
                    "waits unread.",
     .defaultText = "yes",
     .codec = YesNoOption<&Options::tray>},
    {.name = "close_to_tray",
     .page = kDisplayPage,
     .label = "Closing the frame hi&des it in the tray",
     .description = "Closing the frame hides it in the tray instead of ending the program; Exit "
                    "still ends it.",
     .defaultText = "no",
     .codec = YesNoOption<&Options::closeToTray>},
    {.name = "download_folder",
     .page = kDccPage,
     .label = "&Download folder",
     .description = "The folder files received by DCC go into (a relative folder is beside the "
                    "settings).",
     .defaultText = "downloads",
     .codec = TextOption<&Options::downloadFolder>},
    {.name = "dcc_passive",
     .page = kDccPage,
     .label = "&Passive offers (behind NAT)",
     .description = "Offers made here ask the other side to listen, and this client connects to "
                    "it: for a machine behind NAT.",
     .defaultText = "no",
     .codec = YesNoOption<&Options::dccPassive>},
    {.name = "dcc_own_address",
     .page = kDccPage,
     .label = "&Address in offers",
     .description = "The address put into offers; empty: this end of the server connection.",
     .defaultText = "",
     .form = "an IPv4 or IPv6 address in digits, or nothing",
     .codec = kOwnAddressCodec},
    {.name = "dcc_ports",
     .page = kDccPage,
     .label = "P&orts to listen on",
     .description = "The ports the client listens on for DCC, to be forwarded to this machine "
                    "behind NAT.",
     .defaultText = "1024-65535",
     .form = "FIRST-LAST, ports from 1024 to 65535",
     .codec = kPortsCodec},
    {.name = "dcc_stall_seconds",
     .page = kDccPage,
     .label = "&Stalled transfers: seconds of nothing moving before they end (0: never)",
     .description = "Seconds a DCC transfer may move nothing before it ends, on either side; 0: "
                    "never.",
     .defaultText = "120",
     .min = 0,
     .max = 86400,
     .codec = NumberOption<&Options::dccStallSeconds>},
});

// Plain range tests depend on no locale and are well defined for negative char values, which
// isxdigit is not.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only A to Z change, whatever the locale; other bytes are returned as they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// 64 hexadecimal digits, optionally in pairs separated by colons.
std::optional<std::string> ParseFingerprint(std::string_view text) {
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // With pairs of digits the separators fall at indexes 2, 5, 8 and so on, all with remainder 2
    // when divided by 3. A colon anywhere else goes on to the digit test and fails there.
    if (c == ':' && i % 3 == 2) continue;
    if (!IsHexDigit(c)) return std::nullopt;
    digits += LowerAscii(c);
  }
  // 64 digits are the 32 bytes of a SHA-256 value.
  if (digits.size() != 64) return std::nullopt;
  // Colons must stand between all pairs or be absent: 32 pairs have 31 separators, 95 characters
  // in all. A text with a colon only after the first pair passes the loop with 64 digits, but its
  // length of 65 is refused here.
  if (text.find(':') != std::string_view::npos && text.size() != 64 + 31) return std::nullopt;
  // The result is lower case without colons, so fingerprints that were written differently compare
  // equal as strings.
  return digits;
}

}  // namespace

std::span<const OptionKey> OptionKeys() { return kOptionKeys; }

// Names are matched exactly, case included. The pointer leads into the constant table, so the
// caller must not free it and may keep it; an unknown name gives null.
const OptionKey* FindOptionKey(std::string_view name) {
  for (const OptionKey& key : kOptionKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// The static local is built on the first call, once even when several threads call together, and
// later calls return the same object. Callers wanting to change values start from a copy.
const Options& DefaultOptions() {
  // A constant made from the constant table; a bad default text leaves its
  // field bare, which the key table's test names.
  static const Options defaults = [] {
    Options options{};
    for (const OptionKey& key : kOptionKeys) {
      // An empty default means different things by kind. For a single-valued key it is a value and
      // is read into the field; for a repeatable key it means no values at all, and reading it
      // would be an attempt to add one empty record.
      if (!key.codec.repeatable || !key.defaultText.empty()) {
        key.codec.read(key, key.defaultText, options);
      }
    }
    return options;
  }();
  return defaults;
}

std::string ExpectedForm(const OptionKey& key) {
  // The row's own wording comes first because some rows of kind Text accept much less than free
  // text; dcc_ports, for one, would otherwise be reported as taking any text.
  if (!key.form.empty()) return std::string(key.form);
  switch (key.codec.kind) {
    case OptionKind::Text:
      // The number comes from MaxTextOf, which ReadText also uses, so the report and the check
      // agree: 1024 bytes for a secret row, 400 for others.
      return "text without control characters, at most " + std::to_string(MaxTextOf(key)) +
             " bytes";
    case OptionKind::YesNo: return "yes or no";
    case OptionKind::Number:
      return "a whole number from " + std::to_string(key.min) + " to " + std::to_string(key.max);
    case OptionKind::Choice: {
      std::string words;
      // The words are listed in table order, giving for example "one of strip, keep".
      for (std::string_view c : key.choices) words += (words.empty() ? "" : ", ") + std::string(c);
      return "one of " + words;
    }
    case OptionKind::Words: return "words separated by spaces";
    case OptionKind::Records: return std::string(key.form);
  }
  // Reached only if kind holds a value outside the enum.
  return {};
}

// A three-way merge made on the texts of the codecs, so it needs no knowledge of the field types.
// For a repeatable key with `before` a, b, `after` b, c and `base` a, b, d, the result is b, d, c:
// a was removed by the edit, d had come into `base` meanwhile, and c was added by the edit.
void TakeChangedOptions(Options& base, const Options& before, const Options& after) {
  const auto holds = [](const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
  };
  for (const OptionKey& key : kOptionKeys) {
    const std::vector<std::string> was = key.codec.values(key, before);
    const std::vector<std::string> now = key.codec.values(key, after);
    // A key the edit did not touch is skipped, so whatever `base` holds for it by now survives.
    if (was == now) continue;
    std::vector<std::string> merged;
    if (!key.codec.repeatable) {
      // A single value cannot be merged: the edited one wins even if `base` has changed as well.
      merged = now;
    } else {
      for (const std::string& value : key.codec.values(key, base)) {
        // A value of `base` stays if the edit still has it, or if the edit never saw it. It goes
        // only when it was in `before` and is missing from `after`. The order of `base` is kept,
        // so an edit that merely reorders values leaves that order as it was.
        if (holds(now, value) || !holds(was, value)) merged.push_back(value);
      }
      for (const std::string& value : now) {
        // Testing `merged` too prevents a double when the same value was added both in `base` and
        // in the edit: the first loop has already kept it.
        if (!holds(was, value) && !holds(merged, value)) merged.push_back(value);
      }
    }
    // Clearing comes after `merged` is complete, because that list was built from `base`. It must
    // come before the reads, since a repeatable key's reader appends. Single-valued codecs have no
    // clear function.
    if (key.codec.clear) key.codec.clear(base);
    for (const std::string& value : merged) key.codec.read(key, value, base);
  }
}

std::size_t MaxTextOf(const OptionKey& key) { return key.secret ? kMaxSecretText : kMaxOptionText; }

// The size is counted in bytes, not characters, and is tested before the text is scanned. Empty
// text passes; readers that need content test for it themselves.
bool IsOptionText(std::string_view text, std::size_t max) {
  if (text.size() > max || !IsValidUtf8(text)) return false;
  for (const char c : text) {
    // Where char is signed, the bytes of non-ASCII characters are negative: 0xC3 would be -61,
    // fall below 0x20 and be refused as a control character.
    const auto b = static_cast<unsigned char>(c);
    // Line breaks are among the bytes refused, which keeps a value on its one line in the file.
    // Tabs are refused too.
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

// A minus sign is accepted, so "-5" gives -5 and callers must check the range themselves. Leading
// zeros are harmless: "007" gives 7.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() == '+') return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The first test catches text with no leading number and values too large for 64 bits; the
  // second catches anything left over, so "12x" and "12 " both fail.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The words are views into `text` and must not outlive it. Only the space separates; runs of
// spaces give no empty words, and an empty or blank text gives an empty list. In "  a  bb" the
// first round finds 2 to 3, the second 5 to 7.
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', i);
    // Only spaces are left, so the trailing ones end the loop without adding a word.
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    // This leaves `i` on the space after the word, or at the end of the text; the next search
    // skips it.
    i = end;
  }
  return words;
}

// The unnamed pointer is never read. It only selects the overload by record type, since the two
// parsers otherwise differ in nothing but their return type; ReadRecord passes a null pointer of
// the type it needs.
std::optional<TrustedCertificate> ParseRecord(std::string_view text, const TrustedCertificate*) {
  const std::vector<std::string_view> words = SplitWords(text);
  if (words.size() != 2) return std::nullopt;
  std::optional<std::string> fingerprint = ParseFingerprint(words[1]);
  if (!fingerprint) return std::nullopt;
  // The host is stored as HostKey returns it, and the fingerprint in ParseFingerprint's one
  // spelling, so the written record may differ from the text that was read.
  return TrustedCertificate{HostKey(words[0]), std::move(*fingerprint)};
}

std::string FormatRecord(const TrustedCertificate& record) {
  return record.host + " " + record.fingerprint;
}

// Expects host, port, expiry and, if present, duration, in that order. The expiry is not compared
// with the present time, so a policy that has run out still reads as valid.
std::optional<StsPolicy> ParseRecord(std::string_view text, const StsPolicy*) {
  const std::vector<std::string_view> words = SplitWords(text);
  // A policy kept before durations were kept has none.
  if (words.size() != 3 && words.size() != 4) return std::nullopt;
  const std::optional<std::int64_t> port = ParseWholeNumber(words[1]);
  const std::optional<std::int64_t> expiry = ParseWholeNumber(words[2]);
  // A missing fourth word becomes a valid 0, while a fourth word that is no number becomes empty
  // and fails the test below.
  const std::optional<std::int64_t> duration = words.size() == 4 ? ParseWholeNumber(words[3])
                                                                 : std::optional<std::int64_t>(0);
  // Each optional is tested before it is dereferenced. The port must be in range before the cast
  // to 16 bits, where 65537 would otherwise turn into 1.
  if (!port || *port < 1 || *port > 65535 || !expiry || *expiry < 0 || !duration || *duration < 0) {
    return std::nullopt;
  }
  return StsPolicy{HostKey(words[0]), static_cast<std::uint16_t>(*port), *expiry, *duration};
}

std::string FormatRecord(const StsPolicy& record) {
  std::string text = record.host + " " + std::to_string(record.port) + " " +
                     std::to_string(record.expiry);
  // A duration of 0 is left out, so a record read from three words is written with three words
  // again, and parsing either form gives the same policy.
  if (record.duration > 0) text += " " + std::to_string(record.duration);
  return text;
}

std::optional<PortRange> ParsePortRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  // Without a dash, `dash` is npos and substr takes the whole text, so "5000" is parsed here in
  // full and then serves as both ends.
  const std::optional<std::int64_t> first = ParseWholeNumber(text.substr(0, dash));
  // Everything after the first dash has to be one number: "2000-3000-4000" fails because
  // "3000-4000" is not one. A missing end, as in "2000-", is empty text and fails as well.
  const std::optional<std::int64_t> last =
      dash == std::string_view::npos ? first : ParseWholeNumber(text.substr(dash + 1));
  // Below 1024 are the system's services: a peer never listens there.
  if (!first || !last || *first < 1024 || *last > 65535 || *first > *last) return std::nullopt;
  // Both ends were found to lie between 1024 and 65535, so neither cast loses anything.
  return PortRange{static_cast<std::uint16_t>(*first), static_cast<std::uint16_t>(*last)};
}

// Both ends are written even when they are equal, a form that ParsePortRange reads back to the
// same range.
std::string FormatPortRange(const PortRange& range) {
  return std::to_string(range.first) + "-" + std::to_string(range.last);
}

bool IsNumericAddressOrEmpty(std::string_view text) {
  if (text.empty()) return true;
  // INET6_ADDRSTRLEN counts the terminating null, so the longest text let through is one byte
  // shorter.
  if (text.size() >= INET6_ADDRSTRLEN) return false;
  // inet_pton needs a null-terminated string, which a string_view does not promise.
  const std::string copy(text);
  // The buffer has the size of an IPv6 address, which is room enough for the smaller IPv4 one. Its
  // content is dropped; only the success of the parse counts.
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, copy.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, copy.c_str(), buffer) == 1;
}

namespace option_codec {

// ReadYesNo passes the option field itself as `out`, so it must be written only when a word
// matches. Any other text, the empty one included, leaves the setting as it was.
bool ParseYesNo(std::string_view text, bool& out) {
  if (EqualsIgnoreCase(text, "yes")) {
    out = true;
    return true;
  }
  if (EqualsIgnoreCase(text, "no")) {
    out = false;
    return true;
  }
  return false;
}

// Case is ignored on reading, but ChoiceValues writes the table's spelling: "hh:mm" gives index 1
// and goes back to the file as "HH:MM". A word that is only the beginning of a choice does not
// match.
std::optional<std::size_t> ChoiceIndex(const OptionKey& key, std::string_view text) {
  for (std::size_t i = 0; i < key.choices.size(); ++i) {
    if (EqualsIgnoreCase(key.choices[i], text)) return i;
  }
  return std::nullopt;
}

}  // namespace option_codec

}  // namespace zelko
