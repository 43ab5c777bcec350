// The protein of a run, read from its sequence file.
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"
#include "common/input_error.h"

namespace tessaline {

// A sequence file that cannot be read, or a faulty entry of its "#MODS" line.
class SequenceFileError : public InputError {
 public:
  enum class Kind {
    CannotOpen,         // the file cannot be read
    UnknownMod,         // subject: the name, which is no PTM of the config
    UnknownModResidue,  // subject: the residue label, which is no label
  };

  // lineNumber is 1-based (0 for CannotOpen).
  SequenceFileError(Kind kind, const std::string& path, long lineNumber, const std::string& subject);

  Kind kind() const { return kind_; }
  const std::string& subject() const { return subject_; }

 private:
  Kind kind_;
  std::string subject_;
};

// One entry of the "#MODS" line: a known modification said to sit on a residue.
struct DeclaredMod {
  int ptmIndex = -1;      // index into Config::ptms
  int residueIndex = -1;  // residue index of the label written
  int position = -1;      // as written; -1 when not given
};

struct ProteinSequence {
  std::vector<int> residues;  // residue indices in protein order
  const Config* config = nullptr;
  std::vector<DeclaredMod> declaredMods;
  std::string name;  // header text after ">"
  std::string text;  // canonical text of all sequence lines

  // Reads the file; false when it holds no characters at all, which leaves the
  // protein as it was. Throws SequenceFileError for a file that cannot be read
  // or a faulty "#MODS" entry, PeptideError (chem/peptide.h) for a faulty
  // sequence line, and FileTooLarge.
  bool read(const std::string& path, const Config& readConfig);
  // P(0) = 0 and P(k) = P(k-1) + mass of residue k; a gap weighs 9999.999.
  void prefixMasses(std::vector<double>& out) const;
  // Sum of all residue masses, without water.
  double totalMass() const;
};

}  // namespace tessaline
