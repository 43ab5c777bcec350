// Fragment ion types and the activations that make them.
//
// Every type is a fixed neutral mass away from the residues on its side of the
// cut: a prefix ion weighs the residues before the cut (and their shifts) plus
// its offset, a suffix ion the residues after the cut plus its offset.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessaline::search {

enum class Activation : std::uint8_t { CID, HCD, ETD, ECD, ETHCD, UVPD, MPD };

// Ion types by id. c and z come first: a peak's reading as a c ion is type 0
// and as a z ion type 1, whatever the set.
enum class Ion : std::uint8_t { C, Z_DOT, B, Y, A, A_DOT, X, Y_MINUS_H };
inline constexpr std::size_t NUM_IONS = 8;

struct IonType {
  Ion ion = Ion::C;
  std::string_view label;  // as spectra are labelled: c12, z7, a.5, y-H3
  bool suffix = false;     // holds the C-terminal side of the cut
  double offset = 0.0;     // added to the residues on its side, daltons
};

const IonType& ionType(Ion ion);

// The neutral mass of a fragment of this type at a cut whose prefix (the
// residues before it, their shifts and the N-terminal form) weighs cutMass,
// of a proteoform of proteoformMass: a suffix ion weighs the proteoform less
// the prefix and water.
double fragmentMass(Ion ion, double cutMass, double proteoformMass);

// The ion types a spectrum of this activation is read as, in reading order:
// CID, HCD and MPD b and y; ETD and ECD c and z-dot; EThcD b, y, c and
// z-dot; UVPD a, a-dot, b, c, x, y, y-H and z-dot.
std::span<const Ion> ionsOf(Activation activation);

// CID, HCD, ETD, ECD, EThcD (or ETHCD), UVPD, MPD in any case; none for
// anything else.
std::optional<Activation> parseActivation(std::string_view text);

// CID, HCD, ETD, ECD, EThcD, UVPD, MPD.
std::string_view activationName(Activation activation);

}  // namespace tessaline::search
