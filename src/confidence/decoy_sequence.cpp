#include "confidence/decoy_sequence.h"

#include <algorithm>

namespace tessaline::confidence {

std::string decoySequence(const std::string& target) {
  std::string decoy = target;
  if (decoy.size() > 2) std::reverse(decoy.begin() + 1, decoy.end());
  return decoy;
}

}  // namespace tessaline::confidence
