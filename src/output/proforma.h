// Proteoforms in ProForma 2 notation: fixed modifications as global ones
// (<[Carbamidomethyl]@C>), the N-terminal acetyl of the form before the
// sequence ([Acetyl]-), a known PTM by its Unimod name where it has one and by
// mass otherwise, at its residue or on the range of residues it may sit on
// ((KVLR)[Dimethyl]), and an unexplained shift as a mass on its range. A
// shift whose sites were weighed sits on its residues instead, with the
// probability of each as a localization group: T[#g1(0.12)]S[Phospho#g1(0.88)].
#pragma once

#include <string>
#include <vector>

#include "chem/ptm_definition.h"
#include "core/identification.h"
#include "core/search_protein.h"
#include "core/search_settings.h"

namespace tessaline::search {

// "+93.924", "-60.998": the sign always, three decimals.
std::string signedMass(double mass);

std::string proformaOf(const Identification& id, const SearchProtein& protein, const std::vector<PtmDefinition>& ptms,
                       const std::vector<FixedModification>& fixed);

}  // namespace tessaline::search
