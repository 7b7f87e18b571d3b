// Signals the client must survive.
#pragma once

namespace zelko {

// A write to a socket whose peer has gone must fail, not end the program:
// every program of the project calls this first.
void IgnoreSigpipe();

}  // namespace zelko
