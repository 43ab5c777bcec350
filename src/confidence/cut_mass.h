// A cut mass read off a peak, with how far a match may lie from it.
#pragma once

namespace tessaline::confidence {

struct CutMass {
  double mass = 0.0;
  double tolerance = 0.0;
};

}  // namespace tessaline::confidence
