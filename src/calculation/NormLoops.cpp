#include "calculation/NormLoops.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "calculation/ShownSolve.h"
#include "engine/DesignMatrix.h"
#include "shared/Errors.h"
#include "shared/NumberText.h"

namespace kal {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// What a step of a loop leaves, to go back to: the parameters with the working copy of the
// rotation, and the calculation's fields.
struct StepState {
    std::array<double, kParamCount + 1> params{};
    double rotXSeed = 0, rotYSeed = 0, rotZSeed = 0;
    Matrix residuals, weights, cofactors;
    std::int32_t distanceRowCount = 0;
};

StepState keepStep(const CalcSession& s) {
    const JobState& job = s.job;
    const CalcResults& res = s.results;
    return {job.Params,    job.RotXSeed, job.RotYSeed,       job.RotZSeed,
            res.Residuals, res.Weights,  res.CofactorMatrix, res.DistanceRowCount};
}

void restoreStep(CalcSession& s, const StepState& k) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    job.Params = k.params;
    job.RotXSeed = k.rotXSeed, job.RotYSeed = k.rotYSeed, job.RotZSeed = k.rotZSeed;
    res.Residuals = k.residuals;
    res.Weights = k.weights;
    res.CofactorMatrix = k.cofactors;
    res.DistanceRowCount = k.distanceRowCount;
}

// A failed solve's message without the solver's note that nothing changed: the loop keeps a step.
std::string reasonOf(const NumericError& e) {
    std::string text = e.what();
    const std::string unchanged = " The calculation was stopped; the parameters are as they were before it.";
    if (text.size() >= unchanged.size() &&
        text.compare(text.size() - unchanged.size(), unchanged.size(), unchanged) == 0)
        text.erase(text.size() - unchanged.size());
    return text;
}

std::string notConverged(const char* loop, std::int32_t cap, std::int32_t best) {
    std::string text = std::string("The ") + loop + " iteration did not converge within " +
                       std::to_string(cap) + " steps; the solution of its ";
    if (best == cap) return text + "last step is kept.";
    return text + "best step, step " + std::to_string(best) + ", is kept.";
}

// "The L1 iteration ended at step 7, whose solve failed: <why> The solution of step 5, the best it
// reached, is kept."
std::string endedAtStep(const char* loop, std::int32_t step, const NumericError& e, const std::string& kept) {
    return std::string("The ") + loop + " iteration ended at step " + std::to_string(step) +
           ", whose solve failed: " + reasonOf(e) + " " + kept;
}

// The start of the step after the current solution: where it stands (the fits with several
// valleys; the ordinary models start as specified in every step).
SolveStart goOnFrom(const JobState& job) { return {SolveStart::From::Given, job.Params}; }

// A loop that ends on its own rule with the solution of a solve that stopped at the iteration
// limit: the steps show no box of their own, so the calculation says it here, once. Without it a
// solution that is no fit of its weights would end as if converged.
void tellUnconverged(const CalcSession& s, const HelmertOutcome& out) {
    for (const EngineWarning& w : out.warnings)
        if (w.kind == EngineWarning::Kind::IterationLimit) {
            s.message(w.text);
            return;
        }
}

}  // namespace

CalcStatus runL1Loop(CalcSession& s) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    Matrix& P = res.Weights;
    const Matrix& v = res.Residuals;
    const bool rDistMode = isRDistMode(job, s.engine.controls, job.ParamState);
    JobEvents::Batch batch(s.events);  // the steps reach the windows once, at the loop's end
    double sum = 1e12;
    res.NormTolerance = 0.001;
    std::int32_t iteration = 0;
    // The first step searches for its start; every later one goes on from the step before.
    SolveStart start;
    // The step with the lowest sum of absolute residuals: what the loop keeps when it ends early.
    std::optional<StepState> best;
    double bestSum = std::numeric_limits<double>::infinity();
    std::int32_t bestStep = 0;
    for (;;) {
        const double previous = sum;
        sum = 0.0;
        ++iteration;
        HelmertOutcome out;
        try {
            out = solveShowingWarnings(s, start, SolveRole::LoopStep);
        } catch (const NumericError& e) {
            // One step that fails ends the loop, not the calculation: the data determined the
            // steps before it.
            if (!best) throw;
            restoreStep(s, *best);
            s.message(endedAtStep(
                "L1", iteration, e,
                "The solution of step " + std::to_string(bestStep) + ", the best it reached, is kept."));
            return CalcStatus::Solved;
        }
        start = goOnFrom(job);
        if (!rDistMode) {
            for (std::int32_t i = 1; i <= res.ObservationCount; ++i) {
                if (P(i, 1) == 0.0) continue;  // switched off by its use flag: stays off
                P(i, 1) = 1.0 / (1e-12 + std::fabs(v(i, 1)));
                sum += std::fabs(v(i, 1));
            }
        } else {
            // One distance residual per point; each used coordinate row of the point takes its
            // weight, so a point with all three rows used counts once after the division.
            for (std::int32_t i = 1; i <= res.ObservationCount; ++i) {
                if (P(i, 1) == 0.0) continue;
                const std::int32_t k = (i - 1) / 3 + 1;
                const double den = std::fabs(v(k, 1) + 1e-12);
                if (den == 0.0) throw NumericError("Division by zero in the L1 weights");
                P(i, 1) = 1.0 / den;
                sum += std::fabs(v(k, 1));
            }
            sum /= 3.0;
        }
        checkedFinite(sum, "the L1 sum of residuals");
        if (sum < bestSum) {
            bestSum = sum;
            bestStep = iteration;
            best = keepStep(s);
        }
        const double change = std::fabs(previous - sum);
        s.setPanel(7, "d[v]: " + generalText(job.LengthFactor * change));
        s.setPanel(6, "L1 Iterationen: " + std::to_string(iteration));
        if (job.StopFlag) return CalcStatus::Stopped;
        if (change < res.NormTolerance) {
            tellUnconverged(s, out);
            return CalcStatus::Solved;
        }
        if (iteration >= s.loopCap) {
            if (bestStep != iteration) restoreStep(s, *best);
            s.message(notConverged("L1", s.loopCap, bestStep));
            return CalcStatus::Solved;
        }
    }
}

namespace {

// The largest and smallest absolute residual among the used observations (points in the R Dist
// mode); the first one wins ties. Indices are rows, or points in the R Dist mode; 0 when none.
struct Extremes {
    double vmax = -1e11, vmin = 1e11;
    std::int32_t imax = 0, imin = 0;
};

Extremes extremes(const CalcSession& s, bool rDistMode, Extremes e) {
    const CalcResults& res = s.results;
    const auto consider = [&](std::int32_t i, double a) {
        if (a > e.vmax) {
            e.vmax = a;
            e.imax = i;
        }
        if (a < e.vmin) {
            e.vmin = a;
            e.imin = i;
        }
    };
    if (rDistMode) {
        for (std::int32_t k = 1; k <= s.job.IdenticalCount; ++k)
            if (res.Weights(3 * k, 1) != 0.0) consider(k, std::fabs(res.Residuals(k, 1)));
    } else {
        for (std::int32_t i = 1; i <= res.ObservationCount; ++i)
            if (s.job.UseFlags[at(i)] != 0) consider(i, std::fabs(res.Residuals(i, 1)));
    }
    return e;
}

// Multiplies the weight of row i (or of point i's three rows in the R Dist mode) by f. Index 0
// (no such observation yet) is skipped.
void scaleWeight(CalcResults& res, bool rDistMode, std::int32_t i, double f) {
    if (i <= 0) return;
    if (rDistMode) {
        for (std::int32_t r = 3 * i - 2; r <= 3 * i; ++r) res.Weights(r, 1) *= f;
    } else {
        res.Weights(i, 1) *= f;
    }
}

void showVmax(CalcSession& s, double vmax, std::int32_t iteration) {
    s.setPanel(7, "[v max]: " + formatNumber(std::fabs(vmax) * s.job.LengthFactor, s.job.LengthFormat));
    s.setPanel(6, "Loo Iterat.: " + std::to_string(iteration));
}

}  // namespace

CalcStatus runMinimaxLoop(CalcSession& s) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    const bool rDistMode = isRDistMode(job, s.engine.controls, job.ParamState);
    JobEvents::Batch batch(s.events);  // the steps reach the windows once, at the loop's end
    constexpr double kFactor = 1.1;
    s.setPanel(6, "Loo...max is min");
    s.setPanel(7, "Loo...max is min");
    // The first solve searches for its start; every later one goes on from the solution before it.
    solveShowingWarnings(s, {}, SolveRole::LoopStep);
    res.NormTolerance = 0.0001;

    Extremes e;
    e.vmax = 0.0;  // the first step compares with 0
    std::int32_t imaxBefore = 0, iminBefore = 0;
    std::int32_t iteration = 0;
    CalcStatus status = CalcStatus::Solved;
    // The parameters of the solution before the current one: the final solve goes back to its weights.
    std::array<double, kParamCount + 1> before = job.Params;
    bool told = false;  // the loop's one message is out
    for (;;) {
        const double previous = e.vmax;
        e.vmax = -1e11;
        e.vmin = 1e11;
        ++iteration;
        const std::array<double, kParamCount + 1> current = job.Params;
        try {
            solveShowingWarnings(s, goOnFrom(job), SolveRole::LoopStep);
        } catch (const NumericError& failure) {
            // The solve put back the solution before it; its weights are those before the last
            // reweighting. That solution is kept, and the loop ends there.
            scaleWeight(res, rDistMode, e.imax, 1.0 / kFactor);
            scaleWeight(res, rDistMode, e.imin, kFactor);
            const Extremes last = extremes(s, rDistMode, Extremes{-1e14, 1e11, 0, 0});
            showVmax(s, last.vmax, iteration);
            s.message(endedAtStep("minimax", iteration, failure, "The solution before it is kept."));
            return status;
        }
        before = current;
        imaxBefore = e.imax;
        iminBefore = e.imin;
        e = extremes(s, rDistMode, e);
        // imax = imin (a single used observation) leaves its weight as it is.
        scaleWeight(res, rDistMode, e.imax, kFactor);
        scaleWeight(res, rDistMode, e.imin, 1.0 / kFactor);
        showVmax(s, e.vmax, iteration);
        if (std::fabs(previous - e.vmax) < res.NormTolerance) break;
        if (iteration > 1 && previous < e.vmax) break;  // the largest residual grew
        if (job.StopFlag) {
            status = CalcStatus::Stopped;
            break;
        }
        if (iteration >= s.loopCap) {
            s.message(notConverged("minimax", s.loopCap, s.loopCap));
            told = true;
            break;
        }
    }
    // Back to the weights that gave the previous step's solution, and solve with them from it.
    scaleWeight(res, rDistMode, e.imax, 1.0 / kFactor);
    scaleWeight(res, rDistMode, imaxBefore, 1.0 / kFactor);
    scaleWeight(res, rDistMode, e.imin, kFactor);
    scaleWeight(res, rDistMode, iminBefore, kFactor);
    const HelmertOutcome out =
        solveShowingWarnings(s, {SolveStart::From::Given, before}, SolveRole::LoopStep);
    if (job.StopFlag) status = CalcStatus::Stopped;
    if (!told && status != CalcStatus::Stopped) tellUnconverged(s, out);

    Extremes last = extremes(s, rDistMode, Extremes{-1e14, 1e11, 0, 0});
    showVmax(s, last.vmax, iteration);
    return status;
}

}  // namespace kal
