/*
 * Fixed tables tie each ion type to its mass offset and each activation to its ion set and name.
 * Mass calculations reach the offsets through the ion lookup, which, like the name lookup, uses
 * the enum value as an array index. Both tables must therefore keep their enum's order, while
 * parsing searches the names and does not depend on it.
 */
#include "core/ion_types.h"

#include <array>

#include "common/text_case.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {
namespace {

constexpr double HYDROGEN = 1.00783;
constexpr double CO = 27.99491;

// c ions weigh the residues before the cut plus 17.02635, as the ECD tool has
// always read them (ammonia weighs 17.02655: 0.1 ppm of a 2 kDa fragment).
// z-dot ions weigh y ions less 16.01872, x ions y ions plus 25.97926.
constexpr std::array<IonType, NUM_IONS> TYPES{{
    {Ion::C, "c", false, 17.02635},
    {Ion::Z_DOT, "z", true, WATER_MASS - 16.01872},
    {Ion::B, "b", false, 0.0},
    {Ion::Y, "y", true, WATER_MASS},
    {Ion::A, "a", false, -CO},
    {Ion::A_DOT, "a.", false, -CO + HYDROGEN},
    {Ion::X, "x", true, WATER_MASS + 25.97926},
    {Ion::Y_MINUS_H, "y-H", true, WATER_MASS - HYDROGEN},
}};

// The order within each set is the reading order callers receive.
constexpr std::array<Ion, 2> COLLISION{Ion::B, Ion::Y};
constexpr std::array<Ion, 2> ELECTRON{Ion::C, Ion::Z_DOT};
constexpr std::array<Ion, 4> ELECTRON_AND_COLLISION{Ion::B, Ion::Y, Ion::C, Ion::Z_DOT};
constexpr std::array<Ion, 8> PHOTON{Ion::A, Ion::A_DOT, Ion::B, Ion::C, Ion::X, Ion::Y, Ion::Y_MINUS_H, Ion::Z_DOT};

struct Named {
  Activation activation;
  std::string_view name;
};
constexpr std::array<Named, 7> NAMES{{{Activation::CID, "CID"},
                                      {Activation::HCD, "HCD"},
                                      {Activation::ETD, "ETD"},
                                      {Activation::ECD, "ECD"},
                                      {Activation::ETHCD, "EThcD"},
                                      {Activation::UVPD, "UVPD"},
                                      {Activation::MPD, "MPD"}}};

}  // namespace

const IonType& ionType(Ion ion) { return TYPES[static_cast<std::size_t>(ion)]; }

// The span views an array of static storage, so it stays valid after the return. Collision
// activations and MPD leave the switch and share the final return.
std::span<const Ion> ionsOf(Activation activation) {
  switch (activation) {
    case Activation::ETD:
    case Activation::ECD:
      return ELECTRON;
    case Activation::ETHCD:
      return ELECTRON_AND_COLLISION;
    case Activation::UVPD:
      return PHOTON;
    case Activation::CID:
    case Activation::HCD:
    case Activation::MPD:
      break;
  }
  return COLLISION;
}

// The proteoform mass already includes one water, so the water within a suffix offset is taken out
// again. With a proteoform of 10000 and a cut of 4000, y gives 6000, z-dot 5983.98128 and c
// 4017.02635.
double fragmentMass(Ion ion, double cutMass, double proteoformMass) {
  const IonType& type = ionType(ion);
  return type.suffix ? proteoformMass - cutMass + (type.offset - WATER_MASS) : cutMass + type.offset;
}

std::optional<Activation> parseActivation(std::string_view text) {
  for (const Named& named : NAMES) {
    if (equalsIgnoringCase(text, named.name)) return named.activation;
  }
  return std::nullopt;
}

std::string_view activationName(Activation activation) {
  return NAMES[static_cast<std::size_t>(activation)].name;
}

}  // namespace tessaline::search
