// The common PTM set the tools search with when given none: installed beside
// them (share/tessaline/TopDownPTMs.txt), or copied into the build tree.
#pragma once

#include <string>

namespace tessaline::search {

// Its path, or an empty string when it is in neither place.
std::string defaultPtmFile();

}  // namespace tessaline::search
