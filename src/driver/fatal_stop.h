// The one way a run of the tool ends early: every stop of the front end, after
// its message, goes through here. The libraries never stop the process; they
// throw, and driver/problem_report.h turns what they throw into a stop.
#pragma once

namespace tessaline {

// What actually ends the process. The default flushes standard output and exits
// with the status; tests and fuzz harnesses install their own (for example one
// that throws) so that a fatal error can be observed without leaving the process.
// pauses tells whether the stop is one that waits for a key on a terminal.
using StopHandler = void (*)(int status, bool pauses);

// Installs a handler and returns the previous one; nullptr restores the default.
StopHandler setStopHandler(StopHandler handler);

// Ends the run with the given status without any pause. A replacement handler
// must not return; if it does, the process exits anyway.
[[noreturn]] void stopProcess(int status);

// The stop after an input or resource problem: when standard input and standard
// output are both terminals it shows "Press any key to continue . . ." and waits
// for one key, so a user who started the tool from a window can read the
// message; otherwise it ends at once. A replacement handler is called instead of
// the pause. Every caller has written its message already.
[[noreturn]] void pauseAndExit(int status);

}  // namespace tessaline
