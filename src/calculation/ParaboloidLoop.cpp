#include "calculation/ParaboloidLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calculation/CollapseCheck.h"
#include "calculation/MonteCarlo.h"
#include "calculation/MonteCarloNoise.h"
#include "calculation/OneCalculation.h"
#include "calculation/OpenChangeMessages.h"
#include "calculation/OpenChanges.h"
#include "calculation/ParaboloidStartSearch.h"
#include "calculation/PointsOwnSize.h"
#include "calculation/ProfileCoarseness.h"
#include "calculation/SeedValues.h"
#include "calculation/SphereTurn.h"
#include "calculation/SurfaceDistanceFit.h"
#include "calculation/SurfaceFitRun.h"
#include "calculation/ValleyFloorWalk.h"
#include "calculation/ValleyWalkProgress.h"
#include "engine/FootPoint.h"
#include "engine/LeastSquareStep.h"
#include "engine/ParameterStates.h"
#include "engine/TransformModel.h"
#include "shared/CountedNoun.h"
#include "shared/Errors.h"
#include "shared/NumberText.h"

namespace kal {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// A fit of all points that ends with the points below this share of the size they were fitted at
// before the scales were freed ran off towards 0 (ranOffFrom).
constexpr double kRanOffSize = 0.5;

// The rounds of a fit held across a sphere's turns and the turn back to the points' middle.
constexpr int kSphereRounds = 3;

// Two angle sums closer than this are a tie (rad): the shown fit stays.
constexpr double kHalfTurnTie = 1e-9;

// The calculation window and the stop window while the flow runs; put back on every exit.
class ParaboloidWindows {
  public:
    explicit ParaboloidWindows(CalcSession& s) : s_(s) {
        s_.view.setWindowEnabled(false);
        s_.job.TrafoCalculated = false;
        s_.view.showStopWindow();
    }
    ~ParaboloidWindows() {
        s_.view.setWindowEnabled(true);
        s_.view.closeStopWindow();
        clearParaStopFlag(s_.job);
    }
    ParaboloidWindows(const ParaboloidWindows&) = delete;
    ParaboloidWindows& operator=(const ParaboloidWindows&) = delete;

  private:
    CalcSession& s_;
};

// MCSt of every MCS point from the current parameters.
void transformAllMcs(JobState& job) {
    const PointTransform model(job);
    for (std::int32_t i = 1; i <= job.McsCount; ++i) {
        double x, y, z;
        model.apply(job.MCS_X[i], job.MCS_Y[i], job.MCS_Z[at(i)], x, y, z);
        job.MCSt_X.set(i, x);
        job.MCSt_Y.set(i, y);
        job.MCSt_Z[at(i)] = z;
    }
}

// The pose as far on the other side of `through` as `pose` lies on this one, in the values a
// ring's tilt about the surface moves (translations and angles).
Pose mirroredThrough(const Pose& through, const Pose& pose) {
    Pose out = pose;
    for (int slot = kTraX; slot <= kRotZ; ++slot) out[at(slot)] = 2.0 * through[at(slot)] - pose[at(slot)];
    return out;
}

// The steps of one iteration, in the order it runs them.
class ParaboloidStepper {
  public:
    explicit ParaboloidStepper(CalcSession& s) : s_(s), run_(s) {}

    // Steps of the latest iteration.
    std::int32_t steps() const { return run_.steps; }
    // What the walks along the valley's floor show while they run.
    ValleyWalkProgress& walkProgress() { return run_.walk; }
    // What the points leave open of the scales and the shape, as the latest iteration found it.
    const OpenChanges& openChanges() const { return open_; }
    // The estimated values a turn about the centre of a sphere cap moves, which the latest
    // iteration held where the surface's axis runs through the points' middle (all false where the
    // profile is no sphere or the points fix the turn).
    const std::array<bool, kParamCount + 1>& sphereTurned() const { return sphereTurned_; }
    // ... where the points lie on one ring, which fits the surface as well turned about where its
    // normals meet, not on a sphere cap.
    bool ringTilted() const { return ringTilted_; }

    // One iteration: a first step towards the foot points of the transformed points, then damped
    // steps on the orthogonal distances until the corrections fall below the engine's limit, then
    // the closing step at the foot points of the result. `stopRequested` is asked before every
    // step after the first; a STOP (StopFlag) skips the closing step when `closeOnStop` is false.
    template <class StopRequested>
    IterationEnd iterate(StopRequested stopRequested, bool closeOnStop) {
        JobState& job = s_.job;
        run_.steps = 0;
        // Every step runs on the points in their own size: the same numbers in every unit.
        own_.reset();
        own_.emplace(s_);
        // The walks along the valley's floor try many places between the steps the window shows:
        // they ask the same question before each one.
        run_.walkStopped = false;
        run_.walk.startIteration();
        run_.stop = [&] { return stopRequested(); };
        struct ForgetStop {
            std::function<bool()>& stop;
            ~ForgetStop() { stop = nullptr; }
        } forgetStop{run_.stop};
        if (!firstStep()) return IterationEnd::Refused;
        ++run_.steps;
        const double sampleStiffening = chooseStart(run_);
        open_.findScaleTrade(run_);
        if (open_.sizeOpen()) keepTheSeedsSideOfARing(run_);
        open_.findShapeTrade(run_);
        // A sphere looks the same turned about its centre: the points leave the tilt of its axis
        // open, and a fit left free along those turns crawls along them, ending wherever the
        // rounding of the points leaves it. On a profile that is a sphere to rounding the fit of all
        // points starts with the axis through the points' middle and is held across the turns.
        run_.poseHolds.clear();
        const std::optional<ProfileSphere> sphere = profileSphere(job.ShapeProfile);
        std::optional<SphereTurn> turn;
        if (sphere) {
            turn = SphereTurn::found(run_, *sphere, SphereTurn::Evidence::Profile);
            if (turn && !turn->turnIntoPlace()) turn.reset();
            if (turn) run_.poseHolds = turn->turnChanges();
        }
        const Pose started = job.Params;
        // Emplaced afresh where the fit starts again.
        std::optional<SurfaceDistanceFit> fit(run_.fitOfAllPoints());
        open_.holdWhatThePointsLeaveOpen(*fit, job);
        double sum = 0.0;
        double startSum = std::numeric_limits<double>::quiet_NaN();  // after the fit's first step
        const auto fitOn = [&](double& ended) { return fitAllPoints(*fit, stopRequested, ended, startSum); };
        IterationEnd end = fitOn(sum);
        if (end == IterationEnd::Converged && open_.sliding())
            end = open_.settleOnTheSlidesRule(run_, *fit, fitOn, sum);
        if (shapeFlattened(run_)) return IterationEnd::Flattened;
        ScaleRun ran = howTheScalesRan(run_, open_, sum, end != IterationEnd::Stopped);
        if (ran == ScaleRun::Settled && ranOffFrom(started, sum, startSum))
            ran = open_.weakestScaleChange() != Pose{} && !open_.sliding() ? ScaleRun::SlidOff
                                                                           : ScaleRun::Collapsed;
        if (ran == ScaleRun::SlidOff) {
            // No minimum along the change of the axis scales in reach: the points leave it open
            // after all. The fit starts again where it started, held along that change.
            job.Params = started;
            syncWorkingRotation(job);
            open_.holdTheWeakestChange(run_);
            fit.emplace(run_.fitOfAllPoints());
            open_.holdWhatThePointsLeaveOpen(*fit, job);
            end = fitOn(sum);
            if (end == IterationEnd::Converged) end = open_.settleOnTheSlidesRule(run_, *fit, fitOn, sum);
            ran = howTheScalesRan(run_, open_, sum, end != IterationEnd::Stopped);
        }
        if (ran == ScaleRun::Collapsed) return IterationEnd::Collapsed;
        // The starts and the walk ran on a sample, whose dimples need not be those of all the
        // points: where the profile's dimples make minima along the floor of the valley, the walk
        // goes on with all of them from where their fit settled, and the fit ends at the lowest
        // dimple of all the points it reaches.
        if (end == IterationEnd::Converged && sampleStiffening > kWalkSampleRatio)
            while (end == IterationEnd::Converged && walkAllPoints(sum)) end = fitOn(sum);
        const auto settled = [&] { return end == IterationEnd::Converged || end == IterationEnd::Stuck; };
        // Points on one ring slide over the surface as it is turned about where the ring's axis
        // meets the surface's, keeping their distances to first order. Turned until the two axes
        // are one, the rise of their sum along those turns says whether they fix the tilt: where
        // they do not, the fit is held across the turns there; where they do, it ends where it
        // settled or on the other side of the turned place, whichever is lower.
        bool ring = false;
        if (!turn && settled() && !run_.shapeFree && run_.weighedPoints() > s_.results.UnknownCount)
            if (const std::optional<RingOfPoints> points = ringOfPoints(job, s_.results.Weights)) {
                const Pose fitted = job.Params;
                std::optional<Pose> mirrored;
                const double fittedSum = sum;
                const IterationEnd fittedEnd = end;
                turn = SphereTurn::aboutTheRing(run_, *points);
                if (turn && turn->turnIntoPlace()) {
                    // The turn is one to first order: the values it does not move settle there
                    // before the sum is probed, about where the ring's normals meet once it lies
                    // about the surface's axis.
                    for (int round = 0; round < kSphereRounds && settled() && turn; ++round) {
                        run_.poseHolds = turn->turnChanges();
                        fit->holdPoseChanges(run_.poseHolds);
                        end = fitOn(sum);
                        turn = SphereTurn::aboutTheRing(run_, *points);
                        if (turn && !turn->turnIntoPlace()) turn.reset();
                    }
                    // A fit held there that no longer settles is no place to show either.
                    if (turn && settled() && turn->fixesTheTilt())
                        mirrored = mirroredThrough(job.Params, fitted);
                    if (turn && (!settled() || mirrored)) turn.reset();
                } else {
                    turn.reset();
                }
                if (!turn) {
                    job.Params = fitted;
                    syncWorkingRotation(job);
                    run_.poseHolds.clear();
                    fit->holdPoseChanges({});
                    sum = fittedSum;
                    if (end != IterationEnd::Stopped) end = fittedEnd;
                }
                // Where the points fix the tilt, the lowest tilts can lie on either side of the one
                // that puts the ring about the surface's axis, their sums apart by far less than the
                // noise: the fit also starts from the other side, and the lower end is kept.
                if (mirrored && end != IterationEnd::Stopped) {
                    job.Params = *mirrored;
                    syncWorkingRotation(job);
                    double mirroredSum = 0.0;
                    const IterationEnd mirroredEnd = fitOn(mirroredSum);
                    if ((mirroredEnd == IterationEnd::Converged || mirroredEnd == IterationEnd::Stuck) &&
                        replacesStart(fittedSum, mirroredSum)) {
                        sum = mirroredSum;
                        end = mirroredEnd;
                    } else {
                        job.Params = fitted;
                        syncWorkingRotation(job);
                        sum = fittedSum;
                        end = mirroredEnd == IterationEnd::Stopped ? mirroredEnd : fittedEnd;
                    }
                }
                ring = turn.has_value();
                if (ring) open_.judgeTheSizeAgain(run_);
            }
        // Where the points cannot tell a profile from a sphere at their noise, the tilt is as open;
        // and the fit held across the turns settles the values they do not move, which moves the
        // points' middle a little: turned back to it, every distance stays (a ring has been settled
        // so already).
        if (sphere && !turn && settled()) {
            turn = SphereTurn::found(run_, *sphere, SphereTurn::Evidence::ProfileAndPoints);
            if (turn && !turn->turnIntoPlace()) turn.reset();
        } else if (turn && !ring && settled()) {
            turn->turnIntoPlace();
        }
        sphereTurned_ = {};
        ringTilted_ = ring;
        if (turn) {
            for (int round = 0; !ring && round < kSphereRounds && settled(); ++round) {
                run_.poseHolds = turn->turnChanges();
                fit->holdPoseChanges(run_.poseHolds);
                end = fitOn(sum);
                if (!turn->turnIntoPlace()) break;
            }
            sphereTurned_ = turn->moved();
        }
        // A stop in the middle of a walk leaves the lowest place it had found, not a settled fit.
        if (end == IterationEnd::Converged && run_.walkStopped) end = IterationEnd::Stopped;
        if (job.StopFlag && !closeOnStop) return end;
        preferSmallerHalfTurn();
        own_->leaveTheGrid();
        closingStep(*fit);
        return end;
    }

    // The estimated parameters that move with a turn the points do not determine, at the
    // parameters the iteration left (all false where they determine every one).
    std::array<bool, kParamCount + 1> undetermined() {
        SurfaceDistanceFit probe = run_.fitOfAllPoints();
        open_.holdWhatThePointsLeaveOpen(probe, s_.job);
        return probe.undeterminedSlots();
    }

    // The MCS points as they came and the scales in their unit, after an iteration (which runs on
    // the points in their own size, PointsOwnSize.h). The results' cofactors follow the scales.
    // False where the iteration ran on the points as they came.
    bool giveBack() {
        if (!own_ || !own_->active()) return false;
        own_->giveBack();
        showScalesInPointsUnit(1.0);
        return true;
    }

  private:
    CalcSession& s_;
    SurfaceFitRun run_;
    OpenChanges open_;
    std::optional<PointsInOwnSize> own_;
    std::array<bool, kParamCount + 1> sphereTurned_{};
    bool ringTilted_ = false;

    // The scale boxes in the points' unit while the fit runs on the points in their own size
    // (`size` of it; 1 once the job's scales are back in the points' unit).
    void showScalesInPointsUnit(double size) {
        ParameterPanel& panel = s_.panel;
        const JobState& job = s_.job;
        auto show = [&](int slot) {
            if (!panel.heldAtTypedValue(slot))
                panel.setValueText(slot, formatNumber(job.Params[at(slot)] / size, job.ScaleFormat));
        };
        for (int slot = kScaleX; slot <= kScaleZ; ++slot) show(slot);
        if (panel.row(kScaleXYZ).estimate) show(kScaleXYZ);
    }
    void showScalesInPointsUnit() {
        if (own_ && own_->active()) showScalesInPointsUnit(own_->size());
    }

    // Steps of the fit of all points until the corrections fall below the limit, or the bound,
    // a stop or a fit that cannot lower the sum ends them; `sum` is the sum of squares they left.
    // `first` takes the sum of the first step, where it holds none yet.
    template <class StopRequested>
    IterationEnd fitAllPoints(SurfaceDistanceFit& fit, StopRequested& stopRequested, double& sum,
                              double& first) {
        for (;;) {
            if (stopRequested()) return IterationEnd::Stopped;
            if (run_.steps >= s_.loopCap) return IterationEnd::Bound;
            const SurfaceFitStep step = fit.step();
            ++run_.steps;
            sum = step.sumOfSquares;
            if (std::isnan(first)) first = sum;
            showFitStep(fit);
            if (step.converged) return IterationEnd::Converged;
            if (step.stuck) return IterationEnd::Stuck;
        }
    }

    // Whether the fit of all points, which started at `started` (its first step's sum `startSum`),
    // ran off towards 0 wherever it stopped: the points' size (the geometric mean of the estimated
    // axis scales) fell below kRanOffSize of the size they were fitted at before the scales were
    // freed, and their sum in their own size (over the size squared) fell with it. A fit whose
    // points settle in a valley of their own never ends so far below the size they were fitted
    // at; one that reaches a small size through a dimple or the step bound has only found a place
    // where the sum stopped falling, not a minimum of the points.
    bool ranOffFrom(const Pose& started, double sum, double startSum) const {
        const JobState& job = s_.job;
        double logs = 0.0;
        int n = 0;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
            if (!s_.estimated(slot) && !s_.estimated(kScaleXYZ)) continue;
            if (!(job.Params[at(slot)] > 0.0) || !(started[at(slot)] > 0.0)) return false;
            logs += std::log(job.Params[at(slot)] / started[at(slot)]);
            ++n;
        }
        if (n == 0 || !std::isfinite(startSum)) return false;
        const double shrink = std::exp(logs / n);
        return shrink < kRanOffSize && sum / (shrink * shrink) < startSum;
    }

    // The walk along the valley's floor with all points from their converged fit, whose sum of
    // squares is `sum`, the scales held; true where it moved the parameters to a lower dimple.
    bool walkAllPoints(double sum) {
        JobState& job = s_.job;
        Pose best = job.Params;
        double bestSum = sum;
        walkTheValleyFloor(run_, s_.results.Weights, best, bestSum, FloorWalk::AllPoints);
        job.Params = best;
        syncWorkingRotation(job);
        return bestSum < sum;
    }

    // A surface of revolution is the same turned half-way about its axis: with rot z'' held at c,
    // the fit (rot x, rot y') = (a, b) with tra (x, y, z) and the fit (a + π, π − b) with tra
    // (−x, −y, z) bring every point equally near it (the second is the first with the OCS turned
    // by π about z). Of the two the flow shows the one with the smaller angles, as the display
    // prefers the smaller of two equal angle triples; only where that keeps every held value.
    void preferSmallerHalfTurn() {
        JobState& job = s_.job;
        if (s_.estimated(kRotZ) || !s_.estimated(kRotX) || !s_.estimated(kRotY)) return;
        for (int slot : {kTraX, kTraY})
            if (!s_.estimated(slot) && job.Params[at(slot)] != 0.0) return;
        const double a = job.RotX(), b = job.RotY();
        const double ta = std::remainder(a + M_PI, 2.0 * M_PI), tb = std::remainder(M_PI - b, 2.0 * M_PI);
        if (!(std::fabs(ta) + std::fabs(tb) < std::fabs(a) + std::fabs(b) - kHalfTurnTie)) return;
        job.RotX() = ta;
        job.RotY() = tb;
        job.TraX() = -job.TraX();
        job.TraY() = -job.TraY();
        syncWorkingRotation(job);
    }

    // The foot points of the transformed identical points become their OCS points.
    void placeOcsOnFootPoints() {
        JobState& job = s_.job;
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            s_.engine.poll();
            double x, y, z;
            paraboloidFootPoint(job.ShapeProfile, job.MCSt_X[k], job.MCSt_Y[k], job.MCSt_Z[at(k)], x, y, z);
            job.OCS_X.set(k, x);
            job.OCS_Y.set(k, y);
            job.OCS_Z[at(k)] = z;
        }
    }

    // The sigmas of the step in the window (Paraboloid, steps 2 to 6).
    void showStepSigmas() {
        const double sigmaXyz = sigmaXyzOf(s_);
        s_.view.resetResultDisplay();
        s_.view.showStepSigmas(s_.results.S0, sigmaXyz);
        s_.engine.poll();
        s_.job.TrafoCalculated = true;
    }

    // The first step (CalcParaboloid): the seeds on the calculation's first step, the foot points
    // of the transformed points, one calculation towards them. It also makes the calculation's
    // checks (not redundant, texts that are no numbers) and sets the parameter states and weights
    // the fit reads. False when the calculation was refused.
    bool firstStep() {
        JobState& job = s_.job;
        s_.engine.poll();
        if (s_.results.ParaIteration == 1) {
            if (s_.engine.seedValues) {
                // The seeds are read before the calculation's own checks: a seed or fixed text that
                // is no number is refused here, naming its row, as the calculation refuses it.
                if (auto bad = SeedValues(s_.panel).checkTexts(job)) {
                    s_.message(*bad);
                    return false;
                }
                // The seeds are typed in the points' unit.
                own_->toPointsUnit(job.Params);
                s_.engine.seedValues->applySeed(job);
                // The seed of the common scale sets the three it drives; the fit reads the size
                // from the common scale's own slot, as the calculation's start values do.
                if (s_.estimated(kScaleXYZ)) job.Params[kScaleXYZ] = job.ScaleX();
                own_->toOwnSize(job.Params);
            }
            startAtMatchedSize(run_);
            transformAllMcs(job);
        }
        run_.seedPose = job.Params;
        placeOcsOnFootPoints();
        s_.results.ParaIteration += 1;
        // Its solve only starts the fit: where the solver's iteration limit ends it, the fit goes
        // on from there, and the end of the fit is what the flow reports.
        struct StartOnly {
            bool& flag;
            explicit StartOnly(bool& f) : flag(f) { flag = true; }
            ~StartOnly() { flag = false; }
        } startOnly(s_.startOnly);
        if (calculateOnce(s_) == CalcStatus::Refused) return false;
        showScalesInPointsUnit();
        showStepSigmas();
        return true;
    }

    // After a step of the fit: the foot points become the OCS, the residuals are the vectors from
    // them to the transformed points, and the window shows the step as after a calculation.
    void showFitStep(const SurfaceDistanceFit& fit) {
        JobState& job = s_.job;
        CalcResults& res = s_.results;
        s_.results.ParaIteration += 1;
        s_.setPanel(1, iterationText(run_.steps));  // the steps of the iteration so far
        transformAllMcs(job);
        const auto& feet = fit.feet();
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            const SurfaceFoot& f = feet[at(k)];
            job.OCS_X.set(k, f.x);
            job.OCS_Y.set(k, f.y);
            job.OCS_Z[at(k)] = f.z;
            res.Residuals(3 * k - 2, 1) = job.MCSt_X[k] - f.x;
            res.Residuals(3 * k - 1, 1) = job.MCSt_Y[k] - f.y;
            res.Residuals(3 * k, 1) = job.MCSt_Z[at(k)] - f.z;
        }
        // The boxes show the smaller of the two equal angle triples, but the fit goes on from its
        // own: rebuilt from the other triple the rotation differs in the last bits, and a sum
        // lowered by that alone would pass for a descent.
        const auto fitted = job.Params;
        finishCalculation(s_);
        job.Params = fitted;
        showScalesInPointsUnit();
        showStepSigmas();
    }

    // Cofactors of a fit that held some estimated values (a scale the points leave open) in the
    // rows and columns of every estimated value, as the display reads them; the held ones 0.
    void spreadOverEstimated(const std::vector<int>& fittedSlots, Matrix& Q) const {
        std::vector<int> estimated{0};
        for (int slot = 1; slot <= kZtoXY; ++slot)
            if (s_.estimated(slot)) estimated.push_back(slot);
        const auto u = static_cast<std::int32_t>(estimated.size()) - 1;
        std::vector<std::int32_t> row(fittedSlots.size(), 0);
        for (std::size_t i = 1; i < fittedSlots.size(); ++i)
            for (std::size_t e = 1; e < estimated.size(); ++e)
                if (estimated[e] == fittedSlots[i]) row[i] = static_cast<std::int32_t>(e);
        Matrix full(u, u);
        for (std::size_t i = 1; i < fittedSlots.size(); ++i)
            for (std::size_t j = 1; j < fittedSlots.size(); ++j)
                if (row[i] > 0 && row[j] > 0)
                    full(row[i], row[j]) = Q(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
        Q = full;
    }

    // The closing step fills the results as a calculation does, at the parameters the iteration
    // left: the residuals are the vectors from the foot points (now the OCS) to the transformed
    // points, the cofactors those of the orthogonal distance rows there, and s0 that of the
    // distances, s0² = Σ w·d² / (n − u) over the n points with a distance and the u directions
    // they determine. So residuals, s0 and sigmas belong to the parameters and coordinates shown,
    // however the iteration ended, and the sigmas describe the fit of the distances (not of a
    // calculation towards foot points held fixed, whose 3n coordinates would count as
    // observations where only n distances are).
    void closingStep(SurfaceDistanceFit& fit) {
        JobState& job = s_.job;
        CalcResults& res = s_.results;
        transformAllMcs(job);
        placeOcsOnFootPoints();
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            res.Residuals(3 * k - 2, 1) = job.MCSt_X[k] - job.OCS_X[k];
            res.Residuals(3 * k - 1, 1) = job.MCSt_Y[k] - job.OCS_Y[k];
            res.Residuals(3 * k, 1) = job.MCSt_Z[at(k)] - job.OCS_Z[at(k)];
        }
        finishCalculation(s_);
        showScalesInPointsUnit();
        const DistanceFitStatistics fitted = fit.distanceCofactors(res.CofactorMatrix);
        if (open_.scalesHeld()) spreadOverEstimated(fitted.slots, res.CofactorMatrix);
        const double sigmaXyz = sigmaXyzOf(s_);
        const std::int32_t redundancy = fitted.points - fitted.rank;
        res.S0 = redundancy > 0 ? std::sqrt(fitted.sumOfSquares / redundancy) : 0.0;
        // The redundancy is that of the distances, one per point, not that of the coordinates the
        // first step fitted: as many points as the values they determine leave nothing to tell
        // the accuracy by, and no sigma is shown (not sigmas of 0).
        res.HasRedundancy = redundancy > 0;
        res.SigmasOfDistanceRows = true;
        s_.view.resetResultDisplay();
        s_.view.showStepSigmas(res.S0, sigmaXyz);
        s_.engine.poll();
        job.TrafoCalculated = true;
        // The points without a partner follow the final parameters too (their foot points are
        // written at the end of the flow).
        const PointTransform model(job);
        for (std::int32_t i = job.IdenticalCount + 1; i <= job.McsCount; ++i) {
            double x, y, z;
            model.apply(job.MCS_X[i], job.MCS_Y[i], job.MCS_Z[at(i)], x, y, z);
            job.MCSt_X.set(i, x);
            job.MCSt_Y.set(i, y);
            job.MCSt_Z[at(i)] = z;
        }
    }
};

std::string notConverged(std::int32_t cap) {
    return "The paraboloid iteration did not converge within " + countedNoun(cap, "step", "steps") +
           "; the solution of its last step is kept.";
}

std::string stoppedEarly(std::int32_t steps) {
    return "The paraboloid iteration was stopped after " + countedNoun(steps, "step", "steps") +
           ", before its parameters had settled; the solution of its last step is kept.";
}

std::string noDescent(std::int32_t steps) {
    return "The paraboloid iteration ended after " + countedNoun(steps, "step", "steps") +
           " without converging: no correction lowered the sum of the squared distances from the "
           "surface, although the parameters had not settled. The solution of its last step is kept.";
}

// The captions of the estimated slots first .. last, separated by commas.
std::string estimatedCaptions(const CalcSession& s, int first, int last) {
    std::string names;
    for (int slot = first; slot <= last; ++slot)
        if (s.estimated(slot)) names += (names.empty() ? "" : ", ") + std::string(parameterCaption(slot));
    return names;
}

// The estimated scales, by their captions.
std::string collapseMessage(const CalcSession& s) {
    const std::string names = estimatedCaptions(s, kScaleX, kScaleXYZ);
    return "The fit ran towards scale 0: as the scale shrank, the points drew together towards one spot of "
           "the surface and the sum of their squared distances from it kept falling, so the fit found no "
           "size of the points to end at, and scale 0 is no transformation. Check that the profile and the "
           "points describe the same surface, or hold " +
           names + " (for instance at 1) and calculate again.";
}

// The fit that turned the shape angles so far that the points lie flat.
std::string flattenedMessage(const CalcSession& s) {
    const std::string names = estimatedCaptions(s, kParXY, kZtoXY);
    return "The fit ran towards a flat shape: the shape angles turned the axes of the points into one plane "
           "or one line (xy or z to xy at 90°), which lies on the surface more easily than the points "
           "themselves, and a shape that flattens the points is no transformation. Check that the profile "
           "and the points describe the same surface, or hold " +
           names + " (for instance at 0) and calculate again.";
}

std::string unsettledRunsMessage(std::int32_t boundRuns, std::int32_t stuckRuns, std::int32_t cap) {
    std::string text;
    if (boundRuns > 0)
        text = countedNoun(boundRuns, "Monte Carlo run", "Monte Carlo runs") +
               " of the paraboloid iteration did not converge within " + countedNoun(cap, "step", "steps") +
               ".";
    if (stuckRuns > 0)
        text += (text.empty() ? "" : " ") + countedNoun(stuckRuns, "Monte Carlo run", "Monte Carlo runs") +
                " of the paraboloid iteration ended without converging: no correction lowered "
                "the sum of the squared distances from the surface.";
    return text;
}

}  // namespace

bool replacesStart(double kept, double other) {
    return std::isfinite(other) && other < kept * (1.0 - kStartRounding);
}

CalcStatus runParaboloidLoop(CalcSession& s) {
    JobState& job = s.job;
    ParaboloidWindows windows(s);
    // The steps and runs reach the windows as one change, when the flow has ended.
    JobEvents::Batch batch(s.events);

    const bool series = job.MonteCarloOn && monteCarloNoiseGiven(s);
    if (series) {
        const std::int32_t runs = std::max(kMinMonteCarloRuns, job.MonteCarloRuns);
        std::int32_t boundRuns = 0, stuckRuns = 0;
        {
            QuietRunSession quiet(s);
            CalcSession& run = quiet.session;
            ParaboloidStepper stepper(run);  // each run goes on from the last: no fresh seeds per run

            MonteCarloScope mc(run, runs);
            s.view.setStopWindowEnabled(false);
            for (std::int32_t i = 1; i <= runs && !job.StopFlag; ++i) {
                // The bar shows the runs done and moves on through a run's walks along the valley's
                // floor, which can take most of its time: run i is done at i / runs.
                mc.showRunShare(i, 0.0);
                stepper.walkProgress().onShare = [&mc, i](double share) { mc.showRunShare(i, share); };
                mc.addNoiseToMcs();
                const IterationEnd end =
                    stepper.iterate([&] { return mc.stopRequested() || job.ParaStopFlag; }, false);
                if (end == IterationEnd::Refused || end == IterationEnd::Collapsed ||
                    end == IterationEnd::Flattened) {
                    if (end == IterationEnd::Collapsed) s.message(collapseMessage(s));
                    if (end == IterationEnd::Flattened) s.message(flattenedMessage(s));
                    batch.discard();  // refused: the caller puts the job back
                    return CalcStatus::Refused;
                }
                stepper.giveBack();
                if (job.StopFlag) break;  // this run is not stored
                if (end == IterationEnd::Bound) ++boundRuns;
                if (end == IterationEnd::Stuck) ++stuckRuns;
                clearParaStopFlag(job);  // the stop window ends one run's loop
                mc.storeRunResults(i);
                mc.showRun(i);
            }
            mc.finishMonteCarlo();
        }
        if (boundRuns > 0 || stuckRuns > 0) s.message(unsettledRunsMessage(boundRuns, stuckRuns, s.loopCap));
        if (!job.StopFlag) {
            job.McCompleted = true;
            s.view.setStopWindowEnabled(true);  // the final iteration keeps a live stop control
        } else {
            job.McCompleted = false;
            s.view.closeStopWindow();  // stopParaboloidLoop: STOP ends the final iteration now
        }
        // A close's stop holds: the final iteration then ends at its first look.
        clearStopFlag(job);
        clearParaStopFlag(job);
    }

    ParaboloidStepper stepper(s);
    const IterationEnd end = stepper.iterate([&] { return job.ParaStopFlag || job.StopFlag; }, true);
    CalcStatus status = CalcStatus::Solved;
    switch (end) {
        case IterationEnd::Collapsed:
            s.message(collapseMessage(s));
            batch.discard();
            return CalcStatus::Refused;
        case IterationEnd::Flattened:
            s.message(flattenedMessage(s));
            batch.discard();
            return CalcStatus::Refused;
        case IterationEnd::Refused:
            batch.discard();
            return CalcStatus::Refused;
        case IterationEnd::Converged:
            break;
        case IterationEnd::Bound:
            s.message(notConverged(s.loopCap));
            break;
        case IterationEnd::Stuck:
            s.message(noDescent(stepper.steps()));
            break;
        case IterationEnd::Stopped:
            s.message(stoppedEarly(stepper.steps()));
            status = CalcStatus::Stopped;
            break;
    }
    // A surface of revolution looks the same turned about its axis: with rot z'' estimated the
    // points leave that turn open, and the values that move with it are one of many equally good
    // solutions.
    const std::array<bool, kParamCount + 1>& tilted = stepper.sphereTurned();
    if (std::any_of(tilted.begin(), tilted.end(), [](bool b) { return b; })) {
        // A sphere also looks the same turned about its centre, its axis among those turns.
        s.results.OpenBySurface = tilted;
        s.results.OpenBySphereTilt = true;
        if (series) job.McOpenBySurface = tilted;
        s.message(sphereTurnNotDetermined(tilted, stepper.ringTilted()));
    } else if (stepper.undetermined()[kRotZ]) {
        const std::array<bool, kParamCount + 1> turning = movedByATurn(s);
        s.results.OpenBySurface = turning;
        // The runs of this flow's series were turned about the axis just as freely.
        if (series) job.McOpenBySurface = turning;
        s.message(turnNotDetermined(turning));
    }
    // A scale the points cannot tell from the pose was held: named, with its partners.
    const OpenChanges& open = stepper.openChanges();
    if (open.scaleTraded()) {
        s.results.OpenByScaleTrade = open.scaleTrade();
        s.results.ScaleTradeSlides = open.sliding();
        s.results.ScaleSlide = open.slide();
        s.message(open.sliding()
                      ? scaleSlideMessage(open.scaleTrade(), open.slide(), open.changeSigma(), open.slidOff())
                      : scaleTradeMessage(open.scaleTrade(), open.onOneRing(), open.changeSigma(),
                                          open.sizeHeldWhereSpreadsMatch()));
    }
    // Shape angles and scales the points leave open along changes of theirs: named, with the
    // values that make the changes up.
    if (open.shapeChangesOpen() > 0) {
        s.results.OpenByShapeTrade = open.shapeTrade();
        s.message(shapeTradeMessage(open.shapeTrade(), open.shapeChangesOpen()));
    }
    // Where the profile's dimples make the sigmas misdescribe the result, the fit says so (judged
    // with the scales free, so not where they were held for the points' want of them).
    if (end != IterationEnd::Stopped && !open.scaleTraded() && open.shapeChangesOpen() == 0) {
        const ProfileCoarseness judged =
            judgeProfile(job, s.engine, s.results.Weights, convergenceLimit(job), s.results.S0);
        if (judged.tooCoarse) s.message(profileTooCoarseMessage(job, judged));
    }
    // The points as they came, the scales in their unit; the transformed points and their
    // residuals from those, to the last digit.
    const bool givenBack = stepper.giveBack();
    if (givenBack) transformAllMcs(job);
    const std::int32_t last = std::min(job.McsCount, job.OCS_X.upper());
    for (std::int32_t i = 1; i <= last; ++i) {
        double x, y, z;
        paraboloidFootPoint(job.ShapeProfile, job.MCSt_X[i], job.MCSt_Y[i], job.MCSt_Z[at(i)], x, y, z);
        job.OCS_X.set(i, x);
        job.OCS_Y.set(i, y);
        job.OCS_Z[at(i)] = z;
    }
    CalcResults& res = s.results;
    for (std::int32_t k = 1; givenBack && k <= std::min(job.IdenticalCount, last); ++k) {
        if (3 * k > res.Residuals.rows()) break;
        res.Residuals(3 * k - 2, 1) = job.MCSt_X[k] - job.OCS_X[k];
        res.Residuals(3 * k - 1, 1) = job.MCSt_Y[k] - job.OCS_Y[k];
        res.Residuals(3 * k, 1) = job.MCSt_Z[at(k)] - job.OCS_Z[at(k)];
    }
    batch.end();
    return status;
}

}  // namespace kal
