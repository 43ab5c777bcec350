// What the search tells a user whose input file is not what its place on the
// command line wants: a hint from what the file looks like (input/file_kind.h)
// after the error that reading it gave, and why a spectra file gives nothing
// to search.
#pragma once

#include <string>

#include "input/input_loading.h"

namespace tessaline::search {

enum class InputRole { Spectra, Database, PtmFile };

// "this looks like an msalign file: the order is SPECTRA DATABASE" and the like;
// "" when the file looks like what its role wants, or like nothing known.
std::string wrongFileHint(const std::string& path, InputRole role);

// `message` ("FILE:LINE: what is wrong") with the hint for the file after it.
std::string withWrongFileHint(const std::string& message, const std::string& path, InputRole role);

// One sentence on why a spectra file whose blocks (BEGIN IONS ... END IONS)
// are all left out gives nothing to search, naming the file: how many blocks
// it has and, when all of them were read into `loaded` (no --blocks range
// short of the file), for what reasons.
std::string noSpectrumMessage(const std::string& path, const LoadedSpectra& loaded);

}  // namespace tessaline::search
