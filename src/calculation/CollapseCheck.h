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

// How a fit of free scales ended, judged at the job's parameters, the end of the fit of all
// points whose sum of squares is `sum`.
enum class ScaleRun {
    Settled,    // at a size of the points' own: no collapse
    Collapsed,  // towards scale 0: every point towards one spot of the surface
    // The sum still falls along the change of the axis scales the points determine least, while
    // a uniform shrink does not lower it: that change has no minimum in reach of the fit, whose
    // points' size the points do fix. The change is one to hold, not a collapse to refuse.
    SlidOff,
};

// A collapse is told by the sum in the points' own size, the sum over the size squared (as the
// starts are compared): points running towards 0 fit the surface ever better as they shrink, their
// distances falling as fast as their size or faster, wherever the fit stops and however small a
// spot they are drawn to; a fit whose normalised sum has a minimum at a sound size rises steeply as
// the points shrink from there. Three ways tell a collapse:
// - a scale that is no size (0, negative, not a number): the fit ended past 0, as a step bound
//   can leave it;
// - the transformed points drawn onto one spot (drawnToASpot): the collapse's end, where the sum
//   is down to the rounding of the translation and no longer falls with the scale;
// - short of both, the normalised sum not rising as the points shrink alike (the pose fitted
//   again at a smaller size with all points), by less than halfway to where an open size's does.
// With axis scales free, the sum is also followed along the change of theirs the points determine
// least: where it still falls there, the fit slid off along it (SlidOff).
// `follow`: the sum is followed (the last two ways); without it only the first two count. Settled
// where the scales were not free in the fit (held for the points' want of their size). Where the
// fit holds the shape along changes the points leave open, a shrink can lie along them, where the
// sum is flat but for the noise: only the first two count. The job keeps the parameters the fit
// left.
ScaleRun howTheScalesRan(SurfaceFitRun& run, const OpenChanges& open, double sum, bool follow);

// Whether the free scales ran towards 0 (howTheScalesRan says Collapsed).
bool runsTowardsZero(SurfaceFitRun& run, const OpenChanges& open, double sum, bool follow);

// Whether the job's transformed identical points lie within kSpotShare of the profile's reach of
// their centre.
bool drawnToASpot(const JobState& job);

// Whether the shape angles flatten the points onto a plane or a line: the shape matrix's unit
// columns span almost no volume (xy or z to xy near ±90°). No transformation of the points,
// however near to the surface it brings them. Only where a shape angle is estimated.
bool shapeFlattened(const SurfaceFitRun& run);

}  // namespace kal
