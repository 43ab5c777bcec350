// The two commands of the converter. Both throw ToolError on failure; extract
// writes its warnings to `warnings`.
#pragma once

#include <ostream>

#include "command_line.h"

namespace msalign {

void runList(const Invocation& inv, std::ostream& out);
void runExtract(const Invocation& inv, std::ostream& out, std::ostream& warnings);

}  // namespace msalign
