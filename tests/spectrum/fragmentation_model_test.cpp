#include "spectrum/fragmentation_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline {
namespace {

TEST(FragmentationModel, EcdHasSixTypesAndCandidatesCThenZ) {
  struct Case {
    const char* label;
    std::int32_t isSuffix;
    std::int32_t isLoss;
    double massOffset;
  } cases[] = {
      {"c", 0, 0, 17.02635},        {"z", 1, 0, -16.01872},      {"c-H2O", 0, 1, -0.984213},
      {"c-NH3", 0, 1, -0.000197},   {"z-H2O", 1, 1, -34.029283}, {"z-NH3", 1, 1, -33.045267},
  };
  FragmentationModel model;
  model.buildECD();
  ASSERT_EQ(model.types.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(model.types[i].label, c.label) << i;
    EXPECT_EQ(model.types[i].isSuffix, c.isSuffix) << c.label;
    EXPECT_EQ(model.types[i].isLoss, c.isLoss) << c.label;
    EXPECT_EQ(model.types[i].massOffset, c.massOffset) << c.label;
  }
  EXPECT_EQ(model.candidateTypes, (std::vector<std::int32_t>{0, 1}));
}

TEST(FragmentationModel, LossTypesAreTheirBaseMinusWaterOrAmmonia) {
  FragmentationModel model;
  model.buildECD();
  constexpr double AMMONIA = 17.026547;
  struct Case {
    int loss;
    int base;
    double lost;
  } cases[] = {{2, 0, WATER_MASS}, {3, 0, AMMONIA}, {4, 1, WATER_MASS}, {5, 1, AMMONIA}};
  for (const Case& c : cases) {
    EXPECT_NEAR(model.types[c.loss].massOffset, model.types[c.base].massOffset - c.lost, 1e-9)
        << model.types[c.loss].label;
    EXPECT_EQ(model.types[c.loss].isSuffix, model.types[c.base].isSuffix) << model.types[c.loss].label;
  }
}

}  // namespace
}  // namespace tessaline
