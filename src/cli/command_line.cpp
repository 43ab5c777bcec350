#include "cli/command_line.h"

#include <iostream>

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

}  // namespace tessaline::search
