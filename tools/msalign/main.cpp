// tessaline-msalign: msalign files to tessaline peak lists.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "tool_error.h"
#include "usage.h"

// Maps each outcome to an exit status: 0, the ToolError's own status, or BAD_INPUT when standard
// output fails. Output is flushed before the stream is tested, since a buffered write may fail
// only then. After an error it is flushed ahead of the message. Among ToolErrors, only usage
// faults get the help hint.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const msalign::Invocation inv = msalign::parseCommandLine(args);
    switch (inv.command) {
      case msalign::Command::Help:
        std::cout << msalign::USAGE_TEXT;
        break;
      case msalign::Command::List:
        msalign::runList(inv, std::cout);
        break;
      case msalign::Command::Extract:
        msalign::runExtract(inv, std::cout, std::cerr);
        break;
    }
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "tessaline-msalign: cannot write to standard output\n";
      return msalign::BAD_INPUT;
    }
    return 0;
  } catch (const msalign::ToolError& error) {
    std::cout.flush();
    if (error.status() == msalign::BAD_USAGE) {
      std::cerr << "tessaline-msalign: " << error.what() << "\nTry 'tessaline-msalign -h' for help.\n";
    } else {
      std::cerr << error.what() << '\n';
    }
    return error.status();
  }
}
