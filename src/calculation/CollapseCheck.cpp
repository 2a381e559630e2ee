#include "calculation/CollapseCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "calculation/ScaleShrinkProbe.h"
#include "engine/TransformModel.h"
#include "shared/Errors.h"

namespace kal {

namespace {

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

// The sums a shrink along the relative change `relative` of the estimated scales leaves, the pose
// fitted again there with all points (ScaleShrinkProbe.h): as it is (mm²) and in the points' own
// size (over the shrink squared, the size the points had counting 1). Infinite where the change
// does not change the size (no shrink). The job keeps its parameters.
struct ShrunkSums {
    double raw = std::numeric_limits<double>::infinity();
    double normalised = std::numeric_limits<double>::infinity();
};
ShrunkSums sumsShrunkAlong(SurfaceFitRun& run, const Pose& relative) {
    const ShrunkScales shrunk =
        fitAtShrunkScales(run.job(), run.s.engine, run.s.results.Weights, run.limit(), relative);
    ShrunkSums out;
    if (!shrunk.shrinks) return out;
    out.raw = shrunk.sum;
    out.normalised = shrunk.sum / (kScaleShrink * kScaleShrink);
    return out;
}

}  // namespace

bool drawnToASpot(const JobState& job) {
    const Matrix& profile = job.ShapeProfile;
    if (profile.rows() < 1 || job.IdenticalCount < 2) return false;
    const double reach = std::hypot(profile(profile.rows(), 1), profile(profile.rows(), 2));
    const PointTransform model(job);
    std::vector<std::array<double, 3>> t(static_cast<std::size_t>(job.IdenticalCount));
    std::array<double, 3> centre{};
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        auto& p = t[static_cast<std::size_t>(k - 1)];
        model.apply(job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)], p[0], p[1], p[2]);
        for (std::size_t i = 0; i < 3; ++i) centre[i] += p[i] / job.IdenticalCount;
    }
    double spread = 0.0;
    for (const auto& p : t)
        spread = std::max(spread, std::hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]));
    return spread < kSpotShare * reach;
}

ScaleRun howTheScalesRan(SurfaceFitRun& run, const OpenChanges& open, double sum, bool follow) {
    if (!run.holdScales || open.scalesHeld()) return ScaleRun::Settled;
    JobState& job = run.job();
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
        const double now = job.Params[at(slot)];
        if (!(now > 0.0) || !std::isfinite(now)) return ScaleRun::Collapsed;
    }
    if (drawnToASpot(job)) return ScaleRun::Collapsed;
    if (!follow || open.shapeChangesOpen() > 0) return ScaleRun::Settled;
    Pose uniform{};
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) uniform[at(slot)] = run.estimated(slot) ? 1.0 : 0.0;
    // A minimum raises even the sum itself as the points shrink from it; points whose size is open
    // (one ring) keep the sum, so its normalised value rises by 1/kScaleShrink²; points that fit
    // no surface (scattered through a ball) keep the normalised sum as they shrink, and points
    // drawn towards a spot lower it. So a normalised sum that rises by less than halfway to the
    // open size's, less than 1/kScaleShrink, has no minimum to end at.
    if (replacesStart(sum / kScaleShrink, sumsShrunkAlong(run, uniform).normalised)) return ScaleRun::Collapsed;
    // With the dish's axis near the MCS z axis the axis scales slide along (a, a, a²) towards 0
    // (0.0029, 0.0027, 0.000023) while a uniform shrink raises the sum: the sum itself, not its
    // normalised value, tells whether the fit found a minimum along that change, which reshapes
    // the points more than it shrinks them.
    if (open.weakestScaleChange() == Pose{} || open.sliding()) return ScaleRun::Settled;
    Pose weakest = open.weakestScaleChange();
    try {
        SurfaceDistanceFit probe = run.fitOfAllPoints();
        const ScaleTrade trade = probe.scaleTrade();
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            if (run.estimated(slot) && job.Params[at(slot)] != 0.0)
                weakest[at(slot)] = trade.scaleStep[at(slot)] / job.Params[at(slot)];
    } catch (const NumericError&) {
    }
    syncWorkingRotation(job);
    return replacesStart(sum, sumsShrunkAlong(run, weakest).raw) ? ScaleRun::SlidOff : ScaleRun::Settled;
}

bool runsTowardsZero(SurfaceFitRun& run, const OpenChanges& open, double sum, bool follow) {
    return howTheScalesRan(run, open, sum, follow) == ScaleRun::Collapsed;
}

bool shapeFlattened(const SurfaceFitRun& run) {
    if (!run.shapeFree) return false;
    const JobState& job = run.job();
    return !(std::fabs(std::cos(job.Params[kParXY]) * std::cos(job.Params[kZtoXY])) >= kFlatShare);
}

}  // namespace kal
