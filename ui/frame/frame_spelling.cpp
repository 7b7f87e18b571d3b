/*
 * Opens the shared spell checker anew only when spelling is on and its languages changed,
 * returning lines for what could not be used.
 */
#include "ui/frame/frame_spelling.h"

namespace zelko {

std::vector<std::string> TFrameSpelling::Apply(const Options& options,
                                               const std::string& wordListPath) {
  if (!options.spellCheck) {
    // Pointers from an earlier Checker() call die here, as they do when the checker is replaced
    // below.
    checker_.reset();
    languages_.clear();
    return {};
  }
  const std::vector<std::string> languages = SpellLanguages(options.spellLanguages);
  // Unchanged languages return no lines, so a missing dictionary is not reported again at each
  // call.
  if (checker_ && languages == languages_) return {};
  checker_ = std::make_unique<SpellChecker>(languages);
  languages_ = languages;
  std::vector<std::string> problems;
  // The desktop's own language may have no dictionary; one named is missed.
  if (!options.spellLanguages.empty()) {
    for (const std::string& missing : checker_->Missing()) {
      problems.push_back("[CLIENT] No spelling dictionary is installed for " + missing);
    }
  }
  if (!checker_->Usable()) return problems;
  if (std::string problem = checker_->UseWordList(wordListPath); !problem.empty()) {
    problems.push_back("[CLIENT] Cannot read the word list " + problem);
  }
  return problems;
}

}  // namespace zelko
