/*
 * Helpers that the steps of one iteration share. They build a fit of all points, or a fit on a
 * weighted sample with the shape angles held. They run that sample fit for a bounded number of
 * steps, count the weighted points, and remember a stop request.
 */
#include "calculation/SurfaceFitRun.h"

#include <cmath>
#include <limits>
#include <utility>

namespace kal {

// A negative threshold counts by its magnitude (−0.001 gives 0.001). Zero falls back to 1e-9.
double convergenceLimit(const JobState& job) {
    return job.IterationThreshold != 0.0 ? std::fabs(job.IterationThreshold) : 1e-9;
}

SurfaceDistanceFit SurfaceFitRun::fitOfAllPoints() const {
    SurfaceDistanceFit fit(s.job, s.engine, s.results.Weights, limit());
    fit.holdPoseChanges(poseHolds);
    return fit;
}

bool SurfaceFitRun::stopNow() {
    // The stop question is asked only until it first answers yes. After that the answer stays true
    // for the whole iteration.
    if (!walkStopped && stop && stop()) walkStopped = true;
    return walkStopped;
}

bool SurfaceFitRun::wholeSizeFree() const {
    return estimated(kScaleXYZ) || (estimated(kScaleX) && estimated(kScaleY) && estimated(kScaleZ));
}

double SurfaceFitRun::sampleFit(const Matrix& points, bool smoothed, bool holdTheScales,
                                std::vector<SurfaceDistanceFit::Column> held) {
    SurfaceDistanceFit fit(s.job, s.engine, points, limit(), true);
    if (holdTheScales) fit.holdScales();
    fit.holdShapeAngles();
    fit.holdDirections(std::move(held));
    fit.holdPoseChanges(poseHolds);
    if (smoothed) fit.useSmoothedProfile();
    double sum = std::numeric_limits<double>::infinity();
    for (int step = 0; step < kSampleSteps; ++step) {
        const SurfaceFitStep taken = fit.step();
        walk.fitStep(step + 1);
        sum = taken.sumOfSquares;
        // The sum returned is that of the last step taken, which ends early once converged or
        // stuck.
        if (taken.converged || taken.stuck) break;
    }
    return sum;
}

std::int32_t SurfaceFitRun::weighedPoints() const {
    const Matrix& P = s.results.Weights;
    std::int32_t points = 0;
    for (std::int32_t k = 1; k <= s.job.IdenticalCount; ++k)
        if (P(3 * k, 1) != 0.0 || P(3 * k - 1, 1) != 0.0 || P(3 * k - 2, 1) != 0.0) ++points;
    return points;
}

}  // namespace kal
