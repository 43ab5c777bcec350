// Writes a whole file or nothing: the text goes to a new temporary file in the
// target's directory, which is then renamed over the target. Throws ToolError
// (status 1) naming the target when any step fails; the temporary file is
// removed then.
#pragma once

#include <string>

namespace msalign {

void writeFileAtomically(const std::string& path, const std::string& text);

}  // namespace msalign
