/*
 * Tells the kind and speaker of a shown line from how it begins, and writes times as local stamps.
 * ReadShownForm tries the fixed prefixes first, handing "*** " lines to StarLine and its table,
 * then the bracketed forms <nick>, *nick* and -nick-. The first form that fits decides; a line
 * fitting none is Other without a nick. The nick returned is a view into the caller's text and
 * must not outlive it.
 */
#include "core/records/history_line.h"

#include <array>
#include <ctime>
#include <optional>

#include "protocol/text.h"

namespace zelko {

namespace {

// "*** nick (user@host) WORDS ..." and "*** nick WORDS ...": the words name
// the kind.
struct StarForm {
  std::string_view words;
  HistoryKind kind;
};
constexpr std::array kStarForms = {
    StarForm{" joins Channel ", HistoryKind::Join},
    StarForm{" joins this channel", HistoryKind::Join},
    StarForm{" parts channel ", HistoryKind::Part},
    StarForm{" leaves this channel", HistoryKind::Part},
    StarForm{" kicks ", HistoryKind::Kick},
    StarForm{" is now known as ", HistoryKind::Nick},
    StarForm{" sets the topic to ", HistoryKind::Topic},
};

// Text between `open` at the start and `close`, holding no space: a nick.
std::optional<std::string_view> Bracketed(std::string_view text, char open,
                                          std::string_view close) {
  if (text.size() < 2 || text[0] != open) return std::nullopt;
  // The closing mark includes the space after it, so a nick may hold the mark itself: in "-a-b-
  // hi" the search for "- " stops at 4 and gives "a-b". An end at 1 would be an empty nick.
  const std::size_t end = text.find(close, 1);
  if (end == std::string_view::npos || end == 1) return std::nullopt;
  const std::string_view nick = text.substr(1, end - 1);
  if (nick.find(' ') != std::string_view::npos) return std::nullopt;
  return nick;
}

std::string_view FirstWord(std::string_view text) { return text.substr(0, text.find(' ')); }

ShownForm StarLine(std::string_view rest) {
  const std::string_view nick = FirstWord(rest);
  for (const StarForm& form : kStarForms) {
    if (rest.find(form.words) != std::string_view::npos) return {form.kind, nick};
  }
  return {};
}

}  // namespace

ShownForm ReadShownForm(std::string_view text) {
  if (StartsWith(text, "[CLIENT]")) return {HistoryKind::Client, {}};
  // Must come before the '*' brackets: there "*** ann" would find "* " at 2 and pass for a private
  // message from "*".
  if (StartsWith(text, "*** ")) return StarLine(text.substr(4));
  if (StartsWith(text, "* ") && text.size() > 2) {
    return {HistoryKind::Action, FirstWord(text.substr(2))};
  }
  if (StartsWith(text, "Mode change: ")) {
    return {HistoryKind::Mode, FirstWord(text.substr(13))};
  }
  if (StartsWith(text, "Signoff by ")) {
    return {HistoryKind::Quit, FirstWord(text.substr(11))};
  }
  if (const auto nick = Bracketed(text, '<', "> ")) return {HistoryKind::Message, *nick};
  if (const auto nick = Bracketed(text, '*', "* ")) return {HistoryKind::Private, *nick};
  if (const auto nick = Bracketed(text, '-', "- ")) {
    // "-nick:#channel- text": a notice to a channel.
    return {HistoryKind::Notice, nick->substr(0, nick->find(':'))};
  }
  return {};
}

std::string LocalStamp(std::int64_t timeMs) {
  const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  std::array<char, 32> text{};
  const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text.data(), n);
}

}  // namespace zelko
