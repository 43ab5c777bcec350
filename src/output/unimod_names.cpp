/*
 * Looks a modification up by exact name in a fixed table, then accepts the name only if the masses
 * agree as well. The table is small and constant, so a linear scan serves.
 */
#include "output/unimod_names.h"

#include <array>
#include <cmath>

namespace tessaline::search {
namespace {

// Monoisotopic mass differences from Unimod.
constexpr std::array<UnimodEntry, 22> ENTRIES = {{
    {"Acetyl", 42.010565},       {"Methyl", 14.015650},          {"Dimethyl", 28.031300},
    {"Trimethyl", 42.046950},    {"Phospho", 79.966331},         {"Oxidation", 15.994915},
    {"Dioxidation", 31.989829},  {"Carbamidomethyl", 57.021464}, {"Carboxymethyl", 58.005479},
    {"Deamidated", 0.984016},    {"Amidated", -0.984016},        {"Formyl", 27.994915},
    {"Succinyl", 100.016044},    {"Crotonyl", 68.026215},        {"Malonyl", 86.000394},
    {"Propionyl", 56.026215},    {"Butyryl", 70.041865},         {"GlyGly", 114.042927},
    {"Hydroxylation", 15.994915}, {"Nitro", 44.985078},          {"Sulfo", 79.956815},
    {"Glutathione", 305.068156},
}};

// A PTM file's mass and Unimod's must agree this closely for the name to be used.
constexpr double SAME_MASS = 1e-4;

}  // namespace

std::optional<UnimodEntry> unimodEntry(std::string_view name) {
  for (const UnimodEntry& entry : ENTRIES) {
    if (entry.name == name) return entry;
  }
  return std::nullopt;
}

std::optional<std::string> unimodNameFor(std::string_view displayName, double mass) {
  const std::optional<UnimodEntry> entry = unimodEntry(displayName);
  // Name first, then mass: Oxidation and Hydroxylation weigh the same here, so mass alone could
  // not tell them apart. "Phospho" at 79.9663 is 0.000031 off and keeps its name; at 79.967 it is
  // 0.000669 off and yields nothing.
  if (!entry || std::fabs(entry->mass - mass) > SAME_MASS) return std::nullopt;
  return std::string(entry->name);
}

}  // namespace tessaline::search
