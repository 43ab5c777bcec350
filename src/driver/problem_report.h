// How a run of the tool ends when a library reports a problem: the libraries
// throw their error types and print nothing; the tool words each problem on
// standard output as it always has and stops.
#pragma once

#include <functional>

namespace tessaline {

// Runs body. When it throws one of the libraries' error types, writes the
// tool's message for it to standard output (after whatever the run has written
// so far) and ends the run with status 1 through pauseAndExit; a table that was
// never filled (UnfilledTableError) ends it through stopProcess, without the
// pause. Any other exception passes through.
void stopOnProblem(const std::function<void()>& body);

}  // namespace tessaline
