// Text helpers: the only means by which protocol and typed text are taken apart.
//
// Texts are bytes in std::string. Every result is cut to kMaxText (255) bytes.
// SplitFields walks a *sequence* of separators, not a set: each pattern
// character must be met in order, and a separator met at the start of a
// still-empty field is consumed without opening a new field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/utf8.h"  // CutWholeCharacters: cuts that leave UTF-8 whole

namespace zelko {

// Maximum lengths of the texts the client stores or builds.
inline constexpr std::size_t kMaxText = 255;
// A window's entry keeps the whole name a protocol line can bring, so that
// the server's lines about it find it.
inline constexpr std::size_t kMaxWindowName = kMaxText;
inline constexpr std::size_t kMaxSetting = 50;
// The title and first entry name of the next window: a whole name too.
inline constexpr std::size_t kMaxPendingWindowText = kMaxText;
inline constexpr std::size_t kMaxHint = 80;
inline constexpr std::size_t kMaxEditField = 99;
inline constexpr std::size_t kMaxStateText = 100;  // IgnoreText, LastInviteChannel, ServerName
inline constexpr std::size_t kMaxStatusText = 120;

// As a `max` below: no cut, for texts that must stay whole (messages,
// notices, typed lines).
inline constexpr std::size_t kWhole = std::string_view::npos;

// The one way a stored or built text is limited: its first `max` bytes.
std::string Cut(std::string_view text, std::size_t max = kMaxText);

// Ten texts numbered 1 to 10; fields that received nothing are empty.
class FieldArray {
 public:
  static constexpr int kCount = 10;
  const std::string& operator[](int n) const { return fields_[n - 1]; }
  std::string& operator[](int n) { return fields_[n - 1]; }

 private:
  std::array<std::string, kCount> fields_;
};

// The same ten fields as views into `text` (each field is one contiguous run
// of it), for callers that only look: no copies are made.
class FieldViews {
 public:
  static constexpr int kCount = FieldArray::kCount;
  std::string_view operator[](int n) const { return fields_[n - 1]; }
  std::string_view& operator[](int n) { return fields_[n - 1]; }

 private:
  std::array<std::string_view, kCount> fields_{};
};

// Only the first 255 bytes of `text` are split (a text is at most 255 bytes);
// the views take the first `max` bytes instead.
FieldArray SplitFields(std::string_view text, std::string_view pattern);
FieldViews SplitFieldViews(std::string_view text, std::string_view pattern,
                           std::size_t max = kMaxText);
// Field n of SplitFields(text, n spaces); n is 1 to 10 (outside: empty).
std::string WordAt(std::string_view text, int n);
// " " + field k for k = n..10 of SplitFields(text, ten spaces); empty for n > 10.
std::string WordsFrom(std::string_view text, int n);
// WordsFrom losing nothing: the whole text is split, and what follows the
// tenth field comes after it as it stands.
std::string AllWordsFrom(std::string_view text, int n);
std::string TrimSpaces(std::string_view text, std::size_t max = kMaxText);
// View forms of Cut, WordAt and TrimSpaces: same rules, no copy.
std::string_view CutView(std::string_view text, std::size_t max = kMaxText);
std::string_view WordAtView(std::string_view text, int n);
std::string_view TrimSpacesView(std::string_view text, std::size_t max = kMaxText);
std::string UpperCase(std::string_view text, std::size_t max = kMaxText);
std::string Spaces(int n);
std::string ZeroPad(int value, int width);

// The parts one after another, cut to `max`: the way texts are built.
std::string Concat(std::initializer_list<std::string_view> parts, std::size_t max = kMaxText);

// Equal after UpperCase of both sides (ASCII a to z only).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);

// The whole text as a decimal number of 0 or more; nothing for any other text.
std::optional<std::int64_t> WholeNumber(std::string_view text);

}  // namespace zelko
