#pragma once
// Whether a surface fit with a free scale settled at a size of the points' own or is running
// towards scale 0: the probe shrinks the estimated scales a little along a change of theirs and
// fits the pose again there, with all points (the shape angles held with the scales: turned
// towards 90° they would flatten the points onto the surface instead). Where the fit had settled, the pose
// fitted at the smaller size leaves a larger sum of squares; where the sum still falls, the points are
// drawing together towards one spot of the surface (ParaboloidLoop.h refuses that fit).
//
// The shrink: along a relative change δ of the estimated scales (Δs/s by slot), each estimated
// scale s_i becomes s_i·exp(t·δ_i), with t chosen so that the mean of their logarithms falls by
// −ln kScaleShrink: t = ln kScaleShrink / mean(δ). So a uniform change (1, 1, 1) gives every scale
// × 0.9, a change (1, 1, 2) of scale x, y, z gives x and y × 0.9^(3/4) and z × 0.9^(3/2), and δ and
// −δ give the same shrink. A change whose mean is not above kSizeShare of its largest part changes
// the points' size by too little to tell anything (it mostly reshapes them) and is no shrink.
// Where scale xyz is estimated, its change drives the three axis scales, as in the fit itself.
//
// Cost: at most kShrinkFitSteps steps of the surface fit on all points, O(steps·n·u²). The job's
// parameters and its working copy of the rotation are put back.
#include "calculation/SurfaceDistanceFit.h"
#include "engine/EngineContext.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

// The factor by which the probe shrinks the points' size (the geometric mean of the scales).
inline constexpr double kScaleShrink = 0.9;
// A change whose mean is not above this share of its largest part changes no size.
inline constexpr double kSizeShare = 0.1;
// The pose is fitted at the shrunk scales for at most this many steps (a start's fit on the sample
// of the points gets as many).
inline constexpr int kShrinkFitSteps = 30;

struct ShrunkScales {
    bool shrinks = false;  // the change changes the points' size: the pose was fitted at the shrunk scales
    // The parameters at the shrunk scales, the pose fitted there (the job's own where no shrink).
    SlotValues params{};
    // The weighted sum of squared distances from the surface of that fit (mm²); infinite where no
    // shrink, or where the fit threw the points out of range.
    double sum = 0.0;
};

// Shrinks the scales that float in the job's ParamState along `relative` (Δs/s by slot, slots
// scale x .. scale xyz; the others not read) and fits the pose there with the weights P (rows
// 3k-2..3k of identical point k) and the convergence limit `limit` (mm, rad), the scales and the
// shape angles held.
ShrunkScales fitAtShrunkScales(JobState& job, EngineContext& engine, const Matrix& P, double limit,
                               const SlotValues& relative);

}  // namespace kal
