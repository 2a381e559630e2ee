#pragma once
// The start search of the fits with more than one valley: R Dist (each OCS point at one distance
// from its transformed MCS point) and the offset vector ("use ABC"), in every layout of held rows
// and scales. Their sum of squares has several local minima, and the iteration ends in whichever
// valley its start lies in; the search looks into the valleys the points can hold and hands the
// iteration the lowest fit it found.
//
// The starts: the rigid fit of all used points with the held rows at their values (the tool at 0)
// completed to the tool; the linear fit of all points with the rotation as nine free numbers,
// turned to the nearest rotation (where the points are enough for it); the start the seed points and
// typed values give; the all-points pose with the typed R Dist; and the all-points pose turned by the
// 23 turns that map a cube onto itself. "Completed" means the estimated translations and tool fitted
// to that rotation (the offset vector exactly, R Dist by the better of the mean and the sphere
// through the points). Each start runs the compact fit of SampledToolFit.h on at most kSearchSample
// points: a few iterations for every start, more for the lowest few, to the end for the lowest
// three; starts that reach one fit count once. The lowest sum of squares wins, the first on a tie:
// the same job gives the same result, whatever the order of its points within the sample.
//
// Cost: independent of the number of points beyond the sample (O(sample) per iteration and start),
// plus one pass over all points for the rigid fit. The job's parameters are as before the call.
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
