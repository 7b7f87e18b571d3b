#include "protocol/nick_recovery.h"

#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::size_t kCutNick = 8;
constexpr std::size_t kDigits = 9;

}  // namespace

void NickRecovery::Start(std::string_view nick, std::vector<std::string> alternates) {
  base_ = std::string(nick);
  current_ = base_;
  alternates_ = std::move(alternates);
  if (alternates_.empty()) alternates_ = {base_ + "_", base_ + "__"};
  next_ = 0;
}

std::optional<std::string> NickRecovery::Next() {
  while (next_ < alternates_.size() + kDigits) {
    const std::size_t i = next_++;
    std::string candidate = i < alternates_.size()
                                ? alternates_[i]
                                : std::string(CutWholeCharacters(base_, kCutNick)) +
                                      static_cast<char>('1' + (i - alternates_.size()));
    // A candidate the server refused already, or the same as the one now, is no try.
    if (candidate.empty() || candidate == current_ || candidate == base_) continue;
    current_ = std::move(candidate);
    return current_;
  }
  return std::nullopt;
}

}  // namespace zelko
