#pragma once
// Whether the fit of all points of a surface fit (ParaboloidLoop.h) ran off to something that is no
// transformation: free scales towards 0, where every point lands on one spot of the surface and
// the distances fall with the size of the points, or shape angles towards 90°, where the points lie
// flat on a plane or a line of the surface. The flow refuses either with a message.
//
// Cost: the spot is O(n); the shrink is at most two probes of ScaleShrinkProbe.h, each a few steps
// of the fit of all points, O(n·u²) a step.
#include "calculation/OpenChanges.h"
#include "calculation/SurfaceFitRun.h"
#include "shared/JobState.h"

namespace kal {

// Transformed points within this share of the profile's reach of their centre are one spot.
inline constexpr double kSpotShare = 1e-6;
// Shape angles whose axes span less than this share of a unit volume (|cos xy · cos z to xy|, the
// determinant of the shape matrix) flatten the points onto a plane or a line.
inline constexpr double kFlatShare = 1e-6;

// Whether the free scales ran towards 0 at the job's parameters, the end of the fit of all points
// whose sum of squares is `sum`. Three ways tell it:
// - a scale that is no size (0, negative, not a number): the fit ended past 0, as a step bound
//   can leave it;
// - the transformed points drawn onto one spot (drawnToASpot): the collapse's end, where the sum
//   is down to the rounding of the translation and no longer falls with the scale;
// - short of both, the sum still falling as the points shrink (fitted along the scales, with all
//   points, uniformly and, with axis scales free, along the change of theirs the points determine
//   least): a fit that settled at a size of its own, however far from the start (a profile in inch
//   against points in mm: 0.039), has its minimum there, and the pose fitted at a smaller scale
//   leaves a larger sum.
// `follow`: the sum is followed (the third way); without it only the first two count. Nothing
// where the scales were not free in the fit (held for the points' want of their size). Where the
// fit holds the shape along changes the points leave open, a shrink can lie along them, where the
// sum is flat but for the noise: only the first two count. The job keeps the parameters the fit
// left.
bool runsTowardsZero(SurfaceFitRun& run, const OpenChanges& open, double sum, bool follow);

// Whether the job's transformed identical points lie within kSpotShare of the profile's reach of
// their centre.
bool drawnToASpot(const JobState& job);

// Whether the shape angles flatten the points onto a plane or a line: the shape matrix's unit
// columns span almost no volume (xy or z to xy near ±90°). No transformation of the points,
// however near to the surface it brings them. Only where a shape angle is estimated.
bool shapeFlattened(const SurfaceFitRun& run);

}  // namespace kal
