#include "calculation/ParaboloidLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calculation/MonteCarlo.h"
#include "calculation/MonteCarloNoise.h"
#include "calculation/OneCalculation.h"
#include "calculation/ProfileCoarseness.h"
#include "calculation/ScaleShrinkProbe.h"
#include "calculation/SeedValues.h"
#include "calculation/SurfaceDistanceFit.h"
#include "calculation/ValleyWalkProgress.h"
#include "engine/FootPoint.h"
#include "engine/LeastSquareStep.h"
#include "engine/ParameterStates.h"
#include "engine/StartValues.h"
#include "engine/TransformModel.h"
#include "shared/CountedNoun.h"
#include "shared/Errors.h"
#include "shared/Rotations.h"
#include "shared/Vectors.h"

namespace kal {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// The starts of the fit are compared on at most this many points, each fitted for at most this
// many steps.
constexpr std::size_t kSamplePoints = 64;
constexpr int kSampleSteps = 30;
// An angle moves with the turn about the axis when it changes by more than this share of the turn.
constexpr double kTurnShare = 1e-6;
// The walk along the floor of a valley: its rounds and the weakest directions it tries.
constexpr int kValleyRounds = 4;
constexpr int kValleyDirections = 5;
constexpr double kValleyReaches[] = {0.25, -0.25, 0.5, -0.5, 1.0, -1.0,
                                     2.0,  -2.0,  4.0, -4.0, 8.0, -8.0};  // segments
constexpr double kFloorReaches[] = {0.125, -0.125, 0.25, -0.25, 0.5,
                                    -0.5,  1.0,    -1.0, 2.0,   -2.0};  // with all points
// The walk along the valley's floor runs where the polyline's normals stiffen the fit beyond
// these ratios of sigmas (ProfileCoarseness::stiffening): beyond the first its dimples make minima
// of their own along the floor, and the walk goes on with all points (the sample's lowest dimple
// lay 1e-4 to 4e-4 above that of all 200 points of dishes stiffened by 1.16 to 1.25); beyond the
// second they break the floor up, and the walk fits each place on the sample also held there.
constexpr double kWalkSampleRatio = 1.05;
constexpr double kWalkAllPointsRatio = 1.4;
// A scale whose distance column the other values make up but for this share (1 − R²) trades
// against them: the points leave the pair open (one ring about the axis fits the surface at any
// size, tra z following it up and down). Measured: a ring 0.01 mm wide at r = 200 mm gives 1e-7
// and less, points spread from r = 20 to 400 mm 0.02 and more.
constexpr double kScaleTradeShare = 1e-5;
// A change of the axis scales against each other that the others make up but for this share
// (1 − R²) slides: the points cannot tell the scales apart along it. Measured: a paraboloid whose
// axis lies 3° off the MCS z axis gives 5e-5 along (a, a, a²), the other changes of its axis
// scales 0.1 and more.
constexpr double kScaleSlideShare = 1e-3;
// The slide's rule is met to this share of a scale (a move of the logarithms below it ends it),
// within at most so many rounds of the fit.
constexpr double kSlideRuleRounding = 1e-9;
constexpr int kSlideRuleRounds = 8;
// The starts of a free scale are also fitted at sizes 2^k times the start's, k = -kSizeSteps ..
// kSizeSteps (1/64 to 64: a fit from above the points' own size, or from above half of it, reaches
// it); another size replaces the start's where its sum in the points' own size is below this share
// of the start's.
constexpr int kSizeSteps = 6;
constexpr double kOtherSizeShare = 0.5;
// Transformed points within this share of the profile's reach of their centre are one spot.
constexpr double kSpotShare = 1e-6;
// A change of the shape angles and scales that the pose makes up but for this share (1 − R²),
// judged on the smooth surface the profile samples, is one the points cannot determine. Measured
// with the 12-parameter preset on 40 points of a paraboloid (f 200 mm, noise 0.01 mm), whose shape
// the pose makes up along three changes whatever their tilt: 1e-9 to 2.5e-6, the next 0.33 and
// more; on 30 points of one ring about its axis, five changes from 4.5e-9 to 2.4e-5, the next 1;
// on a surface with a quartic term of 26 mm at r = 400 mm, which determines them: 1.1e-4 and more.
// The shape angles alone on the paraboloid: 1.3e-3 and more.
constexpr double kShapeOpenShare = 5e-5;
// A slot takes part in such a change where its part (in the scaled units, the largest part 1)
// exceeds this.
constexpr double kShapePartShare = 1e-2;
// Shape angles whose axes span less than this share of a unit volume (|cos xy · cos z to xy|, the
// determinant of the shape matrix) flatten the points onto a plane or a line.
constexpr double kFlatShare = 1e-6;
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

// The convergence limit of the fit's corrections (mm, rad).
double convergenceLimit(const JobState& job) {
    return job.IterationThreshold != 0.0 ? std::fabs(job.IterationThreshold) : 1e-9;
}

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

// How one iteration of foot points and fits ended.
enum class IterationEnd {
    Converged,  // the corrections fell below the convergence limit
    Bound,      // the step bound was reached first
    Stopped,    // the stop window or STOP ended it
    Stuck,      // no correction lowered the sum of squares while the parameters had not settled
    Refused,    // a calculation was refused (not redundant): the flow ends at once
    Collapsed,  // a free scale ran towards 0, drawing the points onto one spot of the surface
    Flattened,  // the shape angles flattened the points onto a plane or a line
};

class ParaboloidStepper {
  public:
    explicit ParaboloidStepper(CalcSession& s) : s_(s), walk_(s) {}

    std::int32_t steps = 0;  // steps of the latest iteration
    // What the walks along the valley's floor show while they run.
    ValleyWalkProgress& walkProgress() { return walk_; }

    // One iteration: a first step towards the foot points of the transformed points, then damped
    // steps on the orthogonal distances until the corrections fall below the engine's limit, then
    // the closing step at the foot points of the result. `stopRequested` is asked before every
    // step after the first; a STOP (StopFlag) skips the closing step when `closeOnStop` is false.
    template <class StopRequested>
    IterationEnd iterate(StopRequested stopRequested, bool closeOnStop) {
        JobState& job = s_.job;
        steps = 0;
        // The walks along the valley's floor try many places between the steps the window shows:
        // they ask the same question before each one.
        walkStopped_ = false;
        walk_.startIteration();
        stop_ = [&] { return stopRequested(); };
        struct ForgetStop {
            std::function<bool()>& stop;
            ~ForgetStop() { stop = nullptr; }
        } forgetStop{stop_};
        if (!firstStep()) return IterationEnd::Refused;
        ++steps;
        chooseStart();
        findScaleTrade();
        if (sizeOpen_) keepTheStartsSideOfARing();
        findShapeTrade();
        SurfaceDistanceFit fit(job, s_.engine, s_.results.Weights, convergenceLimit(job));
        holdWhatThePointsLeaveOpen(fit);
        double sum = 0.0;
        IterationEnd end = fitAllPoints(fit, stopRequested, sum);
        if (end == IterationEnd::Converged && sliding()) end = settleOnTheSlidesRule(fit, stopRequested, sum);
        if (shapeFlattened()) return IterationEnd::Flattened;
        if (runsTowardsZero(sum, end != IterationEnd::Stopped)) return IterationEnd::Collapsed;
        // The starts and the walk ran on a sample, whose dimples need not be those of all the
        // points: where the profile's dimples make minima along the floor of the valley, the walk
        // goes on with all of them from where their fit settled, and the fit ends at the lowest
        // dimple of all the points it reaches.
        if (end == IterationEnd::Converged && sampleStiffening_ > kWalkSampleRatio)
            while (end == IterationEnd::Converged && walkAllPoints(sum))
                end = fitAllPoints(fit, stopRequested, sum);
        // A stop in the middle of a walk leaves the lowest place it had found, not a settled fit.
        if (end == IterationEnd::Converged && walkStopped_) end = IterationEnd::Stopped;
        if (job.StopFlag && !closeOnStop) return end;
        preferSmallerHalfTurn();
        closingStep(fit);
        return end;
    }

    // The estimated parameters that move with a turn the points do not determine, at the
    // parameters the iteration left (all false where they determine every one).
    std::array<bool, kParamCount + 1> undetermined() {
        SurfaceDistanceFit probe(s_.job, s_.engine, s_.results.Weights, convergenceLimit(s_.job));
        holdWhatThePointsLeaveOpen(probe);
        return probe.undeterminedSlots();
    }

    // The scales the points leave open and the values they trade against (all false where the
    // points determine the scales): found before the fit of all points frees the scales.
    const std::array<bool, kParamCount + 1>& scaleTrade() const { return scaleTrade_; }
    bool scaleTraded() const { return scalesHeld_ || sliding(); }
    // Whether the points leave open one change of the axis scales against each other (along
    // slide()), not their size.
    bool sliding() const { return slide_ != Pose{}; }
    // The change of the axis scales the points cannot determine, relative (Δs/s by slot).
    const std::array<double, kParamCount + 1>& slide() const { return slide_; }
    // The shape angles and scales the points leave open along changes of theirs, with the values
    // that make those changes up (all false where the points determine the shape), and how many
    // changes they leave open.
    const std::array<bool, kParamCount + 1>& shapeTrade() const { return shapeTrade_; }
    int shapeChangesOpen() const { return static_cast<int>(shapeHolds_.size()); }

  private:
    CalcSession& s_;
    std::array<double, kParamCount + 1> seedPose_{};  // the parameters the first step started from
    bool holdScales_ = false;                         // the starts are compared at the seed's scales
    // How far the polyline's dimples stiffen the fit of the sample where its starts ended
    // (ProfileCoarseness::stiffening): a property of the profile and the points' spread, the same
    // for all the points.
    double sampleStiffening_ = 1.0;
    std::function<bool()> stop_;                      // the iteration's stop question, while it runs
    bool walkStopped_ = false;                        // a walk ended early at a stop
    std::array<bool, kParamCount + 1> scaleTrade_{};  // scales left open with their partners
    bool scalesHeld_ = false;                         // the size is left open: every scale held
    bool sizeOpen_ = false;                           // the points leave their size open (one ring)
    // A change of the axis scales against each other that the points leave open, relative (Δs/s by
    // slot; all 0 where there is none): the scales are held along it (holdShapeChanges).
    std::array<double, kParamCount + 1> slide_{};
    // The change of the axis scales the points determine least, relative, where two or more are
    // estimated and the points determine it: the collapse is looked for along it too.
    std::array<double, kParamCount + 1> weakestScaleChange_{};
    // A shape angle is estimated: the starts are compared with the shape the calculation starts
    // from, and the fit holds the shape along the changes the points leave open (shapeHolds_).
    bool shapeFree_ = false;
    std::vector<std::array<double, kParamCount + 1>> shapeHolds_;  // by slot, in own units
    std::array<bool, kParamCount + 1> shapeTrade_{};               // shape values left open, partners
    Matrix sample_;  // the weights of the points the starts are compared on (chooseStart)
    ValleyWalkProgress walk_;

    using Pose = std::array<double, kParamCount + 1>;

    // A fit of the flow holds what the points leave open: every scale where they leave the size
    // open, the slide of the axis scales where they leave that open.
    void holdWhatThePointsLeaveOpen(SurfaceDistanceFit& fit) const {
        if (scalesHeld_) fit.holdScales();
        if (sliding())
            fit.holdShapeChanges({scaleChangeAt(slide_)});
        else if (!shapeHolds_.empty())
            fit.holdShapeChanges(shapeHolds_);
    }

    // A relative change of the scales (Δs/s by slot) in their own units at the job's scales.
    Pose scaleChangeAt(const Pose& relative) const {
        Pose change{};
        for (int slot = kScaleX; slot <= kScaleXYZ; ++slot)
            change[at(slot)] = relative[at(slot)] * s_.job.Params[at(slot)];
        return change;
    }

    // Whether the estimated scales set the points' whole size: scale xyz, or all three axis scales.
    bool wholeSizeFree() const {
        return s_.estimated(kScaleXYZ) ||
               (s_.estimated(kScaleX) && s_.estimated(kScaleY) && s_.estimated(kScaleZ));
    }

    // The pose with the points' size times `factor` (the estimated scales multiplied).
    Pose atSize(Pose p, double factor) const {
        if (s_.estimated(kScaleXYZ)) {
            p[kScaleXYZ] *= factor;
            for (int slot = kScaleX; slot <= kScaleZ; ++slot) p[at(slot)] = p[kScaleXYZ];
            return p;
        }
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            if (s_.estimated(slot)) p[at(slot)] *= factor;
        return p;
    }

    // Whether a stop was asked for (remembered for the rest of the iteration).
    bool stopNow() {
        if (!walkStopped_ && stop_ && stop_()) walkStopped_ = true;
        return walkStopped_;
    }

    // Steps of the fit of all points until the corrections fall below the limit, or the bound,
    // a stop or a fit that cannot lower the sum ends them; `sum` is the sum of squares they left.
    template <class StopRequested>
    IterationEnd fitAllPoints(SurfaceDistanceFit& fit, StopRequested stopRequested, double& sum) {
        for (;;) {
            if (stopRequested()) return IterationEnd::Stopped;
            if (steps >= s_.loopCap) return IterationEnd::Bound;
            const SurfaceFitStep step = fit.step();
            ++steps;
            sum = step.sumOfSquares;
            showFitStep(fit);
            if (step.converged) return IterationEnd::Converged;
            if (step.stuck) return IterationEnd::Stuck;
        }
    }

    // The walk along the valley's floor with all points from their converged fit, whose sum of
    // squares is `sum`, the scales held; true where it moved the parameters to a lower dimple.
    bool walkAllPoints(double sum) {
        JobState& job = s_.job;
        const Pose start = job.Params;
        Pose best = start;
        double bestSum = sum;
        walkTheValleyFloor(s_.results.Weights, best, bestSum, FloorWalk::AllPoints);
        job.Params = best;
        syncWorkingRotation(job);
        return bestSum < sum;
    }

    // Whether the free scales ran towards 0, where every point lands on one spot of the surface
    // and the distances fall with the size of the points: a scale that is no size (0, negative,
    // not a number), or one where the sum, fitted along the scale, still falls as the scale
    // shrinks. A fit that settled at a size of its own, however far from the start (a profile in
    // inch against points in mm: 0.039), has its minimum there: the pose fitted at a smaller scale
    // leaves a larger sum. `follow`: the sum is followed (a fit of all points at the shrunk
    // scales); without it only a scale that is no size counts. The job keeps the parameters the
    // fit left.
    bool runsTowardsZero(double sum, bool follow) {
        if (!holdScales_ || scalesHeld_) return false;
        JobState& job = s_.job;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
            const double now = job.Params[at(slot)];
            if (!(now > 0.0) || !std::isfinite(now)) return true;
        }
        if (drawnToASpot()) return true;
        // Where the fit holds the shape along changes the points leave open, a shrink can lie
        // along them, where the sum is flat but for the noise.
        if (!follow || !shapeHolds_.empty()) return false;
        // A uniform shrink, and with axis scales free also one along the change of theirs the
        // points determine least: with the dish's axis near the MCS z axis they slide along
        // (a, a, a²) towards 0 (0.0029, 0.0027, 0.000023) while a uniform shrink raises the sum.
        Pose uniform{};
        for (int slot = kScaleX; slot <= kScaleXYZ; ++slot)
            uniform[at(slot)] = s_.estimated(slot) ? 1.0 : 0.0;
        if (shrinkLowersTheSum(uniform, sum)) return true;
        if (weakestScaleChange_ == Pose{} || sliding()) return false;
        Pose weakest = weakestScaleChange_;
        try {
            SurfaceDistanceFit probe(job, s_.engine, s_.results.Weights, convergenceLimit(job));
            const ScaleTrade trade = probe.scaleTrade();
            for (int slot = kScaleX; slot <= kScaleZ; ++slot)
                if (s_.estimated(slot) && job.Params[at(slot)] != 0.0)
                    weakest[at(slot)] = trade.scaleStep[at(slot)] / job.Params[at(slot)];
        } catch (const NumericError&) {
        }
        syncWorkingRotation(job);
        return shrinkLowersTheSum(weakest, sum);
    }

    // Whether the sum falls below `sum` where the points shrink along the relative change `relative`
    // of the estimated scales and the pose is fitted again there with all points
    // (ScaleShrinkProbe.h); a change that does not change the size is no shrink. The job keeps its
    // parameters.
    bool shrinkLowersTheSum(const Pose& relative, double sum) {
        const ShrunkScales shrunk =
            fitAtShrunkScales(s_.job, s_.engine, s_.results.Weights, convergenceLimit(s_.job), relative);
        return shrunk.shrinks && replacesStart(sum, shrunk.sum);
    }

    // Whether the transformed points lie within a millionth of the profile's reach of their centre:
    // no fit of points at a size of their own, but the end of the collapse, where the sum is down
    // to the rounding of the translation and no longer falls with the scale.
    bool drawnToASpot() const {
        const JobState& job = s_.job;
        const Matrix& profile = job.ShapeProfile;
        if (profile.rows() < 1 || job.IdenticalCount < 2) return false;
        const double reach = std::hypot(profile(profile.rows(), 1), profile(profile.rows(), 2));
        const PointTransform model(job);
        std::vector<std::array<double, 3>> t(static_cast<std::size_t>(job.IdenticalCount));
        std::array<double, 3> centre{};
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            auto& p = t[at(k - 1)];
            model.apply(job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[at(k)], p[0], p[1], p[2]);
            for (std::size_t i = 0; i < 3; ++i) centre[i] += p[i] / job.IdenticalCount;
        }
        double spread = 0.0;
        for (const auto& p : t)
            spread = std::max(spread, std::hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]));
        return spread < kSpotShare * reach;
    }

    // On one ring the points fit the surface the right way up and upside down alike (the ring is
    // the same turned over) and tilted about where its normals meet: what the starts found there
    // may be any of these, by the noise. The pose fitted from the calculation's own start is kept
    // unless another is lower by more than the noise can make a sum of squares differ (three
    // times its relative scatter, √(2/m) for m degrees of freedom).
    void keepTheStartsSideOfARing() {
        JobState& job = s_.job;
        const Pose best = job.Params;
        auto fitted = [&](const Pose& from) {
            job.Params = from;
            double sum = std::numeric_limits<double>::infinity();
            try {
                SurfaceDistanceFit fit(job, s_.engine, s_.results.Weights, convergenceLimit(job));
                fit.holdShape();
                for (int step = 0; step < kSampleSteps; ++step) {
                    const SurfaceFitStep taken = fit.step();
                    sum = taken.sumOfSquares;
                    if (taken.converged || taken.stuck) break;
                }
            } catch (const NumericError&) {
                sum = std::numeric_limits<double>::infinity();
            }
            return sum;
        };
        const double bestSum = fitted(best);
        const Pose bestFitted = job.Params;
        const double startSum = fitted(seedPose_);
        std::int32_t points = 0;
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
            if (s_.results.Weights(3 * k, 1) != 0.0 || s_.results.Weights(3 * k - 1, 1) != 0.0 ||
                s_.results.Weights(3 * k - 2, 1) != 0.0)
                ++points;
        int pose = 0;
        for (int slot = kTraX; slot <= kRotZ; ++slot) pose += s_.estimated(slot) ? 1 : 0;
        const double freedom = std::max(1, points - pose);
        const double margin = 3.0 * std::sqrt(2.0 / freedom);
        if (!(std::isfinite(startSum) && !(bestSum < startSum * (1.0 - margin)))) job.Params = bestFitted;
        syncWorkingRotation(job);
    }

    // Where the solver starts an estimated shape angle: the value it holds where its seed box is
    // ticked, otherwise 0 for xy and 0.1° for Azimuth z and z to xy (so that the azimuth has a
    // direction to start from).
    double shapeAngleStart(int slot) const {
        const EngineControls& c = s_.engine.controls;
        const int seedBox = slot == kParXY     ? c.CheckSeedxy
                            : slot == kAzimuth ? c.CheckSeedAzimuth
                                               : c.CheckSeedztoxy;
        if (seedBox == 1) return seedPose_[at(slot)];
        return slot == kParXY ? 0.0 : kShapeAngleStart;
    }

    // Whether the shape angles flatten the points onto a plane or a line: the shape matrix's unit
    // columns span almost no volume (xy or z to xy near ±90°). No transformation of the points,
    // however near to the surface it brings them.
    bool shapeFlattened() const {
        if (!shapeFree_) return false;
        const JobState& job = s_.job;
        return !(std::fabs(std::cos(job.Params[kParXY]) * std::cos(job.Params[kZtoXY])) >= kFlatShare);
    }

    // Points on a paraboloid of revolution cannot tell the shape of a general affine change from
    // the pose along some changes of theirs: the surface maps onto itself as it is shifted sideways
    // with z sheared by x or y, and as x and y are scaled by a and z by a²; one ring about the axis
    // fits it at any size and cannot tell the lean of its z axis from a shift. Judged at the start of the fit
    // of all points on the smooth surface the profile samples (the polyline's kinks would make up a share of
    // their own): every change of the estimated shape angles and scales that the pose makes up but
    // for kShapeOpenShare is held where the start has it, and the values that take part in it are
    // named, with those without which it could not be made up.
    void findShapeTrade() {
        shapeHolds_.clear();
        shapeTrade_ = {};
        if (!shapeFree_) return;
        JobState& job = s_.job;
        SlotFlags group{};
        for (int slot = kScaleX; slot <= kZtoXY; ++slot) group[at(slot)] = s_.estimated(slot);
        ScaleTrade trade;
        try {
            SurfaceDistanceFit probe(job, s_.engine, s_.results.Weights, convergenceLimit(job));
            probe.useSmoothedProfile();
            trade = probe.trade(group);
        } catch (const NumericError&) {
            trade = {};
        }
        syncWorkingRotation(job);
        for (const TradeChange& change : trade.changes) {
            if (!(change.share < kShapeOpenShare)) break;
            shapeHolds_.push_back(change.step);
            for (int slot = 1; slot <= kParamCount; ++slot) {
                if (group[at(slot)])
                    shapeTrade_[at(slot)] =
                        shapeTrade_[at(slot)] || std::fabs(change.scaled[at(slot)]) > kShapePartShare;
                else
                    shapeTrade_[at(slot)] =
                        shapeTrade_[at(slot)] || (s_.estimated(slot) && slot < kScaleX &&
                                                  change.unexplainedWithout[at(slot)] >= kShapeOpenShare);
            }
        }
    }

    // Points whose distances cannot tell a scale from the other values leave it open: on one ring
    // about the surface's axis any size of the ring fits the surface at some height, tra z
    // following it; on a paraboloid z = r²/(4f) about the z axis, scale x and scale y changed by a
    // and scale z by a² map the surface onto itself, so the points cannot tell the axis scales
    // apart along that change. Judged on all points: the changes of the scales against the other
    // values' distance columns (ScaleTrade). The size first, at the pose the starts found: where
    // the others make up the change of the scales they make up best but for kScaleTradeShare,
    // every scale stays at its start, and the fit and its sigmas are those of the pose at that
    // size. Otherwise, with two or more axis scales, at the points' size (fitted with the scales
    // changed alike): where exactly one of their changes is made up but for kScaleSlideShare, the
    // scales are held along it (the slide); else the one made up best is where the collapse is
    // looked for besides a uniform shrink. With shape angles estimated only the size is judged
    // here (for the side of a ring, keepTheStartsSideOfARing); the changes of the scales are judged
    // with those of the shape angles (findShapeTrade).
    void findScaleTrade() {
        scaleTrade_ = {};
        scalesHeld_ = false;
        sizeOpen_ = false;
        slide_ = {};
        weakestScaleChange_ = {};
        if (!holdScales_) return;
        ScaleTrade trade = scaleTradeHere();
        int axisScales = 0;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot) axisScales += s_.estimated(slot) ? 1 : 0;
        const bool several = !s_.estimated(kScaleXYZ) && axisScales >= 2;
        auto below = [&](double share) {
            int n = 0;
            for (double v : trade.shares) n += v < share ? 1 : 0;
            return n;
        };
        const bool sizeOpen = trade.unexplained < kScaleTradeShare;
        sizeOpen_ = sizeOpen;
        // The slide is judged where the points have their size: the starts were compared at sizes a
        // factor of 2 apart, where the points lie on no dish.
        if (several && !sizeOpen && wholeSizeFree()) {
            fitTheSize();
            trade = scaleTradeHere();
        }
        // With shape angles estimated the changes of the scales are judged with theirs, the size
        // among them (findShapeTrade): on a paraboloid the pose and the shape angles make up changes
        // of the scales as well as a ring's pose makes up its size.
        if (shapeFree_) return;
        const bool slideOpen = several && !sizeOpen && below(kScaleSlideShare) == 1;
        Pose relative{};
        for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
            const double scale = s_.job.Params[at(slot)];
            if (s_.estimated(slot) && scale != 0.0) relative[at(slot)] = trade.scaleStep[at(slot)] / scale;
        }
        if (several && !sizeOpen && !slideOpen) weakestScaleChange_ = relative;
        if (sizeOpen) scalesHeld_ = true;  // every estimated scale stays at its start
        if (!sizeOpen && !slideOpen) return;
        // The values it trades against are those without which the others could not make it up so
        // nearly: on a ring tra z alone, whatever tilt the noise gave the ring (the others only
        // share that tilt's own weak trade against tra x and tra y).
        const double open = sizeOpen ? kScaleTradeShare : kScaleSlideShare;
        for (int p = 1; p <= kParamCount; ++p) {
            if (p >= kScaleX && p <= kScaleXYZ)
                scaleTrade_[at(p)] = s_.estimated(p);
            else
                scaleTrade_[at(p)] = s_.estimated(p) && trade.unexplainedWithout[at(p)] >= open;
        }
        if (!sizeOpen) slide_ = relative;
    }

    // Whether the points leave their size open at the pose `at` (ScaleTrade, as findScaleTrade
    // judges it); the job keeps its parameters.
    bool sizeLeftOpenAt(const Pose& at) {
        JobState& job = s_.job;
        const Pose kept = job.Params;
        job.Params = at;
        const bool open = scaleTradeHere().unexplained < kScaleTradeShare;
        job.Params = kept;
        syncWorkingRotation(job);
        return open;
    }

    // How the scales trade against the other values at the job's parameters, with all points
    // (SurfaceDistanceFit::scaleTrade; none where the fit throws there). The working copy of the
    // rotation follows the parameters.
    ScaleTrade scaleTradeHere() {
        JobState& job = s_.job;
        ScaleTrade trade;
        try {
            SurfaceDistanceFit probe(job, s_.engine, s_.results.Weights, convergenceLimit(job));
            trade = probe.scaleTrade();
        } catch (const NumericError&) {
            trade = {};
        }
        syncWorkingRotation(job);
        return trade;
    }

    // Fits the pose and the points' size, the axis scales changed alike (their other changes held),
    // with all points; the job keeps the fit where it does not throw.
    void fitTheSize() {
        JobState& job = s_.job;
        const Pose kept = job.Params;
        try {
            SurfaceDistanceFit fit(job, s_.engine, s_.results.Weights, convergenceLimit(job));
            fit.moveScalesOnlyAlong(job.Params);
            fit.holdShapeAngles();
            for (int step = 0; step < kSampleSteps; ++step) {
                const SurfaceFitStep taken = fit.step();
                if (taken.converged || taken.stuck) break;
            }
        } catch (const NumericError&) {
            job.Params = kept;
        }
        syncWorkingRotation(job);
    }

    // Along the slide the points fit as well at every place, and the fit keeps the scales where it
    // holds them. Of those places the flow shows the one where the axis scales come nearest to one
    // common scale (their logarithms spread least): the points' own size where they differ from
    // the profile by one factor (points in inch against a profile in mm with three axis scales:
    // 25.4, 25.4, 25.4). Along the slide the logarithms move by t·δ (δ = Δs/s); the scales are moved
    // to the least spread and the fit of all points goes on from there, held along the slide at
    // the new place, until the move is below rounding. `sum` takes the sum of squares it ends with.
    template <class StopRequested>
    IterationEnd settleOnTheSlidesRule(SurfaceDistanceFit& fit, StopRequested stopRequested, double& sum) {
        JobState& job = s_.job;
        IterationEnd end = IterationEnd::Converged;
        for (int round = 0; round < kSlideRuleRounds && end == IterationEnd::Converged; ++round) {
            double logs[3], deltas[3], meanLog = 0.0, meanDelta = 0.0;
            int n = 0;
            for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
                if (!s_.estimated(slot) || !(job.Params[at(slot)] > 0.0)) continue;
                logs[n] = std::log(job.Params[at(slot)]);
                deltas[n] = slide_[at(slot)];
                meanLog += logs[n];
                meanDelta += deltas[n];
                ++n;
            }
            if (n < 2) break;
            meanLog /= n;
            meanDelta /= n;
            double along = 0.0, spread = 0.0, largest = 0.0;
            for (int i = 0; i < n; ++i) {
                along += (logs[i] - meanLog) * (deltas[i] - meanDelta);
                spread += (deltas[i] - meanDelta) * (deltas[i] - meanDelta);
                largest = std::max(largest, std::fabs(deltas[i]));
            }
            if (!(spread > 0.0)) break;
            const double t = -along / spread;
            if (!(std::fabs(t) * largest > kSlideRuleRounding)) break;
            for (int slot = kScaleX; slot <= kScaleZ; ++slot)
                if (s_.estimated(slot)) job.Params[at(slot)] *= std::exp(t * slide_[at(slot)]);
            syncWorkingRotation(job);
            fit.holdShapeChanges({scaleChangeAt(slide_)});
            end = fitAllPoints(fit, stopRequested, sum);
        }
        return end;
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

    // The surface distances have more than one minimum: far from the truth the foot points can
    // hold the points on a wrong part of the surface. So the fit goes on from the best of several
    // starts, each fitted on a sample of the points: the first step's result, the parameters it
    // started from, and, where rot x and rot y' are estimated, the dish's axis along each
    // principal direction of the points (both ways), its vertex below their centroid. The fit of
    // the first step's result stays unless another start ends lower (replacesStart); the best one
    // is fitted once more from the smoothed surface, and the walk along a flat valley's floor goes
    // on from there. The fit of all points then starts where the sample's best fit ended.
    // Deterministic.
    void chooseStart() {
        JobState& job = s_.job;
        const Matrix& P = s_.results.Weights;
        std::vector<std::int32_t> weighed;
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
            if (P(3 * k - 2, 1) != 0.0 || P(3 * k - 1, 1) != 0.0 || P(3 * k, 1) != 0.0) weighed.push_back(k);
        if (weighed.size() < 3) return;
        const std::size_t stride = std::max<std::size_t>(1, weighed.size() / kSamplePoints);
        sample_ = Matrix(P.rows(), P.cols());
        Matrix& sample = sample_;
        std::vector<std::int32_t> points;
        for (std::size_t i = 0; i < weighed.size(); i += stride) {
            const std::int32_t k = weighed[i];
            points.push_back(k);
            for (std::int32_t r = 3 * k - 2; r <= 3 * k; ++r) sample(r, 1) = P(r, 1);
        }
        // A free scale: the distances fall as the points shrink towards one spot of the surface, so
        // the starts are fitted and compared at held sizes of the points; the fit of all points
        // frees the scales from the best pose found.
        holdScales_ = false;
        for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) holdScales_ = holdScales_ || s_.estimated(slot);
        if (holdScales_)
            for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) job.Params[at(slot)] = seedPose_[at(slot)];
        // Shape angles: turned towards 90° they flatten the points onto a plane or a line, which
        // lies on the surface more easily than the points (a line on the cone past the profile's
        // last vertex fits it exactly). The starts are fitted and compared with the shape angles
        // where the calculation starts them; the fit of all points frees them from the best pose.
        shapeFree_ = false;
        for (int slot = kParXY; slot <= kZtoXY; ++slot) shapeFree_ = shapeFree_ || s_.estimated(slot);
        if (shapeFree_)
            for (int slot = kParXY; slot <= kZtoXY; ++slot)
                if (s_.estimated(slot)) job.Params[at(slot)] = seedPose_[at(slot)] = shapeAngleStart(slot);
        const Pose first = job.Params;

        Pose best = first, bestStart = first;
        double bestSum = std::numeric_limits<double>::infinity();
        bool anyKept = false;
        // The sum a start's fit on the sample ends with (infinite where it throws the points out
        // of range: no start).
        auto fittedFrom = [&](const Pose& start, bool smoothFirst) {
            job.Params = start;
            try {
                if (smoothFirst) sampleFit(sample, true, holdScales_);
                return sampleFit(sample, false, holdScales_);
            } catch (const NumericError&) {
                return std::numeric_limits<double>::infinity();
            }
        };
        auto consider = [&](const Pose& start, bool smoothFirst) {
            const double sum = fittedFrom(start, smoothFirst);
            if (!std::isfinite(sum)) return;
            if (!anyKept || replacesStart(bestSum, sum)) {
                anyKept = true;
                bestSum = sum;
                best = job.Params;
                bestStart = start;
            }
        };
        std::vector<Pose> starts{first, seedPose_};
        addAxisStarts(points, starts);
        for (const Pose& start : starts) consider(start, false);
        // The points' size may lie far from the start's (points in inch against a profile in mm:
        // 25.4), and the distances need not fall towards it from there: they fall as the points
        // shrink towards one spot, so from below half of their size the fit runs towards 0. So the
        // same starts are fitted at sizes a factor of 2 apart, and compared by their sums in the
        // points' own size (divided by the size squared: the distances of a smaller copy of the
        // points shrink with it). Another size replaces the start's only where it fits clearly
        // better, by kOtherSizeShare. Where the points do not tell their size at all (one ring about
        // the axis), they stay at the start's without a search: with shape angles free, a ring
        // sheared at another size fits better than the noise can be fitted, and means nothing.
        if (anyKept && wholeSizeFree() && !sizeLeftOpenAt(best)) {
            const Pose ownBest = best, ownStart = bestStart;
            double ownSum = bestSum, otherNormalised = std::numeric_limits<double>::infinity();
            Pose otherBest = best, otherStart = bestStart;
            double otherSum = bestSum;
            for (int k = 1; k <= kSizeSteps; ++k)
                for (double factor : {std::ldexp(1.0, k), std::ldexp(1.0, -k)}) {
                    std::vector<Pose> sized{atSize(first, factor)};
                    job.Params = sized.front();
                    addAxisStarts(points, sized);
                    for (const Pose& start : sized) {
                        const double sum = fittedFrom(start, false);
                        const double normalised = sum / (factor * factor);
                        if (!(normalised < otherNormalised)) continue;
                        otherNormalised = normalised;
                        otherSum = sum;
                        otherBest = job.Params;
                        otherStart = start;
                    }
                }
            if (otherNormalised < kOtherSizeShare * ownSum) {
                best = otherBest;
                bestStart = otherStart;
                bestSum = otherSum;
            } else {
                best = ownBest;
                bestStart = ownStart;
                bestSum = ownSum;
            }
        }
        // The best start once more, fitted first to the smoothed surface: on the flat floor of a
        // valley the polygon's vertices make dimples, each a minimum of its own, and the fit to the
        // smooth surface finds the floor's lowest part before the dimples hold it.
        if (anyKept) consider(bestStart, true);
        sampleStiffening_ = 1.0;
        if (anyKept) {
            job.Params = best;
            sampleStiffening_ = dimpleStiffening(job, s_.engine, sample, convergenceLimit(job), true);
            if (sampleStiffening_ > kWalkSampleRatio)
                walkTheValleyFloor(
                    sample, best, bestSum,
                    sampleStiffening_ > kWalkAllPointsRatio ? FloorWalk::SampleHeld : FloorWalk::Sample);
        }
        job.Params = best;
        syncWorkingRotation(job);
    }

    // Where the points leave a valley of nearly equal fits (a flat dish: tilt against sideways
    // shift), the profile's vertices break its floor into dimples a fraction of a profile step
    // apart, each a minimum of its own. From the best fit the walk tries the next dimples along the
    // valley's five weakest directions, moving the points by some segments of the profile both
    // ways and fitting again, and goes on from a lower one. The lowest dimple can lie some segments
    // away (on a flat dish read against a 5 mm profile, two segments from where the fit first
    // settled, 0.8 % above the best sum; on a dish of f 1000 mm read against a 20 mm profile, 6 %
    // above it), or across a weaker direction than the second (f 2000 mm on a 50 mm profile: 60 %
    // above it until the fifth was tried).
    // - On the sample the walk reaches from a quarter to eight segments, and fits each place twice:
    //   once freely, and once held there along the direction first, so that the fit settles in
    //   the dimple at that place instead of sliding back along the floor (a dimple 60 mm along the
    //   floor of a flat dish read against a 50 mm profile was missed by 40 %).
    // - With all points, from where their fit settled, it reaches from an eighth to two segments:
    //   their dimples lie closer together than the sample's, and near the sample's lowest. The
    //   scales stay held. It walks one round: where it moved, the iteration fits all points there
    //   and walks again from where they settle, so a second round here would only repeat that
    //   walk's first (each place costs a fit of every point).
    // The shape angles stay held: the walk moves the pose.
    // A stop ends the walk at the lowest place found so far.
    enum class FloorWalk { Sample, SampleHeld, AllPoints };
    void walkTheValleyFloor(const Matrix& points, Pose& best, double& bestSum, FloorWalk kind) {
        JobState& job = s_.job;
        const Matrix& profile = job.ShapeProfile;
        const std::int32_t rows = profile.rows();
        if (rows < 2) return;
        const double segment = std::fabs(profile(rows, 1) - profile(1, 1)) / (rows - 1);
        if (!(segment > 0.0)) return;
        const bool sample = kind != FloorWalk::AllPoints;
        const bool holdScales = sample ? holdScales_ : true;
        const std::vector<double> reaches =
            sample ? std::vector<double>(std::begin(kValleyReaches), std::end(kValleyReaches))
                   : std::vector<double>(std::begin(kFloorReaches), std::end(kFloorReaches));
        const int rounds = sample ? kValleyRounds : 1;
        for (int round = 0; round < rounds; ++round) {
            job.Params = best;
            std::vector<SurfaceDistanceFit::Column> directions;
            try {
                SurfaceDistanceFit at(job, s_.engine, points, convergenceLimit(job), true);
                if (holdScales) at.holdScales();
                at.holdShapeAngles();
                directions = at.weakestDirections(kValleyDirections);
            } catch (const NumericError&) {
                return;
            }
            bool lower = false;
            const std::int32_t places = static_cast<std::int32_t>(directions.size() * reaches.size()) *
                                        (kind == FloorWalk::SampleHeld ? 2 : 1);
            walk_.startWalk(places, !sample);
            struct EndWalk {
                ValleyWalkProgress& walk;
                const std::int32_t& steps;
                ~EndWalk() { walk.endWalk(steps); }
            } endWalk{walk_, steps};
            std::int32_t place = 0;
            for (const auto& direction : directions)
                for (double reach : reaches)
                    for (bool heldFirst : {false, true}) {
                        if (heldFirst && kind != FloorWalk::SampleHeld) continue;
                        if (stopNow()) {
                            job.Params = best;
                            return;
                        }
                        walk_.place(++place);
                        job.Params = best;
                        double sum = std::numeric_limits<double>::infinity();
                        try {
                            SurfaceDistanceFit fit(job, s_.engine, points, convergenceLimit(job), true);
                            if (holdScales) fit.holdScales();
                            fit.holdShapeAngles();
                            SurfaceDistanceFit::Column x{};
                            for (std::size_t c = 0; c < x.size(); ++c) x[c] = reach * segment * direction[c];
                            fit.move(x);
                            if (heldFirst) sampleFit(points, false, holdScales, {direction});
                            sum = sampleFit(points, false, holdScales);
                        } catch (const NumericError&) {
                            continue;
                        }
                        if (replacesStart(bestSum, sum)) {
                            bestSum = sum;
                            best = job.Params;
                            lower = true;
                        }
                    }
            if (!lower) break;
        }
        job.Params = best;
    }

    // Fits the parameters to the distances of the sample points for at most kSampleSteps steps,
    // from the smoothed surface or from the profile itself, the shape angles held; the sum of
    // squares it ends with.
    double sampleFit(const Matrix& sample, bool smoothed, bool holdScales,
                     std::vector<SurfaceDistanceFit::Column> held = {}) {
        SurfaceDistanceFit fit(s_.job, s_.engine, sample, convergenceLimit(s_.job), true);
        if (holdScales) fit.holdScales();
        fit.holdShapeAngles();
        fit.holdDirections(std::move(held));
        if (smoothed) fit.useSmoothedProfile();
        double sum = std::numeric_limits<double>::infinity();
        for (int step = 0; step < kSampleSteps; ++step) {
            const SurfaceFitStep taken = fit.step();
            walk_.fitStep(step + 1);
            sum = taken.sumOfSquares;
            if (taken.converged || taken.stuck) break;
        }
        return sum;
    }

    // The starts with the dish's axis along each principal direction of the sample points.
    void addAxisStarts(const std::vector<std::int32_t>& points, std::vector<Pose>& starts) {
        JobState& job = s_.job;
        if (!s_.estimated(kRotX) || !s_.estimated(kRotY) || job.ShapeProfile.rows() < 2) return;
        double c[3] = {0.0, 0.0, 0.0};
        auto point = [&](std::int32_t k, int i) {
            return i == 0 ? job.MCS_X[k] : i == 1 ? job.MCS_Y[k] : job.MCS_Z[at(k)];
        };
        for (std::int32_t k : points)
            for (int i = 0; i < 3; ++i) c[i] += point(k, i) / static_cast<double>(points.size());
        SurfaceDistanceFit::Square cov{}, axes{};
        for (std::int32_t k : points)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) cov[i + 1][j + 1] += (point(k, i) - c[i]) * (point(k, j) - c[j]);
        symmetricEigen(cov, axes, 3);
        for (int e = 1; e <= 3; ++e)
            for (double sign : {1.0, -1.0}) {
                const double a[3] = {sign * axes[1][e], sign * axes[2][e], sign * axes[3][e]};
                starts.push_back(axisStart(points, c, a));
            }
    }

    // The parameters that turn the MCS direction `a` (unit) into the surface's axis, with rot z''
    // as it stands, and put the vertex on the axis through the centroid c at the mean profile
    // height of the points' distances from that axis. Held values stay as they are.
    Pose axisStart(const std::vector<std::int32_t>& points, const double c[3], const double a[3]) {
        JobState& job = s_.job;
        Pose p = job.Params;
        // Points turn by Rᵀ, R = Rx(rot x)·Ry(rot y')·Rz(rot z''): the MCS direction that becomes
        // the OCS z axis is R·e_z, the third column of Rx·Ry (Rz keeps e_z), (sin y, −sin x·cos y,
        // cos x·cos y), whatever rot z'' is.
        p[kRotY] = std::asin(std::clamp(a[0], -1.0, 1.0));
        p[kRotX] = std::atan2(-a[1], a[2]);
        // The radii at the size the scales give the points.
        double height = 0.0;
        for (std::int32_t k : points) {
            const double d[3] = {p[kScaleX] * (job.MCS_X[k] - c[0]), p[kScaleY] * (job.MCS_Y[k] - c[1]),
                                 p[kScaleZ] * (job.MCS_Z[at(k)] - c[2])};
            const double along = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
            const double radius =
                std::sqrt(std::max(0.0, d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - along * along));
            height += profileHeight(job.ShapeProfile, radius) / static_cast<double>(points.size());
        }
        const Pose kept = job.Params;
        job.Params = p;
        for (int slot = kTraX; slot <= kTraZ; ++slot) job.Params[at(slot)] = 0.0;
        double t[3];
        PointTransform(job).apply(c[0], c[1], c[2], t[0], t[1], t[2]);
        job.Params = kept;
        const double target[3] = {0.0, 0.0, height};
        for (int i = 0; i < 3; ++i)
            if (s_.estimated(kTraX + i)) p[at(kTraX + i)] = target[i] - t[i];
        return p;
    }

    // The profile's height at a radius, along its segments (the last one carried on).
    static double profileHeight(const Matrix& profile, double radius) {
        const std::int32_t rows = profile.rows();
        std::int32_t i = 1;
        while (i + 1 < rows && profile(i + 1, 1) < radius) ++i;
        const double r0 = profile(i, 1), r1 = profile(i + 1, 1);
        const double z0 = profile(i, 2), z1 = profile(i + 1, 2);
        return r1 != r0 ? z0 + (z1 - z0) * (radius - r0) / (r1 - r0) : z0;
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
                s_.engine.seedValues->applySeed(job);
            }
            transformAllMcs(job);
        }
        seedPose_ = job.Params;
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
        showStepSigmas();
        return true;
    }

    // After a step of the fit: the foot points become the OCS, the residuals are the vectors from
    // them to the transformed points, and the window shows the step as after a calculation.
    void showFitStep(const SurfaceDistanceFit& fit) {
        JobState& job = s_.job;
        CalcResults& res = s_.results;
        s_.results.ParaIteration += 1;
        s_.setPanel(1, iterationText(steps));  // the steps of the iteration so far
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
        const DistanceFitStatistics fitted = fit.distanceCofactors(res.CofactorMatrix);
        if (scalesHeld_) spreadOverEstimated(fitted.slots, res.CofactorMatrix);
        const double sigmaXyz = sigmaXyzOf(s_);
        const std::int32_t redundancy = fitted.points - fitted.rank;
        res.S0 = redundancy > 0 ? std::sqrt(fitted.sumOfSquares / redundancy) : 0.0;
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
std::string scaleCollapsed(const CalcSession& s) {
    const std::string names = estimatedCaptions(s, kScaleX, kScaleXYZ);
    return "The fit ran towards scale 0: as the scale shrank, the points drew together towards one spot of "
           "the surface and the sum of their squared distances from it kept falling, so the fit found no "
           "size of the points to end at, and scale 0 is no transformation. Check that the profile and the "
           "points describe the same surface, or hold " +
           names + " (for instance at 1) and calculate again.";
}

// The fit that turned the shape angles so far that the points lie flat.
std::string shapeFlattened(const CalcSession& s) {
    const std::string names = estimatedCaptions(s, kParXY, kZtoXY);
    return "The fit ran towards a flat shape: the shape angles turned the axes of the points into one plane "
           "or one line (xy or z to xy at 90°), which lies on the surface more easily than the points "
           "themselves, and a shape that flattens the points is no transformation. Check that the profile "
           "and the points describe the same surface, or hold " +
           names + " (for instance at 0) and calculate again.";
}

// The shape angles and scales the points leave open along `changes` changes of theirs, with the
// values that make them up.
std::string shapeTradeMessage(const std::array<bool, kParamCount + 1>& open, int changes) {
    std::vector<std::string> names;
    for (int slot = kScaleX; slot <= kZtoXY; ++slot)
        if (open[at(slot)]) names.push_back("\"" + std::string(parameterCaption(slot)) + "\"");
    for (int slot = 1; slot <= kParamCount; ++slot)
        if (open[at(slot)] && (slot < kScaleX || slot > kZtoXY))
            names.push_back("\"" + std::string(parameterCaption(slot)) + "\"");
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    const std::string along = changes == 1 ? "one change" : std::to_string(changes) + " changes";
    return "The used points cannot determine " + list + (names.size() > 1 ? " apart" : "") + ": along " +
           along +
           " of the shape the others make it up, so the points fit as well wherever the shape stands "
           "along " +
           (changes == 1 ? "it" : "them") +
           ", as points on a paraboloid of revolution do (it maps onto itself when it is shifted sideways "
           "with z sheared by x or y, or scaled by a in x and y and by a² in z), or points on one ring "
           "about its axis (which fit it at any size, and cannot tell a lean of their z axis from a shift). "
           "Along " +
           (changes == 1 ? "that change" : "those changes") +
           " the shape is held where the calculation started it, the others take their best fit there, "
           "and none of these values shows a sigma. Hold the shape angles (for instance at 0) to "
           "determine the others.";
}

// The scales the points cannot tell from the pose, with the values they trade against.
std::string scaleTradeMessage(const std::array<bool, kParamCount + 1>& traded) {
    std::vector<std::string> names, partners;
    std::string scales;
    for (int slot = 1; slot <= kParamCount; ++slot) {
        if (!traded[at(slot)]) continue;
        const std::string name = "\"" + std::string(parameterCaption(slot)) + "\"";
        const bool scale = slot >= kScaleX && slot <= kScaleXYZ;
        (scale ? names : partners).push_back(name);
        if (scale) scales += (scales.empty() ? "" : ", ") + name;
    }
    names.insert(names.end(), partners.begin(), partners.end());
    std::string list = names.front();
    for (std::size_t i = 1; i < names.size(); ++i)
        list += (i + 1 == names.size() ? " and " : ", ") + names[i];
    return "The used points cannot determine " + list +
           " apart: a change of the scale is made up by the others, as where the points lie on one ring "
           "about the surface's axis, which fits the surface at any size. The scale keeps its start value, "
           "the others their best fit at that size, and none of them shows a sigma. Use points at several "
           "distances from the axis, or hold " +
           scales + " at a known value.";
}

// The axis scales the points cannot tell apart along the slide (relative changes δ by slot), with
// the values that follow them.
std::string scaleSlideMessage(const std::array<bool, kParamCount + 1>& traded,
                              const std::array<double, kParamCount + 1>& slide) {
    auto quoted = [](int slot) { return "\"" + std::string(parameterCaption(slot)) + "\""; };
    auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        for (std::size_t i = 0; i < parts.size(); ++i)
            text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
        return text;
    };
    double unit = 0.0;  // the smallest part, with its sign: the factor a itself
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
        const double part = slide[static_cast<std::size_t>(slot)];
        if (part != 0.0 && (unit == 0.0 || std::fabs(part) < std::fabs(unit))) unit = part;
    }
    std::vector<std::string> scales, factors, partners;
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
        if (!traded[static_cast<std::size_t>(slot)]) continue;
        scales.push_back(quoted(slot));
        char power[32];
        std::snprintf(power, sizeof power, "%.1f",
                      unit != 0.0 ? slide[static_cast<std::size_t>(slot)] / unit : 0.0);
        factors.push_back(std::string(parameterCaption(slot)) +
                          (factors.empty() ? " by a factor a^" : " by a^") + power);
    }
    for (int slot = 1; slot <= kParamCount; ++slot)
        if (traded[static_cast<std::size_t>(slot)] && (slot < kScaleX || slot > kScaleXYZ))
            partners.push_back(quoted(slot));
    return "The used points cannot tell " + joined(scales) + " apart: they fit as well with " +
           joined(factors) + " for any a" +
           (partners.empty() ? std::string() : ", " + joined(partners) + " following") +
           ", as points on a paraboloid whose axis lies near their own z axis do, which x and y scaled by a "
           "and z "
           "by a² map onto itself. Of these fits the one whose scales come nearest to one common scale is "
           "shown, "
           "and none of these values shows a sigma. Use points whose dish is tilted against their z axis, "
           "hold "
           "one of the scales, or estimate \"scale xyz\" instead.";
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

// The estimated values that change when the transformation is turned about the surface's axis,
// the OCS z axis: OCS' = Rz(φ)·OCS gives T' = Rz(φ)·T and R' = Rz(φ)·R. tra z never does; tra x
// and tra y unless T lies on the axis. Of the angles only rot z'': the matrices turn points as
// M = Rz(−rot z'')·Ry(−rot y')·Rx(−rot x), so the turn, taken from the left, joins rot z'' and
// leaves rot x and rot y' as they are (the equally good fits all have the same rot x and rot y').
// A held value never moves.
std::array<bool, kParamCount + 1> movedByATurn(CalcSession& s) {
    JobState& job = s.job;
    constexpr double phi = 1e-3;
    std::array<bool, kParamCount + 1> moved{};
    const double c = std::cos(phi), sn = std::sin(phi);
    const double tx = job.TraX(), ty = job.TraY();
    const double rounding = 1e-12 * std::max(1.0, std::hypot(tx, ty));
    moved[kTraX] = std::fabs(c * tx - sn * ty - tx) > rounding;
    moved[kTraY] = std::fabs(sn * tx + c * ty - ty) > rounding;
    // The turned matrix Mz·M, its angles next to the present ones.
    Matrix M(3, 3), Mz(3, 3), turned(3, 3);
    matFromAnglesXYZ(job.RotX(), job.RotY(), job.RotZ(), M);
    matFromAnglesXYZ(0.0, 0.0, phi, Mz);
    for (std::int32_t i = 1; i <= 3; ++i)
        for (std::int32_t j = 1; j <= 3; ++j)
            for (std::int32_t k = 1; k <= 3; ++k) turned(i, j) += Mz(i, k) * M(k, j);
    Vec3 first{}, second{};
    anglesFromMatXYZ(turned, first, second);
    const double angles[3] = {job.RotX(), job.RotY(), job.RotZ()};
    auto change = [&](const Vec3& v, int i) {
        return std::fabs(std::remainder(v[static_cast<std::size_t>(i + 1)] - angles[i], 2.0 * M_PI));
    };
    auto distance = [&](const Vec3& v) { return change(v, 0) + change(v, 1) + change(v, 2); };
    const Vec3& nearer = distance(first) <= distance(second) ? first : second;
    // Rounding in the angles of the turned matrix stays far below this share of the turn.
    for (int i = 0; i < 3; ++i)
        moved[static_cast<std::size_t>(kRotX + i)] = change(nearer, i) > kTurnShare * phi;
    for (int slot = 1; slot <= kParamCount; ++slot)
        if (!s.estimated(slot)) moved[static_cast<std::size_t>(slot)] = false;
    return moved;
}

std::string turnNotDetermined(const std::array<bool, kParamCount + 1>& open) {
    std::string names;
    int count = 0;
    for (int slot = 1; slot <= kParamCount; ++slot) {
        if (!open[static_cast<std::size_t>(slot)]) continue;
        names += (count++ == 0 ? "" : ", ") + std::string(parameterCaption(slot));
    }
    return "The points cannot determine the turn about the surface's axis: the surface looks the same turned "
           "about it. " +
           names +
           (count == 1
                ? " turns with it, so the value shown is one of many equally good solutions and its "
                  "sigma is not shown. Hold rot z'' (for instance at 0) and calculate again to "
                  "determine it."
                : " turn with it, so the values shown are one of many equally good solutions and their "
                  "sigmas are not shown. Hold rot z'' (for instance at 0) and calculate again to "
                  "determine them.");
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
                    if (end == IterationEnd::Collapsed) s.message(scaleCollapsed(s));
                    if (end == IterationEnd::Flattened) s.message(shapeFlattened(s));
                    batch.discard();  // refused: the caller puts the job back
                    return CalcStatus::Refused;
                }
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
            s.message(scaleCollapsed(s));
            batch.discard();
            return CalcStatus::Refused;
        case IterationEnd::Flattened:
            s.message(shapeFlattened(s));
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
            s.message(noDescent(stepper.steps));
            break;
        case IterationEnd::Stopped:
            s.message(stoppedEarly(stepper.steps));
            status = CalcStatus::Stopped;
            break;
    }
    // A surface of revolution looks the same turned about its axis: with rot z'' estimated the
    // points leave that turn open, and the values that move with it are one of many equally good
    // solutions.
    if (stepper.undetermined()[kRotZ]) {
        const std::array<bool, kParamCount + 1> open = movedByATurn(s);
        s.results.OpenBySurface = open;
        // The runs of this flow's series were turned about the axis just as freely.
        if (series) job.McOpenBySurface = open;
        s.message(turnNotDetermined(open));
    }
    // A scale the points cannot tell from the pose kept its start value: named, with its partners.
    if (stepper.scaleTraded()) {
        s.results.OpenByScaleTrade = stepper.scaleTrade();
        s.results.ScaleTradeSlides = stepper.sliding();
        s.message(stepper.sliding() ? scaleSlideMessage(stepper.scaleTrade(), stepper.slide())
                                    : scaleTradeMessage(stepper.scaleTrade()));
    }
    // Shape angles and scales the points leave open along changes of theirs: named, with the
    // values that make the changes up.
    if (stepper.shapeChangesOpen() > 0) {
        s.results.OpenByShapeTrade = stepper.shapeTrade();
        s.message(shapeTradeMessage(stepper.shapeTrade(), stepper.shapeChangesOpen()));
    }
    // Where the profile's dimples make the sigmas misdescribe the result, the fit says so (judged
    // with the scales free, so not where they were held for the points' want of them).
    if (end != IterationEnd::Stopped && !stepper.scaleTraded() && stepper.shapeChangesOpen() == 0) {
        const ProfileCoarseness judged =
            judgeProfile(job, s.engine, s.results.Weights, convergenceLimit(job), s.results.S0);
        if (judged.tooCoarse) s.message(profileTooCoarseMessage(job, judged));
    }
    const std::int32_t last = std::min(job.McsCount, job.OCS_X.upper());
    for (std::int32_t i = 1; i <= last; ++i) {
        double x, y, z;
        paraboloidFootPoint(job.ShapeProfile, job.MCSt_X[i], job.MCSt_Y[i], job.MCSt_Z[at(i)], x, y, z);
        job.OCS_X.set(i, x);
        job.OCS_Y.set(i, y);
        job.OCS_Z[at(i)] = z;
    }
    batch.end();
    return status;
}

}  // namespace kal
