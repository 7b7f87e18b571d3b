#include "platform/spell_checker.h"

#include <hunspell.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/error_text.h"

namespace zelko {

namespace {

// Remembered answers are forgotten past this many words.
constexpr std::size_t kMostAnswers = 20000;

// UTF-8 to Latin-1; nothing when a character has no Latin-1 form.
std::optional<std::string> Latin1Of(std::string_view utf8) {
  std::string out;
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    const auto c = static_cast<unsigned char>(utf8[k]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && k + 1 < utf8.size()) {
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++k]) & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string Utf8OfLatin1(std::string_view latin1) {
  std::string out;
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string LanguageOfLocale(std::string_view locale) {
  const std::size_t end = locale.find_first_of(".@");
  return std::string(locale.substr(0, end));
}

}  // namespace

std::vector<std::string> SpellLanguages(std::span<const std::string> configured) {
  if (!configured.empty()) return {configured.begin(), configured.end()};
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string language = LanguageOfLocale(value);
    if (language == "C" || language == "POSIX" || language.empty()) break;
    return {language};
  }
  return {"en_US"};
}

struct SpellChecker::Dictionary {
  Hunhandle* handle = nullptr;
  bool utf8 = true;
  ~Dictionary() { Hunspell_destroy(handle); }

  // The word in the dictionary's encoding; nothing when it has none.
  std::optional<std::string> Encoded(std::string_view word) const {
    if (utf8) return std::string(word);
    return Latin1Of(word);
  }
  bool Knows(std::string_view word) const {
    const std::optional<std::string> encoded = Encoded(word);
    return encoded && Hunspell_spell(handle, encoded->c_str()) != 0;
  }
  void Suggest(std::string_view word, std::vector<std::string>& into, std::size_t most) const {
    const std::optional<std::string> encoded = Encoded(word);
    if (!encoded) return;
    char** list = nullptr;
    const int count = Hunspell_suggest(handle, &list, encoded->c_str());
    for (int k = 0; k < count && into.size() < most; ++k) {
      std::string suggestion = utf8 ? std::string(list[k]) : Utf8OfLatin1(list[k]);
      if (std::find(into.begin(), into.end(), suggestion) == into.end()) {
        into.push_back(std::move(suggestion));
      }
    }
    Hunspell_free_list(handle, &list, count);
  }
};

SpellChecker::SpellChecker(std::span<const std::string> languages, std::string_view folder) {
  for (const std::string& language : languages) {
    // A name is a file name in the folder, never a path.
    const bool plain = !language.empty() && language.find('/') == std::string::npos &&
                       language.front() != '.';
    const std::string base = std::string(folder) + "/" + language;
    if (!plain || !std::ifstream(base + ".aff") || !std::ifstream(base + ".dic")) {
      missing_.push_back(language);
      continue;
    }
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->handle = Hunspell_create((base + ".aff").c_str(), (base + ".dic").c_str());
    if (!dictionary->handle) {
      missing_.push_back(language);
      continue;
    }
    const std::string_view encoding = Hunspell_get_dic_encoding(dictionary->handle);
    dictionary->utf8 = encoding == "UTF-8" || encoding == "utf-8";
    dictionaries_.push_back(std::move(dictionary));
  }
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::Correct(std::string_view word) {
  std::string key(word);
  if (const auto found = answers_.find(key); found != answers_.end()) return found->second;
  bool known = ownWords_.count(key) > 0;
  for (std::size_t k = 0; !known && k < dictionaries_.size(); ++k) {
    known = dictionaries_[k]->Knows(word);
  }
  if (answers_.size() >= kMostAnswers) answers_.clear();
  answers_.emplace(std::move(key), known);
  return known;
}

std::vector<std::string> SpellChecker::Suggestions(std::string_view word, std::size_t most) {
  std::vector<std::string> found;
  for (const auto& dictionary : dictionaries_) dictionary->Suggest(word, found, most);
  return found;
}

std::string SpellChecker::UseWordList(std::string path) {
  wordListPath_ = std::move(path);
  errno = 0;
  std::ifstream in(wordListPath_);
  if (!in) return errno == ENOENT ? std::string() : wordListPath_ + ": " + ErrorText(errno);
  std::string word;
  while (std::getline(in, word)) {
    if (!word.empty() && word.back() == '\r') word.pop_back();
    if (!word.empty()) ownWords_.insert(word);
  }
  answers_.clear();
  if (in.bad()) return wordListPath_ + ": " + ErrorText(errno);
  return {};
}

std::string SpellChecker::AddToWordList(std::string_view word) {
  const std::string text(word);
  if (text.empty() || text.find_first_of("\r\n") != std::string::npos) return {};
  ownWords_.insert(text);
  answers_.erase(text);
  if (wordListPath_.empty()) return {};
  std::ofstream out(wordListPath_, std::ios::app);
  out << text << '\n';
  out.flush();
  if (!out) return "Cannot add the word to " + wordListPath_ + ": " + ErrorText(errno);
  return {};
}

}  // namespace zelko
