#pragma once
// The minimax fit taken from where its reweighting loop ends to the optimum of its norm, the least
// largest |v|, by sequential linear programming: at the current parameters the residuals of the used
// observations are linearised (the solver's own rows, DesignMatrix.h), and the step dx that makes the
// largest linearised residual smallest within a trust region,
//     min t  subject to  −t ≤ v_i + A_i·dx ≤ t,  |dx_j| ≤ Δ_j,
// is solved exactly (LinearMinimax.h). A step is taken only where the true largest residual falls;
// otherwise the region shrinks to a quarter of the step. The region widens while steps gain what
// they promise. The fit has settled where the programme promises less than a 1e-9 share of the
// largest residual (the optimum: no step lowers the largest residual to first order), or where the
// region has shrunk below the rounding of the coordinates.
//
// The work is done in the solver's frame: the estimated translations taken at the points' centroids
// (PointOrigin), each column scaled so that its region Δ_j moves no point by more than Δ (mm), the
// rotation taken as turns about the OCS axes where all three angles are estimated (no singular
// position at rot y' ±90°). Held values keep theirs; an estimated value that no used observation
// depends on keeps its value (its column takes no part); a scale xyz moves the three axis scales
// together. The fits with several valleys (R Dist, the offset vector) go on from where the loop
// stands, each step short and only downhill, so that they stay in its valley.
//
// The rows are read point by point as they are wanted (LinearisedRows.h): a step keeps only the rows
// that can reach the top within its region (a row whose largest value there stays below another's
// smallest never holds the optimum), at most 2^16 of them, the region shrinking until they fit; the
// columns are scaled once, by the most each moves a point at the start. No matrix of all rows is held,
// so the finish's memory does not grow with the points beyond one number a row of a residual pass.
//
// Cost per step: one pass over the points for the rows (O(n·u)), one for the trial's residuals, and a
// linear programme over the rows kept, which prices those that can reach its optimum a few times u
// over (near the optimum, where the region is small, only the few at the top take part).
#include <cstdint>
#include <functional>
#include <vector>

#include "calculation/CalcSession.h"

namespace kal {

struct MinimaxFinish {
    bool settled = false;    // at the optimum, to the shares above
    bool stopped = false;    // STOP ended it after a step
    double largest = 0.0;    // the largest |v| of the used observations at the parameters it ends with (mm)
    std::int32_t steps = 0;  // linear programmes solved
};

// Takes the job's parameters to the minimax optimum as described above, at most `maxSteps` steps.
// `used` are the observations that take part: rows of the residuals, or in the R Dist mode
// (`rDistMode`) points, whose distance residual is their one observation. `shown(step, largest)` is
// called after every step that was taken. A step the model cannot take counts as one that does not
// lower the largest residual. The residuals in s.results are left as they were; a failure at the
// parameters it starts from (NumericError: a point at distance 0 in the R Dist mode) leaves them as it
// found them and propagates.
MinimaxFinish finishMinimax(CalcSession& s, bool rDistMode, const std::vector<std::int32_t>& used,
                            std::int32_t maxSteps, const std::function<void(std::int32_t, double)>& shown);

// Writes the residuals of the job's parameters into s.results.Residuals as the solver lays them out
// after a solve, but exact: the transformed points of these parameters less the OCS (with the offset
// vector's terms in the use-ABC model), in the R Dist mode the distance residuals R Dist − D in rows
// 1..n and the negated ordinary misclosures in rows n+1..3n. The parameters stay as they are, to the
// bit; the working copy of the rotation is refreshed from them.
void residualsAtTheParameters(CalcSession& s);

}  // namespace kal
