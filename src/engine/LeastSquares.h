#pragma once
// The least-squares solver: an iterative (Gauss-Newton) weighted adjustment of the parameters whose
// state is "float", started from the seed solution and the parameter states, worked at the points'
// centroids whenever a translation is estimated. Each iteration builds the observation rows
// (DesignMatrix.h) and adds them straight into the normal equations: time O(n·u²) and memory
// O(n + u²) per iteration for n points and u unknowns; no design matrix, no Aᵀ, no AᵀP and nothing
// of size observations × observations is formed. The ordinary rows need less: their normal matrix
// comes from the points' moments, formed in the first iteration, and each iteration makes one pass
// over the points for the sums of the misclosures, each taken at its point.
//
// Progress goes to the calculation window's status bar through the context: panel 1 "Iteration  k",
// panel 2 the phase ("... calculating Matrix for LeastSquare calc...", "... start of Least Square
// calc...", the texts of leastSquareStep.h), and from the second iteration on panel 3 "Convergence
// Ratio: ", panel 4 "on VarNumber: ", panel 5 "delta x(i): ". Repaints and events follow the
// context's 50 ms clock; STOP (StopFlag) is tested once per iteration, after the corrections.
// The solver shows no message box and leaves the clipboard alone: what it has to tell the user
// comes back as data (AngleUnitWarning before a solve, HelmertOutcome after it) for the caller to show.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/CalcResults.h"
#include "engine/DesignMatrix.h"
#include "engine/EngineContext.h"
#include "engine/EngineWarning.h"
#include "engine/ParameterStates.h"
#include "shared/CoordinateLimit.h"  // kLargestCoordinate: the largest coordinate a solve takes
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

struct HelmertOutcome {
    std::int32_t H3D_Zaehler = 0;  // iterations run
    bool converged = false;        // the last iteration's largest correction was below the threshold
    bool stopped = false;          // STOP ended the iteration
    bool limitReached = false;     // MaxIteration + 1 iterations ran
    // For the caller to show, in this order: "Calculation stopped after <MaxIteration> Iterations,
    // Convergence not reached yet!" (IterationLimit) when the limit ended an iteration that did
    // not converge; nothing else yet.
    std::vector<EngineWarning> warnings;
    // With "R Dist." ticked, the correction log for the clipboard: one line per iteration, the
    // each correction followed by a tab, each line by CR LF. Empty otherwise.
    std::optional<std::string> correctionLog;
    // The estimated slots that no used observation depends on (every row they enter weighs 0, or
    // the model does not depend on them at the solution): they keep their start values, and their
    // cofactors hold the inversion's stand-in 1e12. The caller names them; no sigma of them exists.
    std::array<bool, kParamCount + 1> open{};
    // All three angles estimated and rot y' so close to ±90° that the points determine only the sum (at +90°)
    // or the difference (at −90°) of rot x and rot z'': the fit is the best fit, its split of the two is
    // arbitrary (rot x kept), and both are among `open` (no sigma), though they use no redundancy.
    bool angleSplitOpen = false;
};

// The warning a solve of this job starts with, for the caller to show before it: with "use ABC"
// and an angle unit other than degree, "Attention Angle UNITs" (OK/Cancel) asks the user to check
// that the nominal file's angles are in that unit; none once the user has answered Cancel
// (WinkelWarnungGezeigt). Either answer lets the solve go on: it only decides whether the next
// solve warns again.
std::optional<EngineWarning> AngleUnitWarning(const JobState& job);

// Panel 3: "Convergence Ratio: " and pm / den in the length format (ConvergenceRatioText). The ratio is shown
// only: a zero divisor (or a ratio that is not finite) shows a dash and never stops a solve.
std::string convergenceRatioText(double pm, double den, const std::string& lengthFormat);

// Where a solve of the fits with several valleys (R Dist, the offset vector) starts. The ordinary
// models start from the seed solution and the start values, whatever it says.
struct SolveStart {
    enum class From {
        Search,           // the best fit the start search finds (StartSearch.h): a calculation's solve
        Given,            // `params`: a later step of a reweighting loop goes on from the step before
        GivenElseSearch,  // `params`, and the start search where that run does not settle: a run of
                          // a Monte Carlo series, from the undisturbed solution
    };
    From from = From::Search;
    // The parameter block to go on from: its estimated slots (with scale xyz the three axis
    // scales too) replace the start values; held slots keep their typed values.
    std::array<double, kParamCount + 1> params{};
};

// The fits whose sum of squares has several valleys, which start from the start search and go on
// from where a loop or series stands (SolveStart): R Dist (distance rows) and the offset vector
// (use-ABC terms). The ordinary models start as specified in every solve.
bool hasSeveralValleys(const DesignLayout& lay);

// Estimates the "float" parameters (CalcHelmert). nU must equal the number of "float" slots, nObs 3 ×
// IdenticalCount, P (0..nObs, 0..1) holds the observation weights.
// Every size of coordinates: the iteration works at the points' centroids (whenever a translation
// is estimated), with every rotation estimated on the triple of the smaller sum of absolute angles
// (the one the calculation shows), rotations turned by whole turns of the true π. It converges when
// the last correction moves the points by less than the threshold (root mean square over the
// weighted rows, √(xᵀNx / ΣP): a turn counts by what it moves the points, not in radians), or by
// less than the rounding of their coordinates (1e-14 of their size about the centroid), which no
// further step can make smaller.
// After a normal end (converged, stopped, or the iteration limit): the parameter block holds the
// values after the last correction; v (0..nObs, 0..1) and Qxx (0..nU, 0..nU) those of the last step,
// computed before that correction; in the R Dist mode v's rows 1..n hold the distance residuals and
// each point's three weights in P all equal its z weight; the outcome carries the iteration-limit
// warning and the R Dist correction log.
// The R Dist fit (distance rows) and the offset-vector fit (use-ABC terms) start where `start`
// says: by default from the best fit of the start search (StartSearch.h). Where the search took
// every used point, the iteration shown repeats the winning run from its start, every step of it
// shown (and logged); where it took a sample, it goes on from the fit reached there. They never
// accept a step that raises the weighted sum of squares: a plain step that would is taken together
// with the plain step from where it leads when the two lower the sum (rows of very different
// weights), else replaced by one of the Marquardt-damped normal equations (N + λ·diag(N))·x = w, λ
// growing tenfold from 1e-3. They converge on a plain step below the threshold, or where the plain
// step promises to lower the sum by less than 1e-8 of it. A normal matrix singular at the start
// values is "cannot determine" only when it is singular at every start; tool offsets all alike
// (every OCS point at one offset from its transformed MCS point, which the translation takes up as
// well as a tool) are "cannot determine" too, in any order of the points; an exact fit on a normal
// matrix singular to its accuracy lies on a family of exact fits and ends as an iteration that
// cannot go on. The ordinary models iterate as specified, whatever `start` says.
// A held translation beyond kLargestCoordinate is refused (CalcRefused) before any iteration.
// On failure (a normal matrix singular at the start values, a step that is not finite, a point at
// distance 0 in the R Dist mode, a refused input: a coordinate that is not finite or lies beyond
// kLargestCoordinate; in the R Dist and use-ABC models an iteration that cannot go on after it has
// moved: "The iteration did not converge from its start values ...") it throws NumericError or
// CalcRefused with a message for the user, and the parameter block, the working copy of the
// rotation, v, Qxx and P are as before the call.
HelmertOutcome solveLeastSquares(JobState& job, std::int32_t nU, std::int32_t nObs,
                                 const ParamStates& ParamState, Matrix& Qxx, Matrix& v, Matrix& P,
                                 EngineContext& ctx, const SolveStart& start = {});

// The same on the calculation's fields: UnknownCount, ObservationCount, CofactorMatrix, Residuals,
// Weights; sets DistanceRowCount.
HelmertOutcome solveLeastSquares(JobState& job, CalcResults& results, const ParamStates& ParamState,
                                 EngineContext& ctx, const SolveStart& start = {});

}  // namespace kal
