// Pieces of the summaries the tools write on standard error and into
// settings.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/search_inputs.h"

namespace tessaline::search {

// "1 spectrum", "2 spectra".
std::string counted(std::uint64_t count, const char* one, const char* many);

// " (2 without peaks, 1 not ETD or ECD)": how many were left out for each
// reason, in the order first met; nothing when none was.
std::string skippedKinds(const std::vector<SkippedInput>& skipped);

// The command line as given, its words joined by spaces.
std::string commandLineText(int argc, const char* const* argv);

}  // namespace tessaline::search
