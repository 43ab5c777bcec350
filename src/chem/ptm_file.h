// Reading a PTM definition file ("TopDownPTMs.txt"): one definition per line of
// at least six fields separated by blanks or tabs: residues (labels joined by
// ":" or ",", or N_TERM, C_TERM), mass shift, OPTIONAL or another kind, region
// (ALL, N_TERM, C_TERM or an offset -9..9), unique name, display name. Lines of
// fewer fields and lines whose first field begins with "#" are no definition.
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "common/input_error.h"

namespace tessaline {

// A PTM file that cannot be read, or its first faulty definition. Definitions
// are checked line by line as read; repeated names only once the whole file is
// read, so a faulty line anywhere comes first.
class PtmFileError : public InputError {
 public:
  enum class Kind {
    CannotOpen,      // the file cannot be read
    UnknownResidue,  // subject: the residue token that is no label, N_TERM or C_TERM
    BadRegion,       // subject: the region field, a number outside -9..9
    RepeatedName,    // subject: the name; the line is the later one of the two
  };

  // lineNumber is 1-based (0 for CannotOpen); line and lineEnding are the whole
  // line as read, for UnknownResidue.
  PtmFileError(Kind kind, const std::string& path, long lineNumber, const std::string& subject,
               const std::string& line = {}, const std::string& lineEnding = {});

  Kind kind() const { return kind_; }
  const std::string& subject() const { return subject_; }
  const std::string& lineText() const { return lineText_; }
  // "\n", "\r\n", or "" for a last line without a line feed.
  const std::string& lineEnding() const { return lineEnding_; }

 private:
  Kind kind_;
  std::string subject_;
  std::string lineText_;
  std::string lineEnding_;
};

// The definitions of the file at path, in file order, with residue labels
// looked up in config's label index. Throws PtmFileError, or FileTooLarge
// (common/text_file.h).
std::vector<PtmDefinition> readPtmDefinitions(const std::string& path, const Config& config);

}  // namespace tessaline
