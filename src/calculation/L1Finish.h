#pragma once
// The L1 fit taken from where its reweighting loop ends to the optimum of its norm, the least sum of
// |v|, by sequential linear programming, as the minimax fit is (MinimaxFinish.h): at the current
// parameters the residuals of the used observations are linearised (the solver's own rows,
// LinearisedRows.h), and the step dx that makes the sum of the linearised residuals smallest within
// a trust region,
//     min Σ_i |v_i + A_i·dx|  subject to  |dx_j| ≤ Δ_j,
// is solved exactly (LinearL1.h). A step is taken only where the true sum falls; otherwise the region
// shrinks to a quarter of the step. The region widens while steps gain what they promise. The fit has
// settled where the programme promises less than a 1e-9 share of the sum (the optimum: no step lowers
// the sum to first order), or where the region has shrunk below the rounding of the coordinates.
//
// Only the rows near zero take part in a programme: a row whose |v_i| exceeds what any step in the
// region can move it by (Σ_j |A_ij|·Δ_j) keeps its sign there, so its |v_i + A_i·dx| is linear in dx and
// adds only its signed row to the programme's gradient. A step keeps at most 2^16 rows, those nearest
// zero for what the region moves them, and the region is held below where the next row would
// change sign: the work of a programme is bounded whatever the number of points, and so is its memory.
// The frame, the scaling of the columns (each by the most it moves a point at the start), the held and
// unreached values and the fits with several valleys are the minimax finish's.
//
// Cost per step: one pass over the points for the rows, O(n·u) with O(n·log K) to keep the K nearest,
// one for the trial's sum of |v|, and a programme of at most K rows (a few times u steps of O(K·u)).
#include <cstdint>
#include <functional>
#include <vector>

#include "calculation/CalcSession.h"

namespace kal {

struct L1Finish {
    bool settled = false;    // at the optimum, to the shares above
    bool stopped = false;    // STOP ended it after a step
    double sum = 0.0;        // the sum of |v| of the used observations at the parameters it ends with (mm)
    std::int32_t steps = 0;  // linear programmes solved
};

// Takes the job's parameters to the L1 optimum as described above, at most `maxSteps` steps. `used`
// are the observations that take part: rows of the residuals, or in the R Dist mode (`rDistMode`)
// points, whose distance residual is their one observation. `shown(step, sum)` is called after every
// step that was taken. A step the model cannot take counts as one that does not lower the sum. The
// residuals in s.results are left as they were; a failure at the parameters it starts from
// (NumericError: a point at distance 0 in the R Dist mode) leaves them as it found them and propagates.
L1Finish finishL1(CalcSession& s, bool rDistMode, const std::vector<std::int32_t>& used,
                  std::int32_t maxSteps, const std::function<void(std::int32_t, double)>& shown);

}  // namespace kal
