// The N-terminal forms a protein is searched in: as is, with its initiator Met
// removed, with the Met removed and the new N-terminus acetylated, or with the
// Met acetylated.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::search {

inline constexpr double ACETYL_MASS = 42.010565;

enum class NTermForm { NONE, NME, NME_ACETYLATION, M_ACETYLATION };

struct NTermFormEffect {
  int removedResidues = 0;  // residues taken off the N-terminus
  double addedMass = 0.0;   // mass put on the new N-terminus
  bool acetylated = false;
};

std::string_view nameOf(NTermForm form);
std::optional<NTermForm> parseNTermForm(std::string_view name);
// A comma-separated list such as "NONE,NME"; nothing when a name is unknown
// (unknownName then holds it). Repeated names count once.
std::optional<std::vector<NTermForm>> parseNTermForms(std::string_view list, std::string& unknownName);

// What the form does to a protein; nothing when it does not apply (the Met
// forms need an initiator Met and a residue after it).
std::optional<NTermFormEffect> effectOn(NTermForm form, std::string_view sequence);

}  // namespace tessaline::search
