// The command line: the input split into arguments at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/run_options.h"
#include "harness.h"

// Runs the command line parser on the arguments and checks the ranges of every option set it
// accepts; a fatal stop is a normal end for bad arguments.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments{"tessaline"};
  // Empty input leaves the program name alone. Otherwise n NUL bytes give n + 1 further arguments:
  // "a\0\0b" becomes "a", "" and "b".
  if (size > 0) {
    arguments.emplace_back();
    for (const char c : tessaline::fuzz::asText(data, size)) {
      if (c == '\0') {
        arguments.emplace_back();
      } else {
        arguments.back() += c;
      }
    }
  }
  std::vector<const char*> argv;
  // The pointers lead into the strings, so this must wait until `arguments` has stopped growing; a
  // reallocation would leave them dangling.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  // Ends argv as main has it; the count passed below leaves it out.
  argv.push_back(nullptr);

  tessaline::RunOptions options;
  const bool accepted = tessaline::fuzz::runGuarded(
      [&] { options = tessaline::parseCommandLine(static_cast<int>(arguments.size()), argv.data()); });
  if (accepted) {
    using tessaline::fuzz::check;
    check(!options.peakListPath.empty() && !options.sequencePath.empty(), "both paths are set");
    check(options.maxGeneralShifts >= 0 && options.maxGeneralShifts <= 99, "-general within 0..99");
    check(options.maxSpecificShifts >= 0 && options.maxSpecificShifts <= 99, "-specific within 0..99");
    check(options.numForms >= 1 && options.numForms <= 10, "-num_forms within 1..10");
    check(options.ppm > 0.0 && options.ppm <= 1000.0, "-PPM within (0, 1000]");
  }
  return 0;
}
