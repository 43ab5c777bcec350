// What a search is asked for, with its defaults: the one settings type that a
// search, its shards and their merge share. The command line fills it, the
// aligner, the filter and the confidence model read it, and a shard's hits
// file keeps it so that only shards of the same search merge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ion_types.h"
#include "core/n_term_form.h"

namespace tessaline::search {

// A mass added to every residue of one kind (carbamidomethyl cysteine).
struct FixedModification {
  char residue = 'C';
  double mass = 0.0;
  std::string name;  // Unimod name, or empty to write the mass

  bool operator==(const FixedModification&) const = default;
};

struct SearchSettings {
  int maxKnown = 2;        // known-PTM units a proteoform may carry (--max-specific)
  int maxUnexplained = 1;  // unexplained mass shifts it may carry (--max-general)
  double ppm = 10.0;       // fragment and precursor tolerance
  std::vector<NTermForm> nTermForms = {NTermForm::NONE, NTermForm::NME, NTermForm::NME_ACETYLATION,
                                       NTermForm::M_ACETYLATION};
  std::string nTermFormsText = "NONE,NME,NME_ACETYLATION,M_ACETYLATION";  // as given
  std::vector<FixedModification> fixedMods;
  std::string fixedModsText;    // as given
  std::size_t candidates = 10;  // proteins the filter keeps per spectrum for the alignment
  // --activation: every spectrum read as fragmented this way; none (FILE):
  // each as its ACTIVATION says.
  std::optional<Activation> activation;

  bool operator==(const SearchSettings&) const = default;
};

// What keeps the alignment of one candidate cheap.
struct AlignmentLimits {
  // The largest mass an unexplained shift may have (either sign): it bounds
  // where a proteoform of the precursor's mass can end.
  double maxShiftMass = 500.0;
  // Larger alignment tables are not filled (the candidate is left out).
  std::uint64_t maxTableBytes = std::uint64_t{512} << 20;
};

}  // namespace tessaline::search
