#pragma once
// The start search of the fits with more than one valley: R Dist (each OCS point at one distance
// from its transformed MCS point) and the offset vector ("use ABC"), in every layout of held rows
// and scales. Their sum of squares has several local minima, and the iteration ends in whichever
// valley its start lies in; the search looks into the valleys the points can hold and hands the
// iteration the lowest fit it found.
//
// The starts, on at most kSearchSample of the used points (evenly spaced, with their weights):
// - the rigid fit of the points with the held rows at their values, the tool at 0, completed to
//   the tool (the estimated translations and the tool fitted to its rotation: the offset vector
//   exactly, R Dist by the mean distance left);
// - the linear fit of the points with the rotation as nine free numbers (the offset vector: five
//   points or more; R Dist, through the expanded distance equation: sixteen or more), turned to the
//   nearest rotation and completed; it needs no start values and on points without noise is the
//   fit itself. Where its run ends in the valley of the lowest fit and it lay within 5° of it, the
//   points hold that fit's valley around it, and the search ends there (on a small job only where
//   no translation, rotation angle or tool is held: the linear fit takes no held row);
// - else the rigid fit completed by the sphere through what it leaves (a tool whose offsets cover
//   only a cap of their sphere: a tip touched from a few orientations), the rigid fit of all six
//   with the held rows put back to their values, the start the seed points and typed values give,
//   the rigid pose with the typed R Dist, and the rigid rotation turned by ±12° about each axis and
//   by the 23 turns that map a cube onto itself.
// Each start runs the compact fit of SampledToolFit.h. Where the sample is the whole job (at most
// kSearchSample used points), every start runs to its end (settled, or 200 iterations), so that no
// valley a start finds is dropped. On a sample of a large job the starts of all points run to their
// end, the others a few iterations each and then, in rounds, the lowest few of each valley further;
// a run that heads into the valley of a lower one stops there. The lowest sum of squares wins, the
// first of the runs that reach it to its rounding: the same job gives the same result. From a
// sample of a large job, the winner goes on on up to 4096 points, so that the iteration on all
// points ends in one or two steps.
//
// Cost: independent of the number of points beyond the sample, except one pass to pick the sample
// and the refinement on up to 4096 points; on a small job at most some thirty starts of at most 200
// iterations of its few points. The job's parameters are as before the call.
#include <cstdint>
#include <optional>

#include "engine/DesignMatrix.h"
#include "engine/SampledToolFit.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

// Points the starts are tried on: every used point up to this many, else an evenly spaced sample.
inline constexpr std::int32_t kSearchSample = 64;

struct StartSearchResult {
    // Where the iteration on all points goes on from: the fit the winning start reached.
    std::optional<ParamBlock> best;
    std::optional<ParamBlock> bestStart;  // the start it ran from
    double squares = 0;                   // its weighted sum of squares on the sample
    bool anyRegular = false;              // some start had a regular normal matrix
    bool whole = false;                   // the sample held every used point
    std::int32_t starts = 0;              // starts run (for the benchmarks and tests)
    // Every OCS point lies at one and the same offset from its transformed MCS point (the rigid fit
    // of the points is exact to their rounding) while a translation is estimated: a translation takes
    // that offset up as well as a tool does, so R Dist and the translation are open.
    bool offsetsAlike = false;
};

// Searches from the job's parameter block, which holds the start of the seed points and typed
// values with the held rows at their values. P: the observation weights (rows 3i-2..3i of point i).
// Stops between starts when StopFlag is set.
StartSearchResult searchStarts(const JobState& job, const DesignLayout& lay, const Matrix& P);

}  // namespace kal
