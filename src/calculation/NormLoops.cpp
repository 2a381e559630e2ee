#include "calculation/NormLoops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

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

// What a step of a loop leaves, to go back to: the parameters with the working copy of the
// rotation, and the calculation's fields.
struct StepState {
    std::array<double, kParamCount + 1> params{};
    double rotXSeed = 0, rotYSeed = 0, rotZSeed = 0;
    Matrix residuals, weights, cofactors;
    std::int32_t distanceRowCount = 0;
    // What this step's own solve leaves open: the calculation names those of the solution it keeps,
    // not those a step on the way passed (a step through rot y' ±90° on the way to a fit beside it).
    std::array<bool, kParamCount + 1> openValues{};
    bool angleSplitOpen = false;
};

StepState keepStep(const CalcSession& s) {
    const JobState& job = s.job;
    const CalcResults& res = s.results;
    return {job.Params,  job.RotXSeed,       job.RotYSeed,         job.RotZSeed,   res.Residuals,
            res.Weights, res.CofactorMatrix, res.DistanceRowCount, res.OpenValues, res.AngleSplitOpen};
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
    res.OpenValues = k.openValues;
    res.AngleSplitOpen = k.angleSplitOpen;
}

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

double l1Sum(const CalcResults& res, const Observations& o) {
    double sum = 0.0;
    for (std::int32_t i : o.used) sum += std::fabs(res.Residuals(i, 1));
    return sum;
}

// Whether each step goes on from the solution of the step before (the fits with several valleys).
// The ordinary models start every solve from their seed solution, so a solve that stops at the
// iteration limit stops short of its weights' fit however often the loop repeats it.
bool stepsGoOn(const CalcSession& s) {
    return hasSeveralValleys(decideDesignLayout(s.job, s.engine.controls, s.job.ParamState));
}

// A step that gains less than this share of the norm counts as no gain: the loop has settled.
constexpr double kSettledShare = 1e-9;
// Steps in a row without a gain after which the norm has stopped falling.
constexpr int kIdleSteps = 2;
// The steps the L1 loop takes at one bound of its weights at most.
constexpr int kStepsPerBound = 60;

// The iteration-limit warning of a solve, when it has one.
std::optional<std::string> limitWarning(const HelmertOutcome& out) {
    for (const EngineWarning& w : out.warnings)
        if (w.kind == EngineWarning::Kind::IterationLimit) return w.text;
    return std::nullopt;
}

// What a loop tells at its end about the solution it keeps. A kept solution whose solve stopped at
// the iteration limit is no fit of its weights where each solve starts afresh (the ordinary
// models); where the steps go on from each other, a loop that has settled stands at its norm's
// optimum however its single solves ended, and says nothing.
void tellHowItEnded(const CalcSession& s, bool settled, bool goesOn,
                    const std::optional<std::string>& limit) {
    if (limit && !(settled && goesOn)) s.message(*limit);
}

}  // namespace

// The reweighting loop as specified stops when its sum of |v| changes by less than 0.001 mm, which
// is no optimum: its weights 1 / (1e-12 + |v|) make the fits of the last steps ill-conditioned (rows
// of weight 10^12 beside rows of weight 1), and near rot y' ±90°, where rot x and rot z'' turn about
// nearly one axis, a weighted fit creeps and may stop at the iteration limit with the sum still
// falling. From the best step of that loop the calculation goes on to the L1 optimum by the same
// reweighting with the weights bounded, 1 / max(|v|, δ) with δ a millionth of the mean |v|, until
// the sum stops falling; it keeps the step with the lowest sum, so it never ends above the loop as
// specified.
CalcStatus runL1Loop(CalcSession& s) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    Matrix& P = res.Weights;
    const Matrix& v = res.Residuals;
    const bool rDistMode = isRDistMode(job, s.engine.controls, job.ParamState);
    const Observations obs = observationsOf(s, rDistMode);
    const bool goesOn = stepsGoOn(s);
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
    std::optional<std::string> bestLimit;  // the iteration-limit warning of the best step's solve
    for (;;) {
        const double previous = sum;
        sum = 0.0;
        ++iteration;
        HelmertOutcome out;
        try {
            out = solveStep(s, start);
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
            best = keepStep(s);
            bestLimit = limitWarning(out);
        }
        const double change = std::fabs(previous - sum);
        s.setPanel(7, "d[v]: " + generalText(job.LengthFactor * change));
        s.setPanel(6, "L1 Iterationen: " + std::to_string(iteration));
        if (job.StopFlag) return CalcStatus::Stopped;
        if (change < res.NormTolerance) break;
        if (iteration >= s.loopCap) {
            if (bestStep != iteration) restoreStep(s, *best);
            s.message(notConverged("L1", s.loopCap, bestStep));
            return CalcStatus::Solved;
        }
    }

    // On to the optimum from the best step, with bounded weights: the bound starts at a hundredth
    // of the mean |v|, where the weighted fits are well conditioned, and comes down tenfold each
    // time the sum stops falling, to a millionth, where what it leaves of the optimum lies far
    // below the length format's last digit.
    restoreStep(s, *best);
    const double mean = bestSum / static_cast<double>(std::max<std::size_t>(obs.used.size(), 1));
    bool settled = !(mean > 0.0);  // an exact fit is its own optimum
    CalcStatus status = CalcStatus::Solved;
    double current = bestSum;
    bool shortFits = false;  // the solves of a model that starts each afresh stop at the limit
    for (double delta = 1e-2 * mean; !settled && !shortFits && delta >= 0.99e-6 * mean; delta /= 10) {
        bool level = false;
        for (int idle = 0, steps = 0; !level && steps < kStepsPerBound && iteration < s.loopCap; ++steps) {
            restoreStep(s, *best);
            for (std::int32_t i : obs.used) setWeight(res, obs, i, 1.0 / std::max(std::fabs(v(i, 1)), delta));
            ++iteration;
            HelmertOutcome out;
            try {
                out = solveStep(s, goOnFrom(job));
            } catch (const NumericError&) {
                break;  // a fit that cannot go on from here: the best step so far stands
            }
            if (!goesOn && out.limitReached) {
                // Each solve starts afresh and stops short of its weights' fit: reweighting
                // further cannot reach the optimum, and the loop says its solution is unfinished.
                bestLimit = limitWarning(out);
                shortFits = true;
                break;
            }
            const double value = l1Sum(res, obs);
            checkedFinite(value, "the L1 sum of residuals");
            s.setPanel(7, "d[v]: " + generalText(job.LengthFactor * std::fabs(current - value)));
            s.setPanel(6, "L1 Iterationen: " + std::to_string(iteration));
            current = value;
            const bool gain = value < bestSum * (1.0 - kSettledShare);
            if (value < bestSum) {
                bestSum = value;
                bestStep = iteration;
                best = keepStep(s);
                bestLimit = limitWarning(out);
            }
            idle = gain ? 0 : idle + 1;
            if (job.StopFlag) {
                status = CalcStatus::Stopped;
                break;
            }
            level = idle >= kIdleSteps;
        }
        if (status == CalcStatus::Stopped || shortFits || iteration >= s.loopCap) break;
        // The smallest bound settles the loop; a bound whose steps ran out goes on to the next.
        settled = delta < 1.01e-6 * mean;
    }
    restoreStep(s, *best);
    // The weights left are those the loop computes from the kept solution's residuals.
    for (std::int32_t i : obs.used)
        setWeight(res, obs, i,
                  rDistMode ? 1.0 / std::fabs(v(i, 1) + 1e-12) : 1.0 / (1e-12 + std::fabs(v(i, 1))));
    if (status == CalcStatus::Stopped) return status;
    if (!settled && !shortFits)
        s.message(notConverged("L1", s.loopCap, bestStep));
    else
        tellHowItEnded(s, settled, goesOn, bestLimit);
    return status;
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
    if (finish.stopped) return CalcStatus::Stopped;
    if (!finish.settled) s.message(notConverged("minimax", s.loopCap, s.loopCap));
    return status;
}

}  // namespace kal
