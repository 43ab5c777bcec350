// One run of the tool, from the command line to the console.
#pragma once

namespace tessaline {

// Returns the exit status of a complete run; a bad command line or a problem
// with the inputs ends the process with its message (driver/problem_report.h).
int runTessaline(int argc, const char* const* argv);

}  // namespace tessaline
