#include "core/core_context.h"

namespace zelko {

InterpreterEnv CoreContext::Interpreter() {
  return InterpreterEnv{interpreter,
                        settings.ownNick,
                        settings.realName,
                        *sender,
                        [this] {
                          LocalTime t;
                          clock.LocalHourMinute(t.hour, t.minute);
                          return t;
                        },
                        LocalDateText};
}

}  // namespace zelko
