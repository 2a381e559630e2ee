#include "calculation/OpenChanges.h"

#include <cmath>

#include "shared/Errors.h"

namespace kal {

namespace {

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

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

// Fits the pose and the points' size, the axis scales changed alike (their other changes held),
// with all points; the job keeps the fit where it does not throw.
void fitTheSize(SurfaceFitRun& run) {
    JobState& job = run.job();
    const Pose kept = job.Params;
    try {
        SurfaceDistanceFit fit = run.fitOfAllPoints();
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

}  // namespace

Pose scaleChangeAt(const Pose& relative, const JobState& job) {
    Pose change{};
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot)
        change[at(slot)] = relative[at(slot)] * job.Params[at(slot)];
    return change;
}

ScaleTrade scaleTradeHere(SurfaceFitRun& run) {
    JobState& job = run.job();
    ScaleTrade trade;
    try {
        SurfaceDistanceFit probe = run.fitOfAllPoints();
        trade = probe.scaleTrade();
    } catch (const NumericError&) {
        trade = {};
    }
    syncWorkingRotation(job);
    return trade;
}

bool sizeLeftOpenAt(SurfaceFitRun& run, const Pose& pose) {
    JobState& job = run.job();
    const Pose kept = job.Params;
    job.Params = pose;
    const bool open = scaleTradeHere(run).unexplained < kScaleTradeShare;
    job.Params = kept;
    syncWorkingRotation(job);
    return open;
}

void OpenChanges::findScaleTrade(SurfaceFitRun& run) {
    scaleTrade_ = {};
    scalesHeld_ = false;
    sizeOpen_ = false;
    slide_ = {};
    weakestScaleChange_ = {};
    if (!run.holdScales) return;
    ScaleTrade trade = scaleTradeHere(run);
    int axisScales = 0;
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) axisScales += run.estimated(slot) ? 1 : 0;
    const bool several = !run.estimated(kScaleXYZ) && axisScales >= 2;
    auto below = [&](double share) {
        int n = 0;
        for (double v : trade.shares) n += v < share ? 1 : 0;
        return n;
    };
    const bool sizeOpen = trade.unexplained < kScaleTradeShare;
    sizeOpen_ = sizeOpen;
    // The slide is judged where the points have their size: the starts were compared at sizes a
    // factor of 2 apart, where the points lie on no dish.
    if (several && !sizeOpen && run.wholeSizeFree()) {
        fitTheSize(run);
        trade = scaleTradeHere(run);
    }
    // With shape angles estimated the changes of the scales are judged with theirs, the size
    // among them (findShapeTrade): on a paraboloid the pose and the shape angles make up changes
    // of the scales as well as a ring's pose makes up its size.
    if (run.shapeFree) return;
    const bool slideOpen = several && !sizeOpen && below(kScaleSlideShare) == 1;
    Pose relative{};
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
        const double scale = run.job().Params[at(slot)];
        if (run.estimated(slot) && scale != 0.0) relative[at(slot)] = trade.scaleStep[at(slot)] / scale;
    }
    if (several && !sizeOpen && !slideOpen) weakestScaleChange_ = relative;
    if (sizeOpen) scalesHeld_ = true;  // every estimated scale stays at its start
    if (!sizeOpen && !slideOpen) return;
    // The values it trades against are those without which the others could not make it up so
    // nearly: on a ring tra z alone, whatever tilt the noise gave the ring (the others only share
    // that tilt's own weak trade against tra x and tra y).
    const double open = sizeOpen ? kScaleTradeShare : kScaleSlideShare;
    for (int p = 1; p <= kParamCount; ++p) {
        if (p >= kScaleX && p <= kScaleXYZ)
            scaleTrade_[at(p)] = run.estimated(p);
        else
            scaleTrade_[at(p)] = run.estimated(p) && trade.unexplainedWithout[at(p)] >= open;
    }
    if (!sizeOpen) slide_ = relative;
}

void OpenChanges::findShapeTrade(SurfaceFitRun& run) {
    shapeHolds_.clear();
    shapeTrade_ = {};
    if (!run.shapeFree) return;
    JobState& job = run.job();
    SlotFlags group{};
    for (int slot = kScaleX; slot <= kZtoXY; ++slot) group[at(slot)] = run.estimated(slot);
    ScaleTrade trade;
    try {
        SurfaceDistanceFit probe = run.fitOfAllPoints();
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
                    shapeTrade_[at(slot)] || (run.estimated(slot) && slot < kScaleX &&
                                              change.unexplainedWithout[at(slot)] >= kShapeOpenShare);
        }
    }
}

void OpenChanges::holdWhatThePointsLeaveOpen(SurfaceDistanceFit& fit, const JobState& job) const {
    if (scalesHeld_) fit.holdScales();
    if (sliding())
        fit.holdShapeChanges({scaleChangeAt(slide_, job)});
    else if (!shapeHolds_.empty())
        fit.holdShapeChanges(shapeHolds_);
}

IterationEnd OpenChanges::settleOnTheSlidesRule(SurfaceFitRun& run, SurfaceDistanceFit& fit,
                                                const std::function<IterationEnd(double&)>& fitOn,
                                                double& sum) const {
    JobState& job = run.job();
    IterationEnd end = IterationEnd::Converged;
    for (int round = 0; round < kSlideRuleRounds && end == IterationEnd::Converged; ++round) {
        double logs[3], deltas[3], meanLog = 0.0, meanDelta = 0.0;
        int n = 0;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
            if (!run.estimated(slot) || !(job.Params[at(slot)] > 0.0)) continue;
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
            if (run.estimated(slot)) job.Params[at(slot)] *= std::exp(t * slide_[at(slot)]);
        syncWorkingRotation(job);
        fit.holdShapeChanges({scaleChangeAt(slide_, job)});
        end = fitOn(sum);
    }
    return end;
}

}  // namespace kal
