// The spelling all input lines of the frame share: the dictionaries of the
// options' languages and the user's word list (kWordListFileName in the
// files folder), opened at start and again when the options change them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/options.h"
#include "platform/spell_checker.h"

namespace zelko {

inline constexpr std::string_view kWordListFileName = "dictionary.txt";

class TFrameSpelling {
 public:
  // Opens what `options` ask for, unless it is open already; lines saying
  // what could not be used (a word list, a dictionary asked for by name).
  std::vector<std::string> Apply(const Options& options, const std::string& wordListPath);
  // Nothing while spelling is off or no dictionary is installed.
  SpellChecker* Checker() { return checker_ && checker_->Usable() ? checker_.get() : nullptr; }

 private:
  std::unique_ptr<SpellChecker> checker_;
  std::vector<std::string> languages_;
};

}  // namespace zelko
