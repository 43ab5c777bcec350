// Fragment ion types: how a fragment's mass relates to a cut of the protein.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaline {

// The mass of water, added to the summed residue masses for a whole protein.
constexpr double WATER_MASS = 18.010563;

struct FragmentType {
  std::string label;
  std::int32_t isSuffix = 0;  // 1: the fragment holds the C-terminal side of the cut
  std::int32_t isLoss = 0;    // 1 for the neutral-loss types
  double massOffset = 0.0;    // prefix: cut mass + offset; suffix: (M - cut mass) + offset
};

struct FragmentationModel {
  std::vector<FragmentType> types;
  std::vector<std::int32_t> candidateTypes;  // the types peaks are read as, in this order

  // ECD: c and z ions, each also with a water and an ammonia loss.
  void buildECD();
};

}  // namespace tessaline
