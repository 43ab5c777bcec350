// Reads an msalign file (TopFD, FLASHDeconv): blocks from "BEGIN IONS" to
// "END IONS", each with KEY=VALUE header lines and peak lines of mass,
// intensity and further columns. Throws ToolError (status 1) at the first
// fault, naming the file and line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "spectrum.h"

namespace msalign {

// `name` is used in messages only.
std::vector<Spectrum> readMsalign(std::istream& in, const std::string& name);

// Opens `path` and reads it; an unreadable path is a ToolError too.
std::vector<Spectrum> readMsalignFile(const std::string& path);

}  // namespace msalign
