// A background thread that must yield to the window thread when the
// machine is busy (the history's writer).
#pragma once

namespace zelko {

// The calling thread runs at a lower priority from now on (best effort).
void LowerThreadPriority();

}  // namespace zelko
