// One run of the tool, from the command line to the console.
#pragma once

namespace tessaline {

// Returns the exit status of a complete run; fatal errors end the process.
int runTessaline(int argc, const char* const* argv);

}  // namespace tessaline
