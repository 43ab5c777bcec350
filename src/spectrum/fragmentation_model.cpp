#include "spectrum/fragmentation_model.h"

namespace tessaline {

void FragmentationModel::buildECD() {
  candidateTypes.clear();
  candidateTypes.push_back(0);
  candidateTypes.push_back(1);
  // c ions weigh the cut mass plus 17.02635; z ions the rest of the precursor minus 16.01872.
  types.push_back({"c", 0, 0, 17.02635});
  types.push_back({"z", 1, 0, -16.01872});
  types.push_back({"c-H2O", 0, 1, -0.984213});
  types.push_back({"c-NH3", 0, 1, -0.000197});
  types.push_back({"z-H2O", 1, 1, -34.029283});
  types.push_back({"z-NH3", 1, 1, -33.045267});
}

}  // namespace tessaline
