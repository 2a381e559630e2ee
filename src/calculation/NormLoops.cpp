#include "calculation/NormLoops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calculation/L1Finish.h"
#include "calculation/MinimaxFinish.h"
#include "calculation/ShownSolve.h"
#include "engine/DesignMatrix.h"
#include "engine/ParameterSteps.h"
#include "shared/CountedNoun.h"
#include "shared/Errors.h"
#include "shared/NumberText.h"

namespace kal {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// One step's solve. What it leaves open replaces what the step before left: the calculation names
// what the solution it ends with leaves open.
HelmertOutcome solveStep(CalcSession& s, const SolveStart& start) {
    CalcResults& res = s.results;
    const std::array<bool, kParamCount + 1> open = res.OpenValues;
    const bool split = res.AngleSplitOpen;
    res.OpenValues = {};
    res.AngleSplitOpen = false;
    try {
        return solveShowingWarnings(s, start, SolveRole::LoopStep);
    } catch (...) {
        res.OpenValues = open;
        res.AngleSplitOpen = split;
        throw;
    }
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
                       countedNoun(cap, "step", "steps") + "; the solution of its ";
    if (best == cap) return text + "last step is kept.";
    return text + "best step, step " + std::to_string(best) + ", is kept.";
}

// "The L1 iteration was stopped after 7 steps, ...": STOP ended the loop or its finish, and the fit
// shown is where it stood, not the norm's optimum.
std::string stoppedEarly(const char* loop, std::int32_t steps) {
    return std::string("The ") + loop + " iteration was stopped after " +
           countedNoun(steps, "step", "steps") +
           ", before it had reached the optimum of its norm; the solution of its last step is kept.";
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

// The observations a loop weighs: rows, or points in the R Dist mode, where point k's distance
// residual stands in row k and its weight in rows 3k-2..3k. Both index the residuals alike.
struct Observations {
    bool rDistMode = false;
    std::vector<std::int32_t> used;  // the rows or points that take part
};

Observations observationsOf(const CalcSession& s, bool rDistMode) {
    const CalcResults& res = s.results;
    Observations o;
    o.rDistMode = rDistMode;
    if (rDistMode) {
        for (std::int32_t k = 1; k <= s.job.IdenticalCount; ++k)
            if (res.Weights(3 * k, 1) != 0.0) o.used.push_back(k);
    } else {
        for (std::int32_t i = 1; i <= res.ObservationCount; ++i)
            if (res.Weights(i, 1) != 0.0) o.used.push_back(i);
    }
    return o;
}

void setWeight(CalcResults& res, const Observations& o, std::int32_t i, double w) {
    if (o.rDistMode) {
        for (std::int32_t r = 3 * i - 2; r <= 3 * i; ++r) res.Weights(r, 1) = w;
    } else {
        res.Weights(i, 1) = w;
    }
}

// The L1 weights of the residuals: 1 / (1e-12 + |v|) on the used rows, or on the three rows of
// each used point 1 / |d + 1e-12| of its distance residual d.
void reweigh(CalcResults& res, const Observations& o) {
    for (std::int32_t i : o.used) {
        const double v = res.Residuals(i, 1);
        setWeight(res, o, i, o.rDistMode ? 1.0 / std::fabs(v + 1e-12) : 1.0 / (1e-12 + std::fabs(v)));
    }
}

// What a step of the L1 loop leaves, to go back to: the parameters with the working copy of the
// rotation and what its solve gives beside them. Its residuals and weights are not kept (a copy of
// every row at every step): going back to an earlier step takes them afresh at its parameters.
struct StepState {
    std::array<double, kParamCount + 1> params{};
    double rotXSeed = 0, rotYSeed = 0, rotZSeed = 0;
    Matrix cofactors;
    std::int32_t distanceRowCount = 0;
    // What this step's own solve leaves open: the calculation names those of the solution it keeps,
    // not those a step on the way passed (a step through rot y' ±90° on the way to a fit beside it).
    std::array<bool, kParamCount + 1> openValues{};
    bool angleSplitOpen = false;
    std::int32_t step = 0;
};

StepState keepStep(const CalcSession& s, std::int32_t step) {
    const JobState& job = s.job;
    const CalcResults& res = s.results;
    return {job.Params,           job.RotXSeed,   job.RotYSeed,       job.RotZSeed, res.CofactorMatrix,
            res.DistanceRowCount, res.OpenValues, res.AngleSplitOpen, step};
}

// Back to step k from the step `current` whose residuals the fields hold: the residuals of k's
// parameters and the weights the loop computes from them.
void restoreStep(CalcSession& s, const StepState& k, std::int32_t current, const Observations& o) {
    if (k.step == current) return;
    JobState& job = s.job;
    CalcResults& res = s.results;
    job.Params = k.params;
    job.RotXSeed = k.rotXSeed, job.RotYSeed = k.rotYSeed, job.RotZSeed = k.rotZSeed;
    res.CofactorMatrix = k.cofactors;
    res.DistanceRowCount = k.distanceRowCount;
    res.OpenValues = k.openValues;
    res.AngleSplitOpen = k.angleSplitOpen;
    residualsAtTheParameters(s);
    reweigh(res, o);
}

double l1Sum(const CalcResults& res, const Observations& o) {
    double sum = 0.0;
    for (std::int32_t i : o.used) sum += std::fabs(res.Residuals(i, 1));
    return sum;
}

// Within this of cos(rot y') = 0 a fit with all three angles estimated determines only the sum or
// difference of rot x and rot z'' (the solver's own border).
constexpr double kGimbalCosine = 1e-6;

// The split of rot x and rot z'' left open follows where the parameters stand: a finish that moved rot
// y' onto ±90° leaves it open, one that moved it off no longer does.
void splitAtTheParameters(CalcSession& s) {
    const DesignLayout lay = decideDesignLayout(s.job, s.engine.controls, s.job.ParamState);
    if (!allAnglesEstimated(lay)) return;
    const bool atLock = std::fabs(std::cos(s.job.RotY())) < kGimbalCosine;
    CalcResults& res = s.results;
    if (atLock == res.AngleSplitOpen) return;
    res.AngleSplitOpen = atLock;
    res.OpenValues[kRotX] = res.OpenValues[kRotZ] = atLock;
}

// The loop's own rule ends it when its sum of |v| changes by less than 0.001 mm. On a large job that
// is a change of a tiny share of a sum over all points, and the loop takes more steps the more points
// there are (some 47 at 10^4 points with 1 % gross errors, 66 at 10^5), each a full solve. The exact
// finish takes the fit on to the optimum from wherever the loop ends, so the loop also hands over
// where its sum changes by less than this share of the sum: after the same few steps at every size.
// Below 10 mm of residuals in all (small jobs) the loop's own rule ends it first.
constexpr double kHandOverShare = 1e-4;

}  // namespace

// The reweighting loop as specified stops when its sum of |v| changes by less than 0.001 mm, which
// is no optimum: its weights 1 / (1e-12 + |v|) make the fits of the last steps ill-conditioned (rows
// of weight 10^12 beside rows of weight 1), near rot y' ±90°, where rot x and rot z'' turn about
// nearly one axis, a weighted fit creeps, and on a large job the loop takes more steps the more points
// there are (its stop rule is an absolute change of a sum over all of them). From the best step of
// that loop the calculation goes on to the L1 optimum exactly, by linear programming on the
// linearised residuals (L1Finish.h), whose work per step grows with the points no faster than a pass
// over them; its residuals are then those of the parameters it shows. The fit that settles there says
// nothing of the loop's solves: a solve of reweighted observations that stopped at its iteration limit
// has left no mark on the optimum. Only a finish that does not settle within its own bound says so.
CalcStatus runL1Loop(CalcSession& s) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    Matrix& P = res.Weights;
    const Matrix& v = res.Residuals;
    const bool rDistMode = isRDistMode(job, s.engine.controls, job.ParamState);
    const Observations obs = observationsOf(s, rDistMode);
    JobEvents::Batch batch(s.events);  // the steps reach the windows once, at the loop's end
    double sum = 1e12;
    res.NormTolerance = 0.001;
    std::int32_t iteration = 0;
    // The first step searches for its start; every later one goes on from the step before.
    SolveStart start;
    // The step with the lowest sum of absolute residuals: what the loop keeps.
    std::optional<StepState> best;
    double bestSum = std::numeric_limits<double>::infinity();
    std::int32_t bestStep = 0;
    for (;;) {
        const double previous = sum;
        sum = 0.0;
        ++iteration;
        try {
            solveStep(s, start);
        } catch (const NumericError& e) {
            // One step that fails ends the loop, not the calculation: the data determined the
            // steps before it.
            if (!best) throw;
            restoreStep(s, *best, iteration - 1, obs);  // the failed solve put back the step before it
            s.message(endedAtStep(
                "L1", iteration, e,
                "The solution of step " + std::to_string(bestStep) + ", the best it reached, is kept."));
            return CalcStatus::Solved;
        }
        start = goOnFrom(job);
        const double value = l1Sum(res, obs);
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
        if (value < bestSum) {
            bestSum = value;
            bestStep = iteration;
            best = keepStep(s, iteration);
        }
        const double change = std::fabs(previous - sum);
        s.setPanel(7, "d[v]: " + generalText(job.LengthFactor * change));
        s.setPanel(6, "L1 Iterationen: " + std::to_string(iteration));
        if (job.StopFlag) {
            s.message(stoppedEarly("L1", iteration));
            return CalcStatus::Stopped;
        }
        if (change < res.NormTolerance) break;
        if (change < kHandOverShare * sum) break;  // a large job: the finish takes it on from here
        if (iteration >= s.loopCap) {
            restoreStep(s, *best, iteration, obs);
            s.message(notConverged("L1", s.loopCap, bestStep));
            return CalcStatus::Solved;
        }
    }

    // On to the optimum from the best step; the finish's steps count on from the loop's.
    restoreStep(s, *best, iteration, obs);
    L1Finish finish;
    double shownSum = bestSum;
    try {
        finish = finishL1(s, rDistMode, obs.used, s.loopCap, [&](std::int32_t step, double now) {
            s.setPanel(7, "d[v]: " + generalText(job.LengthFactor * std::fabs(shownSum - now)));
            s.setPanel(6, "L1 Iterationen: " + std::to_string(iteration + step));
            shownSum = now;
        });
    } catch (const NumericError& failure) {
        // The loop's solution stands, with the residuals of its solve and their weights.
        s.message(endedAtStep("L1", iteration + 1, failure, "The solution before it is kept."));
        return CalcStatus::Solved;
    }
    iteration += finish.steps;
    residualsAtTheParameters(s);
    splitAtTheParameters(s);
    // The weights left are those the loop computes from the residuals of the solution it ends with.
    reweigh(res, obs);
    if (finish.stopped) {
        s.message(stoppedEarly("L1", iteration));
        return CalcStatus::Stopped;
    }
    if (!finish.settled) s.message(notConverged("L1", s.loopCap, s.loopCap));
    return CalcStatus::Solved;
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

// The minimax reweighting loop moves two weights by 10 % a step and stops at the first step whose
// largest residual grows: it ends where that granularity allows, short of the optimum (by 14 % on a
// median job, by a fifth on some near rot y' ±90°), and a job whose every step moves it ends at the
// bound of its steps. From its solution the calculation goes on to the optimum by linear programming
// (MinimaxFinish.h), which takes the parameters where no step lowers the largest residual. The fit
// that settles there says nothing of the loop or its solves: a solve of reweighted observations that
// stopped at its iteration limit, or a loop that met its bound, has left no mark on the optimum. Only
// a finish that does not settle within its own bound says so. The residuals are those of the
// parameters the calculation ends with.
CalcStatus runMinimaxLoop(CalcSession& s) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    const bool rDistMode = isRDistMode(job, s.engine.controls, job.ParamState);
    const Observations obs = observationsOf(s, rDistMode);
    JobEvents::Batch batch(s.events);  // the steps reach the windows once, at the loop's end
    constexpr double kFactor = 1.1;
    s.setPanel(6, "Loo...max is min");
    s.setPanel(7, "Loo...max is min");
    // The first solve searches for its start; every later one goes on from the solution before it.
    solveStep(s, {});
    res.NormTolerance = 0.0001;

    Extremes e;
    e.vmax = 0.0;  // the first step compares with 0
    std::int32_t imaxBefore = 0, iminBefore = 0;
    std::int32_t iteration = 0;
    CalcStatus status = CalcStatus::Solved;
    // The parameters of the solution before the current one: the final solve goes back to its weights.
    std::array<double, kParamCount + 1> before = job.Params;
    for (;;) {
        const double previous = e.vmax;
        e.vmax = -1e11;
        e.vmin = 1e11;
        ++iteration;
        const std::array<double, kParamCount + 1> current = job.Params;
        try {
            solveStep(s, goOnFrom(job));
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
        // At its bound the loop ends as by its own rule; the finish below decides what is said.
        if (iteration >= s.loopCap) break;
    }
    // Back to the weights that gave the previous step's solution, and solve with them from it.
    scaleWeight(res, rDistMode, e.imax, 1.0 / kFactor);
    scaleWeight(res, rDistMode, imaxBefore, 1.0 / kFactor);
    scaleWeight(res, rDistMode, e.imin, kFactor);
    scaleWeight(res, rDistMode, iminBefore, kFactor);
    solveStep(s, {SolveStart::From::Given, before});
    if (job.StopFlag) status = CalcStatus::Stopped;
    if (status == CalcStatus::Stopped) {
        residualsAtTheParameters(s);
        showVmax(s, extremes(s, rDistMode, Extremes{-1e14, 1e11, 0, 0}).vmax, iteration);
        s.message(stoppedEarly("minimax", iteration));
        return status;
    }

    // On to the optimum from the loop's solution; its steps count on from the loop's.
    MinimaxFinish finish;
    try {
        finish = finishMinimax(s, rDistMode, obs.used, s.loopCap, [&](std::int32_t step, double largest) {
            showVmax(s, largest, iteration + step);
        });
    } catch (const NumericError& failure) {
        // The loop's solution stands, with the residuals of its solve.
        showVmax(s, extremes(s, rDistMode, Extremes{-1e14, 1e11, 0, 0}).vmax, iteration + 1);
        s.message(endedAtStep("minimax", iteration + 1, failure, "The solution before it is kept."));
        return status;
    }
    iteration += finish.steps;
    residualsAtTheParameters(s);
    splitAtTheParameters(s);
    showVmax(s, extremes(s, rDistMode, Extremes{-1e14, 1e11, 0, 0}).vmax, iteration);
    if (finish.stopped) {
        s.message(stoppedEarly("minimax", iteration));
        return CalcStatus::Stopped;
    }
    if (!finish.settled) s.message(notConverged("minimax", s.loopCap, s.loopCap));
    return status;
}

}  // namespace kal
