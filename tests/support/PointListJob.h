#pragma once
// A job from two lists of points (mm), paired in order and named P1, P2, ..., set up as a load leaves
// it for the calculation window: the unit as given (millimeter or meter, degree), seed points 1, 2,
// 3, every use flag set.
#include <array>
#include <cstdint>
#include <vector>

#include "support/KnownTransformJob.h"

namespace kal::testing {

using PointList = std::vector<std::array<double, 3>>;

inline JobState jobFromPoints(const PointList& mcs, const PointList& ocs,
                              const char* lengthUnit = "millimeter") {
    JobState job;
    setMillimetreDegree(job, lengthUnit);
    const auto n = static_cast<std::int32_t>(mcs.size());
    sizeIdentical(job, n);
    for (std::int32_t k = 1; k <= n; ++k) {
        const auto& m = mcs[static_cast<std::size_t>(k - 1)];
        const auto& o = ocs[static_cast<std::size_t>(k - 1)];
        job.MCS_X.set(k, m[0]), job.MCS_Y.set(k, m[1]), job.MCS_Z[static_cast<std::size_t>(k)] = m[2];
        job.MCSt_X.set(k, m[0]), job.MCSt_Y.set(k, m[1]), job.MCSt_Z[static_cast<std::size_t>(k)] = m[2];
        job.OCS_X.set(k, o[0]), job.OCS_Y.set(k, o[1]), job.OCS_Z[static_cast<std::size_t>(k)] = o[2];
    }
    readyToCalculate(job);
    return job;
}

// The identical points of a job as lists (mm).
inline PointList mcsPoints(const JobState& job) {
    PointList p;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        p.push_back({job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)]});
    return p;
}
inline PointList ocsPoints(const JobState& job) {
    PointList p;
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        p.push_back({job.OCS_X[k], job.OCS_Y[k], job.OCS_Z[static_cast<std::size_t>(k)]});
    return p;
}

}  // namespace kal::testing
