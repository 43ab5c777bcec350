/*
 * Runs a tool's command line through CLI11 and maps the outcome to an exit status or to "go on",
 * and builds the validators for option values. A validator answers with an empty string to accept
 * a value and with the error text to refuse it.
 */
#include "cli/command_line.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace tessaline::search {

std::optional<int> parseToolCommandLine(CLI::App& app, int argc, const char* const* argv, const std::string& usage,
                                        const std::string& versionText, const std::function<void()>& validate) {
  const std::string& tool = app.get_name();
  const std::string helpPointer = "Try '" + tool + " --help' for more information.\n";
  if (argc <= 1) {
    std::cerr << "Usage: " << usage << '\n' << helpPointer;
    return 2;
  }
  try {
    app.parse(argc, argv);
    // Called inside the try block so that its CLI::ValidationError is reported like any other
    // usage error.
    if (validate) validate();
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << versionText << '\n';
    return 0;
  } catch (const CLI::ParseError& error) {
    std::cerr << tool << ": " << error.what() << '\n' << helpPointer;
    return 2;
  }
  return std::nullopt;
}

CLI::Validator numberWithin(double low, double high, bool lowAllowed) {
  std::ostringstream bounds;
  bounds << (lowAllowed ? "[" : "(") << low << " - " << high << "]";
  std::ostringstream wanted;
  wanted << "a number " << (lowAllowed ? "from " : "above ") << low << (lowAllowed ? " to " : " and at most ") << high;
  const std::string expected = wanted.str();
  // The lambda captures by copy because the validator outlives this call. For bounds 0 and 1 with
  // 0 excluded, the input "0" gives "expected a number above 0 and at most 1, not '0'".
  return CLI::Validator(
      [low, high, lowAllowed, expected](std::string& input) {
        double value = 0.0;
        const bool read = CLI::detail::lexical_cast(input, value);
        const bool inside = read && std::isfinite(value) && (lowAllowed ? value >= low : value > low) && value <= high;
        return inside ? std::string()
                      : std::string("expected ").append(expected).append(", not '").append(input).append("'");
      },
      "FLOAT in " + bounds.str());
}

CLI::Validator fdrRange() { return numberWithin(0.0, 1.0, false); }

CLI::Validator eValueRange() { return numberWithin(0.0, 1000.0, false); }

CLI::Validator nonEmptyName() {
  return CLI::Validator([](std::string& input) { return input.empty() ? std::string("the name is empty") : ""; }, "");
}

}  // namespace tessaline::search
