#include "calculation/CollapseCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "calculation/ScaleShrinkProbe.h"
#include "engine/TransformModel.h"
#include "shared/Errors.h"

namespace kal {

namespace {

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

// Whether the sum falls below `sum` where the points shrink along the relative change `relative`
// of the estimated scales and the pose is fitted again there with all points
// (ScaleShrinkProbe.h); a change that does not change the size is no shrink. The job keeps its
// parameters.
bool shrinkLowersTheSum(SurfaceFitRun& run, const Pose& relative, double sum) {
    const ShrunkScales shrunk =
        fitAtShrunkScales(run.job(), run.s.engine, run.s.results.Weights, run.limit(), relative);
    return shrunk.shrinks && replacesStart(sum, shrunk.sum);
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

bool runsTowardsZero(SurfaceFitRun& run, const OpenChanges& open, double sum, bool follow) {
    if (!run.holdScales || open.scalesHeld()) return false;
    JobState& job = run.job();
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
        const double now = job.Params[at(slot)];
        if (!(now > 0.0) || !std::isfinite(now)) return true;
    }
    if (drawnToASpot(job)) return true;
    if (!follow || open.shapeChangesOpen() > 0) return false;
    // A uniform shrink, and with axis scales free also one along the change of theirs the points
    // determine least: with the dish's axis near the MCS z axis they slide along (a, a, a²)
    // towards 0 (0.0029, 0.0027, 0.000023) while a uniform shrink raises the sum.
    Pose uniform{};
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) uniform[at(slot)] = run.estimated(slot) ? 1.0 : 0.0;
    if (shrinkLowersTheSum(run, uniform, sum)) return true;
    if (open.weakestScaleChange() == Pose{} || open.sliding()) return false;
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
    return shrinkLowersTheSum(run, weakest, sum);
}

bool shapeFlattened(const SurfaceFitRun& run) {
    if (!run.shapeFree) return false;
    const JobState& job = run.job();
    return !(std::fabs(std::cos(job.Params[kParXY]) * std::cos(job.Params[kZtoXY])) >= kFlatShare);
}

}  // namespace kal
