// Shared pieces of the fuzz targets: fatal stops turned into a return, standard
// output discarded, and a scratch directory for input files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessaline::fuzz {

// Runs body with standard output discarded, as the tool runs its libraries: a
// problem they throw is written and stops the run (driver/problem_report.h).
// A fatal stop is an expected end of a run on bad input: it ends body and the
// call returns false. Any other exception is left to the fuzzer, which reports
// it.
bool runGuarded(const std::function<void()>& body);

// The directory of this process for its input files, made on first use and
// removed when the process exits normally.
const std::string& scratchDir();

// Writes the bytes to a file of the scratch directory and returns its path.
std::string writeScratchFile(const std::string& name, std::string_view bytes);

// Ends the process with a report when an invariant of a finished run fails.
void check(bool ok, const char* what);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tessaline::fuzz
