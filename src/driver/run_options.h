// The command line of a run.
#pragma once

#include <string>

namespace tessaline {

struct RunOptions {
  std::string peakListPath;
  std::string sequencePath;
  int maxGeneralShifts = 0;   // 0..99
  int maxSpecificShifts = 0;  // 0..99
  int numForms = 1;           // 1..10
  bool printForms = false;
  double ppm = 10.0;          // (0, 1000]
};

// Accepts the whole command line or stops the run with the usage banner.
RunOptions parseCommandLine(int argc, const char* const* argv);

}  // namespace tessaline
