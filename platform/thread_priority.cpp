#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace zelko {

void LowerThreadPriority() {
  // On Linux a nice value belongs to the thread named by its id.
  (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

}  // namespace zelko
