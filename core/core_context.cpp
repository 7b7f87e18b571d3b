#include "core/core_context.h"

namespace zelko {

InterpreterEnv CoreContext::Interpreter() {
  InterpreterEnv env{interpreter, settings.ownNick, settings.realName, *sender, [this] {
                       LocalTime t;
                       clock.LocalHourMinute(t.hour, t.minute);
                       return t;
                     }};
  env.ignoreInChannels = options.ignoreInChannels;
  env.ignoreNotice = options.ignoreNotice;
  env.localDate = LocalDateText;
  return env;
}

}  // namespace zelko
