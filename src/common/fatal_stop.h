// The one way a run ends early: every fatal error of the tool goes through here.
#pragma once

namespace tessaline {

// What actually ends the process. The default flushes standard output and exits
// with the status; tests and fuzz harnesses install their own (for example one
// that throws) so that a fatal error can be observed without leaving the process.
using StopHandler = void (*)(int status);

// Installs a handler and returns the previous one; nullptr restores the default.
StopHandler setStopHandler(StopHandler handler);

// Ends the run with the given status without any pause. A replacement handler
// must not return; if it does, the process exits anyway.
[[noreturn]] void stopProcess(int status);

// The stop used by every reader and checker: when standard input and standard
// output are both terminals it shows "Press any key to continue . . ." and waits
// for one key, so a user who started the tool from a window can read the message;
// otherwise it ends at once. Every caller has written its message already.
[[noreturn]] void pauseAndExit(int status);

}  // namespace tessaline
