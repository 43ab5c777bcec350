// The converter's command line. Throws ToolError with status 2 for every
// problem of the command line itself.
#pragma once

#include <string>
#include <vector>

namespace msalign {

enum class Command { Help, List, Extract };

struct Invocation {
  Command command = Command::Help;
  std::string file;
  std::string id;       // --id, empty when not given
  std::string scans;    // --scans, empty when not given
  bool all = false;     // --all
  std::string output;   // -o
  bool hasId = false, hasScans = false, hasOutput = false;
};

// `args` excludes the program name.
Invocation parseCommandLine(const std::vector<std::string>& args);

}  // namespace msalign
