#include "calculation/OpenChanges.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/TransformModel.h"
#include "shared/Errors.h"

namespace kal {

namespace {

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

// A change of the estimated scales is one the points cannot determine where, at their noise, its
// sigma exceeds this share of the scale it moves most: its minimum (where there is one) lies where
// the noise put it, and the value would carry nothing of the points. Judged from the cofactors of
// the distances from the smooth surface the profile samples (the polyline's dimples would stiffen
// the fit along the change far beyond what the points hold), with the s0 of those distances.
// Measured: the size of points on one ring 0.01 mm wide at r = 200 mm, and the slide (a, a, a²) of
// points on a paraboloid about their own z axis, 18 % and more; the slide of 40 to 60 points on a
// dish whose axis lies 3° off their z axis 2 to 5 %; dishes tilted 8° and more against it, and the
// size of points spread over a dish, 0.5 % and less.
constexpr double kOpenScaleSigma = 0.01;
// And only a change the other values make up but for this share of its distance column (1 − R²)
// trades against them: a size whose sigma is large because the points fit no surface at all
// (scattered through a ball: 0.3 and more) is no trade but a fit running towards scale 0, which
// the collapse check refuses. Measured: a ring 1e-7 and less, the slide of a dish 3° off the axis
// 5e-5, points spread over a dish 0.02 and more at their own size.
constexpr double kTradeShare = 0.01;
// The values a change of the scales trades against are those without which the others could not
// make it up so nearly: their share left unexplained rises to at least this (1 − R²), and to at
// least kPartnerRise times the change's own share. Measured: on a ring tra z alone, whatever tilt
// the noise gave the ring (the others only share that tilt's own weak trade against tra x and tra
// y); on a dish 3° off the axis tra x, tra y, tra z and rot x (1e-3 and more against 5e-5).
constexpr double kSizePartnerShare = 1e-5;
constexpr double kSlidePartnerShare = 1e-3;
constexpr double kPartnerRise = 10.0;
// Transformed points whose distances from the surface's axis spread (their standard deviation)
// less than this share of their mean lie near one ring about it.
constexpr double kRingShare = 0.1;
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

SlotFlags scaleGroup() {
    SlotFlags scales{};
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) scales[at(slot)] = true;
    return scales;
}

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

ScaleSpread scaleSpreadHere(SurfaceFitRun& run, bool sizeOnly) {
    JobState& job = run.job();
    ScaleSpread out;
    try {
        SurfaceDistanceFit fit = run.fitOfAllPoints();
        fit.useSmoothedProfile();
        fit.holdShapeAngles();
        if (sizeOnly) fit.moveScalesOnlyAlong(job.Params);
        Matrix Q;
        const DistanceFitStatistics fitted = fit.distanceCofactors(Q);
        const std::int32_t redundancy = fitted.points - fitted.rank;
        std::vector<std::int32_t> rows;
        std::vector<int> slots;
        for (std::size_t i = 1; i < fitted.slots.size(); ++i) {
            const int slot = fitted.slots[i];
            if (slot < kScaleX || slot > kScaleXYZ) continue;
            if (!(job.Params[at(slot)] != 0.0) || !std::isfinite(job.Params[at(slot)])) continue;
            rows.push_back(static_cast<std::int32_t>(i));
            slots.push_back(slot);
        }
        const int m = static_cast<int>(rows.size());
        if (redundancy > 0 && m > 0) {
            const double s0squared = fitted.sumOfSquares / redundancy;
            // The covariance of the scales' logarithms, Δs/s.
            SurfaceDistanceFit::Square logs{}, vectors{};
            for (int i = 1; i <= m; ++i)
                for (int j = 1; j <= m; ++j) {
                    const std::size_t si = static_cast<std::size_t>(i - 1),
                                      sj = static_cast<std::size_t>(j - 1);
                    logs[i][j] = s0squared * Q(rows[si], rows[sj]) /
                                 (job.Params[at(slots[si])] * job.Params[at(slots[sj])]);
                }
            symmetricEigen(logs, vectors, m);
            int weakest = 1;
            for (int k = 2; k <= m; ++k)
                if (logs[k][k] > logs[weakest][weakest]) weakest = k;
            double largest = 0.0;
            for (int i = 1; i <= m; ++i) largest = std::max(largest, std::fabs(vectors[i][weakest]));
            if (largest > 0.0) {
                out.judged = true;
                out.sigma = std::sqrt(std::max(0.0, logs[weakest][weakest])) * largest;
                // The share only matters where the sigma is large (leavesOpen).
                if (!(out.sigma <= kOpenScaleSigma)) out.share = fit.trade(scaleGroup()).unexplained;
                for (int i = 1; i <= m; ++i)
                    out.change[at(slots[static_cast<std::size_t>(i - 1)])] = vectors[i][weakest] / largest;
            }
        }
    } catch (const NumericError&) {
        out = {};
    }
    syncWorkingRotation(job);
    return out;
}

bool leavesOpen(const ScaleSpread& spread) {
    return spread.judged && !(spread.sigma <= kOpenScaleSigma) && spread.share < kTradeShare;
}

bool sizeLeftOpen(SurfaceFitRun& run) { return leavesOpen(scaleSpreadHere(run, true)); }

bool onOneRing(const JobState& job, const Matrix& P) {
    const PointTransform model(job);
    double sum = 0.0, squares = 0.0;
    std::int32_t n = 0;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        if (P(3 * k - 2, 1) == 0.0 && P(3 * k - 1, 1) == 0.0 && P(3 * k, 1) == 0.0) continue;
        double t[3];
        model.apply(job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[at(k)], t[0], t[1], t[2]);
        const double r = std::hypot(t[0], t[1]);
        sum += r;
        squares += r * r;
        ++n;
    }
    if (n < 2) return false;
    const double mean = sum / n;
    const double spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
    return mean > 0.0 && spread < kRingShare * mean;
}

void OpenChanges::findScaleTrade(SurfaceFitRun& run) {
    scaleTrade_ = {};
    scalesHeld_ = false;
    sizeOpen_ = false;
    onOneRing_ = false;
    sizeHeldWhereSpreadsMatch_ = run.sizeHeldWhereSpreadsMatch;
    changeSigma_ = 0.0;
    slide_ = {};
    weakestScaleChange_ = {};
    weakestSigma_ = 0.0;
    slidOff_ = false;
    if (!run.holdScales) return;
    int axisScales = 0;
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) axisScales += run.estimated(slot) ? 1 : 0;
    const bool several = !run.estimated(kScaleXYZ) && axisScales >= 2;
    // The size first, at the pose the starts found, the scales changed alike.
    const ScaleSpread size = scaleSpreadHere(run, true);
    sizeOpen_ = leavesOpen(size);
    // The changes of the scales against each other are judged where the points have their size.
    if (several && !sizeOpen_ && run.wholeSizeFree()) fitTheSize(run);
    // With shape angles estimated the changes of the scales are judged with theirs, the size among
    // them (findShapeTrade): on a paraboloid the pose and the shape angles make up changes of the
    // scales as well as a ring's pose makes up its size.
    if (run.shapeFree) return;
    ScaleSpread spread;
    if (several && !sizeOpen_) spread = scaleSpreadHere(run, false);
    const bool slideOpen = several && !sizeOpen_ && leavesOpen(spread);
    if (several && !sizeOpen_ && !slideOpen) {
        weakestScaleChange_ = spread.change;
        weakestSigma_ = spread.sigma;
    }
    if (sizeOpen_) scalesHeld_ = true;  // every estimated scale stays at its start
    if (!sizeOpen_ && !slideOpen) return;
    changeSigma_ = sizeOpen_ ? size.sigma : spread.sigma;
    onOneRing_ = sizeOpen_ && kal::onOneRing(run.job(), run.s.results.Weights);
    findPartners(run, sizeOpen_);
    if (!sizeOpen_) slide_ = spread.change;
}

void OpenChanges::findPartners(SurfaceFitRun& run, bool size) {
    const ScaleTrade trade = scaleTradeHere(run);
    const double partner = std::max(size ? kSizePartnerShare : kSlidePartnerShare, kPartnerRise * trade.unexplained);
    for (int p = 1; p <= kParamCount; ++p) {
        if (p >= kScaleX && p <= kScaleXYZ)
            scaleTrade_[at(p)] = run.estimated(p);
        else
            scaleTrade_[at(p)] = run.estimated(p) && trade.unexplainedWithout[at(p)] >= partner;
    }
}

void OpenChanges::judgeTheSizeAgain(SurfaceFitRun& run) {
    if (!sizeOpen_ || !scalesHeld_ || run.shapeFree) return;
    const ScaleSpread size = scaleSpreadHere(run, true);
    if (!leavesOpen(size)) return;
    changeSigma_ = size.sigma;
    onOneRing_ = kal::onOneRing(run.job(), run.s.results.Weights);
    findPartners(run, true);
}

void OpenChanges::holdTheWeakestChange(SurfaceFitRun& run) {
    if (weakestScaleChange_ == Pose{}) return;
    slide_ = weakestScaleChange_;
    changeSigma_ = weakestSigma_;
    weakestScaleChange_ = {};
    slidOff_ = true;
    findPartners(run, false);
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
