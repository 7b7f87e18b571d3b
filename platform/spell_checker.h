// Spelling against the desktop's hunspell dictionaries (Debian's in
// /usr/share/hunspell), with the user's own word list beside the settings.
// Words are UTF-8; a dictionary in another encoding is asked in Latin-1,
// and a word it cannot spell there is left to the other dictionaries.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zelko {

inline constexpr std::string_view kSystemDictionaryFolder = "/usr/share/hunspell";

// The languages `spell_languages` names, or when it names none, the
// desktop's (from LC_ALL, LC_MESSAGES or LANG: "de_DE.UTF-8" is de_DE),
// en_US for a desktop without one.
std::vector<std::string> SpellLanguages(std::span<const std::string> configured);

class SpellChecker {
 public:
  // The dictionaries LANGUAGE.aff and LANGUAGE.dic of `languages` in `folder`.
  SpellChecker(std::span<const std::string> languages,
               std::string_view folder = kSystemDictionaryFolder);
  ~SpellChecker();
  SpellChecker(const SpellChecker&) = delete;
  SpellChecker& operator=(const SpellChecker&) = delete;

  // At least one dictionary was found.
  bool Usable() const { return !dictionaries_.empty(); }
  // The languages named whose dictionary is not installed.
  const std::vector<std::string>& Missing() const { return missing_; }

  // Known to a dictionary or the word list. Answers are remembered: a line
  // checked again at every key asks hunspell only about new words.
  bool Correct(std::string_view word);
  // At most `most` corrections, the dictionaries' best first.
  std::vector<std::string> Suggestions(std::string_view word, std::size_t most = 6);

  // The word list `path` (one word a line; a missing file is an empty list).
  // Empty, or why it could not be read.
  std::string UseWordList(std::string path);
  // The word is known from now on and added to the word list's file.
  // Empty, or why it could not be written (it is known for this run).
  std::string AddToWordList(std::string_view word);

 private:
  struct Dictionary;
  std::vector<std::unique_ptr<Dictionary>> dictionaries_;
  std::vector<std::string> missing_;
  std::unordered_set<std::string> ownWords_;
  std::unordered_map<std::string, bool> answers_;
  std::string wordListPath_;
};

}  // namespace zelko
