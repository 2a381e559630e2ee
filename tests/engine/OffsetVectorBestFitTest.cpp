// The offset-vector fit ("use ABC") on generated tool calibrations of the kind a robot cell meets: 4
// to 8 poses, the tool vector 50 to 400 mm long, B near ±90° in some poses, rot y' near ±90° in some
// jobs, noise of 0.01 to 0.2 mm on each OCS coordinate, up to two translations or rotations held at
// their true or at a wrong value, the tool vector held (its boxes typed, "use ABC" unticked) in some.
// Each solve, from the start a calculation makes, is checked against the independent multi-start fit
// of support/ToolReferenceFit.h, made here without the truth: no "ready" worse than that fit by more
// than the noise, and the best fit reached wherever that fit finds one the points determine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "engine/SyntheticJob.h"
#include "shared/Constants.h"
#include "support/ToolJobTables.h"

namespace kal {
namespace {

using namespace testing;

constexpr double kDeg = kPi / 180;

using OffsetJob = GeneratedToolJob;

OffsetJob generateOffsetJob(std::uint64_t index) {
    std::mt19937_64 rng(51000 + index);
    auto uni = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    OffsetJob g;
    g.pts.model = ToolModel::OffsetVector;
    const std::int32_t n = 4 + static_cast<std::int32_t>(index % 5);
    const bool gimbal = index / 5 % 2 == 1;
    const bool vectorHeld = index % 11 == 7;
    g.sigma = std::exp(uni(std::log(0.01), std::log(0.2)));
    RefParams truth{};
    for (int j = 0; j < 3; ++j) truth[kRefT + j] = uni(-2000, 2000);
    truth[kRefA] = uni(-180, 180) * kDeg;
    truth[kRefA + 1] = gimbal ? (uni(0, 1) < 0.5 ? -1 : 1) * uni(85, 89.8) * kDeg : uni(-80, 80) * kDeg;
    truth[kRefA + 2] = uni(-180, 180) * kDeg;
    truth[kRefS] = 1.0;
    const double toolLength = uni(50, 400);
    const Vec3d toolDirection = randomDirection(rng);
    for (int j = 0; j < 3; ++j) truth[kRefV + j] = toolLength * toolDirection[static_cast<std::size_t>(j)];
    const double half = uni(300, 1000);

    g.isFree.assign(kRefU, false);
    for (int k = 0; k < 6; ++k) g.isFree[static_cast<std::size_t>(k)] = true;
    g.held = truth;
    g.states = statesWith({1, 2, 3, 4, 5, 6, kRvecX, kRvecY, kRvecZ}, {{kRDist, "not used"}});
    g.controls.TextRDistEnabled = false;
    if (vectorHeld) {
        for (int j = 0; j < 3; ++j)
            g.states[static_cast<std::size_t>(kRvecX + j)] = fullDigits(truth[kRefV + j]);
        g.controls.CheckUseABC = 0;
    } else {
        for (int k = kRefV; k < kRefU; ++k) g.isFree[static_cast<std::size_t>(k)] = true;
        g.controls.CheckUseABC = 1;
    }
    const int heldCount = static_cast<int>(index / 3 % 3);
    std::vector<int> slots{0, 1, 2, 3, 4, 5};
    std::shuffle(slots.begin(), slots.end(), rng);
    std::ostringstream held;
    for (int h = 0; h < heldCount; ++h) {
        const int k = slots[static_cast<std::size_t>(h)];
        const bool wrong = uni(0, 1) < 0.5;
        g.isFree[static_cast<std::size_t>(k)] = false;
        if (k < 3) {
            g.held[static_cast<std::size_t>(k)] = truth[static_cast<std::size_t>(k)] + (wrong ? 3.0 : 0.0);
            g.states[static_cast<std::size_t>(kTraX + k)] = fullDigits(g.held[static_cast<std::size_t>(k)]);
        } else {
            const double degrees = truth[static_cast<std::size_t>(k)] / kDeg + (wrong ? 1.5 : 0.0);
            g.held[static_cast<std::size_t>(k)] = degrees * kDeg;
            g.states[static_cast<std::size_t>(kTraX + k)] = fullDigits(degrees);
        }
        held << " " << parameterCaption(kTraX + k) << (wrong ? " held wrong" : " held true");
    }

    const Mat3 Q = pointRotation(truth[kRefA], truth[kRefA + 1], truth[kRefA + 2]);
    std::normal_distribution<double> noise(0.0, g.sigma);
    const Vec3d v{truth[kRefV], truth[kRefV + 1], truth[kRefV + 2]};
    g.job = makeJob(n, identityParams(), 1.0, 1);
    g.job.OcsAngles.resize(n, 3);
    for (std::int32_t i = 1; i <= n; ++i) {
        const Vec3d m{uni(-half, half), uni(-half, half), uni(-half, half)};
        // Some poses stand with B near ±90°, where A and C turn about one axis.
        const bool steep = uni(0, 1) < 0.3;
        const double A = uni(-180, 180) * kDeg, C = uni(-180, 180) * kDeg;
        const double B = steep ? (uni(0, 1) < 0.5 ? -1 : 1) * uni(86, 90) * kDeg : uni(-80, 80) * kDeg;
        const Mat3 F = toolFrame(A, B, C);
        const Vec3d q = modelPoint(truth, Q, m), t = turn(F, v);
        Vec3d o{};
        for (int j = 0; j < 3; ++j) o[static_cast<std::size_t>(j)] = q[j] + t[j] + noise(rng);
        g.pts.m.push_back(m), g.pts.o.push_back(o), g.pts.frames.push_back(F);
        g.job.MCS_X.set(i, m[0]), g.job.MCS_Y.set(i, m[1]), g.job.MCS_Z[static_cast<std::size_t>(i)] = m[2];
        g.job.OCS_X.set(i, o[0]), g.job.OCS_Y.set(i, o[1]), g.job.OCS_Z[static_cast<std::size_t>(i)] = o[2];
        g.job.OcsAngles(i, 1) = A, g.job.OcsAngles(i, 2) = B, g.job.OcsAngles(i, 3) = C;
    }
    g.job.UseAbcMode = true;

    std::ostringstream t;
    t << "job " << index << " (" << n << " poses" << (gimbal ? ", rot y' near 90°" : "")
      << (vectorHeld ? ", vector held" : "") << held.str() << ", tool " << toolLength << ", noise " << g.sigma
      << ")";
    g.text = t.str();
    return g;
}

ToolJobCount solveOffsetJobs(std::uint64_t first, std::uint64_t last) {
    ToolJobCount c;
    for (std::uint64_t index = first; index < last; ++index) {
        OffsetJob g = generateOffsetJob(index);
        const ReferenceFit ref = referenceToolFit(g.pts, g.held, g.isFree, g.sigma, 77 + index);
        countToolSolve(g.job, g.states, g.controls, g.pts, ref, g.sigma, g.text, c);
    }
    return c;
}

void expectBestFits(const ToolJobCount& c) {
    std::cout << "offset vector: " << c.text() << "\n";
    ASSERT_GE(c.counted, 0.8 * c.solves) << c.text();
    EXPECT_EQ(c.readyWorse, 0) << c.text();
    EXPECT_EQ(c.cannotDetermine, 0) << c.text();
    EXPECT_GE(c.reached, 0.95 * c.counted) << c.text();
}

// 160 jobs in four parts, each well within a test's time under the sanitizers.
TEST(OffsetVectorBestFit, GeneratedToolCalibrationsPart1) { expectBestFits(solveOffsetJobs(0, 40)); }
TEST(OffsetVectorBestFit, GeneratedToolCalibrationsPart2) { expectBestFits(solveOffsetJobs(40, 80)); }
TEST(OffsetVectorBestFit, GeneratedToolCalibrationsPart3) { expectBestFits(solveOffsetJobs(80, 120)); }
TEST(OffsetVectorBestFit, GeneratedToolCalibrationsPart4) { expectBestFits(solveOffsetJobs(120, 160)); }

// Every pose in one orientation: the turned offset vector is one and the same vector at every point,
// which the translation takes up as well: the answer is the refusal that names what the points
// cannot determine, in any order of the points.
TEST(OffsetVectorBestFit, PosesAllInOneOrientationAreRefusedAsUndeterminedInAnyPointOrder) {
    for (const std::uint64_t order : {0u, 1u, 2u}) {
        SCOPED_TRACE(order);
        OffsetJob g = generateOffsetJob(5);  // 5 poses, nothing held
        const std::int32_t n = g.job.IdenticalCount;
        std::mt19937_64 rng(order);
        std::vector<std::int32_t> at(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) at[static_cast<std::size_t>(i)] = i;
        if (order > 0) std::shuffle(at.begin(), at.end(), rng);
        const Mat3 F = toolFrame(-1.1, 0.7, 0.4);  // A, B, C of every pose
        const Vec3d t = turn(F, Vec3d{30, -40, 120});
        const Mat3 Q = pointRotation(0.2, -0.3, 0.5);
        for (std::int32_t i = 1; i <= n; ++i) {
            const auto& m = g.pts.m[static_cast<std::size_t>(at[static_cast<std::size_t>(i - 1)])];
            const Vec3d q = turn(Q, m);
            g.job.MCS_X.set(i, m[0]), g.job.MCS_Y.set(i, m[1]),
                g.job.MCS_Z[static_cast<std::size_t>(i)] = m[2];
            g.job.OCS_X.set(i, 100 + q[0] + t[0]), g.job.OCS_Y.set(i, -50 + q[1] + t[1]);
            g.job.OCS_Z[static_cast<std::size_t>(i)] = 25 + q[2] + t[2];
            g.job.OcsAngles(i, 1) = -1.1, g.job.OcsAngles(i, 2) = 0.7, g.job.OcsAngles(i, 3) = 0.4;
        }
        const auto before = g.job.Params;
        SolverHarness h;
        h.ctx.controls = g.controls;
        try {
            h.solve(g.job, g.states);
            ADD_FAILURE() << "taken";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("cannot determine"), std::string::npos) << e.what();
        }
        EXPECT_EQ(g.job.Params, before);
    }
}

}  // namespace
}  // namespace kal
