// The usage banner and the stop for a bad command line.
#pragma once

#include <string>

namespace tessaline {

void printUsage();
// "Error: " and the message, an empty line, the banner; exit status 1, no pause.
[[noreturn]] void usageError(const std::string& message);

}  // namespace tessaline
