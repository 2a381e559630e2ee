/*
 * Probes the fit with the estimated scales shrunk along a relative direction. It scales them and
 * lets a shape-held surface fit settle the other values for at most kShrinkFitSteps steps. It
 * records the parameters and sum of squares reached, then restores the job's parameters and
 * working rotation.
 */
#include "calculation/ScaleShrinkProbe.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "calculation/SurfaceDistanceFit.h"
#include "engine/ParameterStates.h"
#include "shared/Errors.h"

namespace kal {

namespace {

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

}  // namespace

ShrunkScales fitAtShrunkScales(JobState& job, EngineContext& engine, const Matrix& P, double limit,
                               const SlotValues& relative) {
    ShrunkScales out;
    out.params = job.Params;
    out.sum = std::numeric_limits<double>::infinity();
    auto estimated = [&](int slot) { return isFloatState(job.ParamState[at(slot)]); };
    double mean = 0.0, largest = 0.0;
    int n = 0;
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) {
        if (!estimated(slot)) continue;
        mean += relative[at(slot)];
        largest = std::max(largest, std::fabs(relative[at(slot)]));
        ++n;
    }
    // With no estimated scale, or a direction whose mean is small against its largest entry,
    // nothing is probed: shrinks stays false, sum infinite, params the current ones.
    if (n == 0) return out;
    mean /= n;
    if (!(std::fabs(mean) > kSizeShare * largest)) return out;
    out.shrinks = true;

    // Each slot shrinks by kScaleShrink raised to relative/mean: a slot at the mean by exactly
    // kScaleShrink, a slot at twice the mean by kScaleShrink².
    const double t = std::log(kScaleShrink) / mean;
    const SlotValues settled = job.Params;
    if (estimated(kScaleXYZ)) {
        job.Params[kScaleXYZ] *= std::exp(t * relative[kScaleXYZ]);
        // With scale xyz estimated, x, y and z take its value.
        for (int slot = kScaleX; slot <= kScaleZ; ++slot) job.Params[at(slot)] = job.Params[kScaleXYZ];
    } else {
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            if (estimated(slot)) job.Params[at(slot)] *= std::exp(t * relative[at(slot)]);
    }
    try {
        SurfaceDistanceFit fit(job, engine, P, limit);
        fit.holdShape();
        for (int step = 0; step < kShrinkFitSteps; ++step) {
            const SurfaceFitStep taken = fit.step();
            out.sum = taken.sumOfSquares;
            if (taken.converged || taken.stuck) break;
        }
        out.params = job.Params;
    } catch (const NumericError&) {
        // The sum becomes infinite, but params still keep what the failed fit had reached.
        out.sum = std::numeric_limits<double>::infinity();
        out.params = job.Params;
    }
    // Puts back the parameters from before the shrink and brings the working rotation in line with
    // them.
    job.Params = settled;
    syncWorkingRotation(job);
    return out;
}

}  // namespace kal
