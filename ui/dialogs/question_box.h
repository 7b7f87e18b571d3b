// The question box of the seam: a question with two buttons, the declining
// one the default, run by the frame's modal runner so that ticks go on.
#pragma once

#include <string_view>

class QWidget;

namespace zelko {

class TTickLoop;

bool AskQuestion(TTickLoop& ticks, QWidget* parent, std::string_view text, std::string_view caption,
                 std::string_view accept, std::string_view decline);

}  // namespace zelko
