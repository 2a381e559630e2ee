#pragma once
// A robot tool calibration as a job: up to eight poses of one tool, OCS = T + Q·MCS + F·r with the
// robot frame F (A about z, B about y', C about x'') of each pose and the tool r, the robot angles
// in OcsAngles, a small deterministic noise of the given size on every OCS coordinate. Units
// millimetre and degree.
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "support/PointListJob.h"
#include "support/ToolReferenceFit.h"

namespace kal::testing {

// tra (350, −120, 80) mm, rot (0.05, −0.03, 0.4) rad; `poses` of the eight below.
inline JobState toolPoseJob(int poses, const Vec3d& tool, double noise) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    static constexpr double kPoses[8][3] = {{0, 0, 0},     {90, 10, 0},     {45, -20, 170}, {-60, 30, 35},
                                            {120, 5, -80}, {-150, -15, 60}, {10, 40, 100},  {-30, -35, -120}};
    const double tra[3] = {350.0, -120.0, 80.0};
    const Mat3 Q = pointRotation(0.05, -0.03, 0.4);
    PointList mcs, ocs;
    for (int i = 0; i < poses; ++i) {
        const Vec3d m{100.0 * i - 300.0, 40.0 * (i % 3) - 50.0, 25.0 * (i % 4)};
        const Vec3d q = turn(Q, m);
        const Vec3d t = turn(toolFrame(kPoses[i][0] * kDeg, kPoses[i][1] * kDeg, kPoses[i][2] * kDeg), tool);
        const double e[3] = {std::sin(7.1 * i), std::cos(3.3 * i), std::sin(5.7 * i + 1)};
        mcs.push_back({m[0], m[1], m[2]});
        ocs.push_back({tra[0] + q[0] + t[0] + noise * e[0], tra[1] + q[1] + t[1] + noise * e[1],
                       tra[2] + q[2] + t[2] + noise * e[2]});
    }
    JobState job = jobFromPoints(mcs, ocs);
    job.OcsAngles.resize(poses, 3);
    for (std::int32_t k = 1; k <= poses; ++k)
        for (int a = 1; a <= 3; ++a) job.OcsAngles(k, a) = kPoses[k - 1][a - 1] * kDeg;
    return job;
}

}  // namespace kal::testing
