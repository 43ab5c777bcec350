/*
 * Checks the table of fragment types that buildECD fills: c and z first, then their water and
 * ammonia losses. The candidateTypes list holds indexes into that table and names the types used
 * to read peaks.
 */
#include "spectrum/fragmentation_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace tessaline {
namespace {

// Peaks are read as c ions (the cut mass plus 17.02635) and z ions (the rest of
// the precursor minus 16.01872), in that order.
TEST(FragmentationModel, EcdReadsPeaksAsCThenZIons) {
  FragmentationModel model;
  model.buildECD();
  ASSERT_EQ(model.types.size(), 6u);
  // The loss types are in the table but not in this list.
  EXPECT_EQ(model.candidateTypes, (std::vector<std::int32_t>{0, 1}));
  const FragmentType& c = model.types[0];
  EXPECT_EQ(c.label, "c");
  EXPECT_EQ(c.isSuffix, 0);
  EXPECT_EQ(c.isLoss, 0);
  EXPECT_EQ(c.massOffset, 17.02635);
  const FragmentType& z = model.types[1];
  EXPECT_EQ(z.label, "z");
  EXPECT_EQ(z.isSuffix, 1);
  EXPECT_EQ(z.isLoss, 0);
  EXPECT_EQ(z.massOffset, -16.01872);
}

TEST(FragmentationModel, LossTypesAreTheirBaseMinusWaterOrAmmonia) {
  FragmentationModel model;
  model.buildECD();
  constexpr double AMMONIA = 17.026547;
  // Each row ties a loss type to its base by index. For type 3 the offset is 17.02635 - 17.026547
  // = -0.000197, labelled c-NH3.
  struct Case {
    int loss;
    int base;
    const char* lostLabel;
    double lost;
  } cases[] = {{2, 0, "H2O", WATER_MASS}, {3, 0, "NH3", AMMONIA}, {4, 1, "H2O", WATER_MASS}, {5, 1, "NH3", AMMONIA}};
  // Six types must exist before the loop indexes them: four losses and two bases.
  ASSERT_EQ(model.types.size(), std::size(cases) + 2);
  for (const Case& c : cases) {
    const FragmentType& loss = model.types[c.loss];
    const FragmentType& base = model.types[c.base];
    EXPECT_EQ(loss.label, base.label + "-" + c.lostLabel) << c.loss;
    EXPECT_EQ(loss.isLoss, 1) << loss.label;
    EXPECT_EQ(loss.isSuffix, base.isSuffix) << loss.label;
    EXPECT_NEAR(loss.massOffset, base.massOffset - c.lost, 1e-9) << loss.label;
  }
}

}  // namespace
}  // namespace tessaline
