// Signals the client must survive.
#pragma once

namespace zelko {

// A write to a socket whose peer has gone must fail, not end the program:
// every program of the project calls this first.
void IgnoreSigpipe();
// A write past the file-size limit must fail with EFBIG, not end the
// program (SIGXFSZ): whatever writes logs or recordings calls this.
void IgnoreFileSizeSignal();

// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) end the
// program the way Exit does. The handler only writes the signal's number
// into a pipe; the timer tick takes it from there. Each handler is used once
// (SA_RESETHAND): a second signal of the same kind ends the program at once,
// for a user whose clean end takes too long. False when the pipe could not
// be made (the signals then keep their default action).
bool CatchStopSignals();
// The number of a stop signal that arrived since the last call, or 0.
// Never blocks.
int TakeStopSignal();
// The pipe's reading end, readable while a stop signal waits to be taken:
// an event loop watches it so that the signal is heard in every state.
// -1 before CatchStopSignals made the pipe.
int StopSignalDescriptor();

}  // namespace zelko
