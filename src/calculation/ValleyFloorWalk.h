#pragma once
// The walk along the floor of a flat valley of the surface fit (ParaboloidLoop.h). Where the points
// leave a valley of nearly equal fits (a flat dish: tilt against sideways shift), the profile's
// vertices break its floor into dimples a fraction of a profile step apart, each a minimum of its
// own. From the best fit the walk tries the next dimples along the valley's five weakest
// directions, moving the points by some segments of the profile both ways and fitting again, and
// goes on from a lower one. The lowest dimple can lie some segments away (on a flat dish read
// against a 5 mm profile, two segments from where the fit first settled, 0.8 % above the best sum;
// on a dish of f 1000 mm read against a 20 mm profile, 6 % above it), or across a weaker direction
// than the second (f 2000 mm on a 50 mm profile: 60 % above it until the fifth was tried).
// - On the sample the walk reaches from a quarter to eight segments, and fits each place twice:
//   once freely, and once held there along the direction first, so that the fit settles in the
//   dimple at that place instead of sliding back along the floor (a dimple 60 mm along the floor
//   of a flat dish read against a 50 mm profile was missed by 40 %).
// - With all points, from where their fit settled, it reaches from an eighth to two segments:
//   their dimples lie closer together than the sample's, and near the sample's lowest. The scales
//   stay held. It walks one round: where it moved, the iteration fits all points there and walks
//   again from where they settle, so a second round here would only repeat that walk's first (each
//   place costs a fit of every point).
// The shape angles stay held: the walk moves the pose. A stop ends the walk at the lowest place
// found so far.
//
// Cost: each place is a fit of the sample (at most kSampleSteps steps of O(m·u²), m ≤ kSamplePoints)
// or of all points; a round tries 5 directions × 12 (sample) or 10 (all points) reaches.
#include "calculation/SurfaceFitRun.h"
#include "shared/Matrix.h"

namespace kal {

// The walk along the valley's floor runs where the polyline's normals stiffen the fit beyond
// these ratios of sigmas (ProfileCoarseness::stiffening): beyond the first its dimples make minima
// of their own along the floor, and the walk goes on with all points (the sample's lowest dimple
// lay 1e-4 to 4e-4 above that of all 200 points of dishes stiffened by 1.16 to 1.25); beyond the
// second they break the floor up, and the walk fits each place on the sample also held there.
inline constexpr double kWalkSampleRatio = 1.05;
inline constexpr double kWalkAllPointsRatio = 1.4;

enum class FloorWalk {
    Sample,      // on the sample, each place fitted freely
    SampleHeld,  // on the sample, each place also fitted held there along its direction first
    AllPoints,   // with all points, the scales held, one round
};

// Walks from `best` (its sum of squares `bestSum`, on the points of the weights `points`) and
// leaves the lowest place found in `best`, `bestSum` and the job's parameters.
void walkTheValleyFloor(SurfaceFitRun& run, const Matrix& points, Pose& best, double& bestSum,
                        FloorWalk kind);

}  // namespace kal
