// The R Dist fit on the hard kinds of tool jobs: a row held at a wrong value with 7 or 8 points and
// rot y' near ±90°; an SMR on a tool measured over a robot's reach with tra z and rot z'' held at
// their true values; a tool tip held at one spot and touched from four to twelve orientations with
// the rotation held; and tool offsets that all point the same way, which leave R Dist and the
// translation open. Each solve, from the start a calculation makes, is checked against the
// independent multi-start fit of support/ToolReferenceFit.h, made here without the truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "engine/LeastSquares.h"
#include "engine/SolverHarness.h"
#include "engine/SyntheticJob.h"
#include "shared/Constants.h"
#include "support/ToolJobTables.h"

namespace kal {
namespace {

using namespace testing;

constexpr double kDeg = kPi / 180;

using HardJob = GeneratedToolJob;

// The job's points and the states of a fit of T, R (and R Dist unless held) with `holds` applied.
void fillJob(HardJob& g, const RefParams& truth, bool rDistHeld) {
    const auto n = static_cast<std::int32_t>(g.pts.m.size());
    g.job = makeJob(n, identityParams(), 1.0, 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto& m = g.pts.m[static_cast<std::size_t>(i - 1)];
        const auto& o = g.pts.o[static_cast<std::size_t>(i - 1)];
        g.job.MCS_X.set(i, m[0]), g.job.MCS_Y.set(i, m[1]), g.job.MCS_Z[static_cast<std::size_t>(i)] = m[2];
        g.job.OCS_X.set(i, o[0]), g.job.OCS_Y.set(i, o[1]), g.job.OCS_Z[static_cast<std::size_t>(i)] = o[2];
    }
    if (rDistHeld) {
        g.states[kRDist] = fullDigits(truth[kRefR]);
        g.controls.CheckRDist = 0;
        g.isFree[kRefR] = false;
    } else {
        g.states[kRDist] = "float";
        g.controls.CheckRDist = 1;
    }
}

void holdRow(HardJob& g, int k, double value, std::ostringstream& text, const char* how) {
    g.isFree[static_cast<std::size_t>(k)] = false;
    if (k < 3) {
        g.held[static_cast<std::size_t>(k)] = value;
        g.states[static_cast<std::size_t>(kTraX + k)] = fullDigits(value);
    } else {
        const double degrees = value / kDeg;
        g.held[static_cast<std::size_t>(k)] = degrees * kDeg;
        g.states[static_cast<std::size_t>(kTraX + k)] = fullDigits(degrees);
    }
    text << " " << parameterCaption(kTraX + k) << " " << how;
}

HardJob startJob(const RefParams& truth) {
    HardJob g;
    g.pts.model = ToolModel::RDist;
    g.isFree.assign(kRefU, false);
    for (int k = 0; k < 6; ++k) g.isFree[static_cast<std::size_t>(k)] = true;
    g.isFree[kRefR] = true;
    g.held = truth;
    g.states = statesWith({1, 2, 3, 4, 5, 6, kRDist});
    return g;
}

// 7 or 8 points in a box, rot y' near ±90°, one or two rows held, at least one at a wrong value;
// noise 0.05 to 0.2 mm; R Dist 2 to 2000 mm, held in some; `extra` more points in some.
HardJob wrongHoldNearGimbal(std::uint64_t index, std::int32_t extra) {
    std::mt19937_64 rng(61000 + index);
    auto uni = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    RefParams truth{};
    for (int j = 0; j < 3; ++j) truth[static_cast<std::size_t>(kRefT + j)] = uni(-1e5, 1e5);
    truth[kRefA] = uni(-180, 180) * kDeg;
    truth[kRefA + 1] = (uni(0, 1) < 0.5 ? -1 : 1) * uni(85, 89.8) * kDeg;
    truth[kRefA + 2] = uni(-180, 180) * kDeg;
    truth[kRefS] = 1.0;
    truth[kRefR] = std::exp(uni(std::log(2.0), std::log(2000.0)));
    HardJob g = startJob(truth);
    g.sigma = uni(0.05, 0.2);
    const std::int32_t n = 7 + static_cast<std::int32_t>(index % 2) + extra;
    const bool rDistHeld = index % 5 == 2;
    const double half = uni(300, 1000);
    std::ostringstream held;
    std::vector<int> slots{0, 1, 2, 3, 4, 5};
    std::shuffle(slots.begin(), slots.end(), rng);
    const int count = 1 + static_cast<int>(index / 2 % 2);
    for (int h = 0; h < count; ++h) {
        const int k = slots[static_cast<std::size_t>(h)];
        const bool wrong = h == 0 || uni(0, 1) < 0.5;
        const double value = truth[static_cast<std::size_t>(k)] + (wrong ? (k < 3 ? 3.0 : 1.5 * kDeg) : 0.0);
        holdRow(g, k, value, held, wrong ? "held wrong" : "held true");
    }
    const Mat3 Q = pointRotation(truth[kRefA], truth[kRefA + 1], truth[kRefA + 2]);
    std::normal_distribution<double> noise(0.0, g.sigma);
    for (std::int32_t i = 0; i < n; ++i) {
        const Vec3d m{uni(-half, half), uni(-half, half), uni(-half, half)};
        const Vec3d q = modelPoint(truth, Q, m), d = randomDirection(rng);
        Vec3d o{};
        for (int j = 0; j < 3; ++j) o[static_cast<std::size_t>(j)] = q[j] + truth[kRefR] * d[j] + noise(rng);
        g.pts.m.push_back(m), g.pts.o.push_back(o);
    }
    fillJob(g, truth, rDistHeld);
    if (index % 3 == 1) g.job.RDist() = 10 * truth[kRefR];  // an R Dist left far off
    std::ostringstream t;
    t << "near-gimbal job " << index << " (" << n << " points" << (rDistHeld ? ", R Dist held" : "")
      << held.str() << ", R Dist " << truth[kRefR] << ", noise " << g.sigma << ")";
    g.text = t.str();
    return g;
}

// An SMR on the tool, 50 to 400 mm from the flange, measured by a tracker 2 to 4 m from the robot
// at 6 to 12 poses of the flange spread over 0.6 to 2.4 m of the robot's reach, the tool pointing
// down give or take 50°. OCS: the flange positions; MCS: the tracker's readings. tra z and rot z''
// held at their true values; noise 0.02 to 0.1 mm on the readings.
HardJob overTheReach(std::uint64_t index) {
    std::mt19937_64 rng(62000 + index);
    auto uni = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    RefParams truth{};
    const double bearing = uni(-180, 180) * kDeg, range = uni(2000, 4000);
    truth[kRefT] = range * std::cos(bearing), truth[kRefT + 1] = range * std::sin(bearing);
    truth[kRefT + 2] = uni(-500, 500);
    truth[kRefA] = uni(-2, 2) * kDeg, truth[kRefA + 1] = uni(-2, 2) * kDeg,
    truth[kRefA + 2] = uni(-180, 180) * kDeg;
    truth[kRefS] = 1.0;
    const double toolLength = uni(50, 400);
    truth[kRefR] = toolLength;
    HardJob g = startJob(truth);
    g.sigma = uni(0.02, 0.1);
    std::ostringstream held;
    holdRow(g, 2, truth[kRefT + 2], held, "held true");
    holdRow(g, 5, truth[kRefA + 2], held, "held true");
    const Vec3d tool = turn(rotationX(uni(-20, 20) * kDeg), Vec3d{0, 0, toolLength});  // in the flange frame
    const std::int32_t n = 6 + static_cast<std::int32_t>(index % 7);
    // The tracker reads s = T + Q·m, so m = Qᵀ·(s − T).
    const Mat3 Qt = transposed(pointRotation(truth[kRefA], truth[kRefA + 1], truth[kRefA + 2]));
    std::normal_distribution<double> noise(0.0, g.sigma);
    for (std::int32_t i = 0; i < n; ++i) {
        const double reach = uni(600, 2400), azimuth = uni(-120, 120) * kDeg, height = uni(-400, 1600);
        const Vec3d o{reach * std::cos(azimuth), reach * std::sin(azimuth), height};
        const Mat3 F =
            toolFrame(uni(-180, 180) * kDeg, uni(-25, 25) * kDeg, 180 * kDeg + uni(-25, 25) * kDeg);
        const Vec3d t = turn(F, tool);
        const Vec3d s{o[0] + t[0] - truth[kRefT], o[1] + t[1] - truth[kRefT + 1],
                      o[2] + t[2] - truth[kRefT + 2]};
        Vec3d m = turn(Qt, s);
        for (double& c : m) c += noise(rng);
        g.pts.m.push_back(m), g.pts.o.push_back(o);
    }
    fillJob(g, truth, false);
    std::ostringstream t;
    t << "reach job " << index << " (" << n << " poses" << held.str() << ", tool " << toolLength << ", noise "
      << g.sigma << ")";
    g.text = t.str();
    return g;
}

// A tool tip held at one spot and touched from 4 to 12 orientations of the flange (tilted up to 45°
// about a mean one), the rotation held at 0: the MCS holds the spot once per touch, the OCS the
// flange positions, which lie on a sphere of the tool's length about the spot. Four touches fit it
// exactly; noise 0.01 mm on more.
HardJob fourTouches(std::uint64_t index, std::int32_t touches = 0) {
    std::mt19937_64 rng(63000 + index);
    auto uni = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    RefParams truth{};
    truth[kRefT] = uni(-1500, 1500), truth[kRefT + 1] = uni(-1500, 1500), truth[kRefT + 2] = uni(0, 1000);
    truth[kRefS] = 1.0;
    const double toolLength = uni(100, 400);
    truth[kRefR] = toolLength;
    HardJob g = startJob(truth);
    const std::int32_t n = touches > 0 ? touches : 4 + static_cast<std::int32_t>(index % 9);
    g.sigma = n == 4 ? 0.0 : 0.01;
    std::ostringstream held;
    for (int k = 3; k < 6; ++k) holdRow(g, k, 0.0, held, "held");
    const Vec3d tool = turn(rotationY(uni(-30, 30) * kDeg), Vec3d{0, 0, toolLength});
    const Mat3 mean = toolFrame(uni(-180, 180) * kDeg, uni(-20, 20) * kDeg, 180 * kDeg);
    std::normal_distribution<double> noise(0.0, g.sigma > 0 ? g.sigma : 1.0);
    const Vec3d spot{uni(-200, 200), uni(-200, 200), uni(-200, 200)};
    for (std::int32_t i = 0; i < n; ++i) {
        const Mat3 F = multiply(mean, toolFrame(uni(-180, 180) * kDeg, uni(5, 25) * kDeg, 0.0));
        const Vec3d t = turn(F, tool);
        Vec3d o{truth[kRefT] + spot[0] - t[0], truth[kRefT + 1] + spot[1] - t[1],
                truth[kRefT + 2] + spot[2] - t[2]};
        if (g.sigma > 0)
            for (double& c : o) c += noise(rng);
        g.pts.m.push_back(spot), g.pts.o.push_back(o);
    }
    fillJob(g, truth, false);
    std::ostringstream t;
    t << "touch job " << index << " (" << n << " touches, tool " << toolLength << ")";
    g.text = t.str();
    return g;
}

// The sphere through four touches of a tip (the rotation held at 0, so the tip's spot plus the
// translation is the sphere's centre): 2·(o_i − o_1)·c = |o_i|² − |o_1|², i = 2..4. Four points
// determine one sphere however poorly they condition it; empty where they lie in one plane.
std::optional<RefParams> sphereThroughFourTouches(const HardJob& g) {
    if (g.pts.m.size() != 4 || g.sigma != 0.0) return std::nullopt;
    const auto& o = g.pts.o;
    std::vector<std::vector<double>> A(3, std::vector<double>(3));
    std::vector<double> b(3), c;
    for (int i = 1; i <= 3; ++i) {
        double rhs = 0;
        for (int j = 0; j < 3; ++j) {
            A[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j)] =
                2 * (o[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] -
                     o[0][static_cast<std::size_t>(j)]);
            rhs += o[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
                       o[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] -
                   o[0][static_cast<std::size_t>(j)] * o[0][static_cast<std::size_t>(j)];
        }
        b[static_cast<std::size_t>(i - 1)] = rhs;
    }
    if (!solveDense(A, b, c)) return std::nullopt;
    RefParams p = g.held;
    for (int j = 0; j < 3; ++j)
        p[static_cast<std::size_t>(kRefT + j)] =
            c[static_cast<std::size_t>(j)] - g.pts.m[0][static_cast<std::size_t>(j)];
    p[kRefR] = std::hypot(o[0][0] - c[0], o[0][1] - c[1], o[0][2] - c[2]);
    return p;
}

// With `exact`, the job's best fit is that exact fit, which the points determine.
void solveAndCount(HardJob& g, std::uint64_t seed, ToolJobCount& c,
                   const std::optional<RefParams>& exact = std::nullopt) {
    ReferenceFit ref = referenceToolFit(g.pts, g.held, g.isFree, std::max(g.sigma, 1e-3), seed);
    if (exact) {
        ref.counted = true;
        ref.best = *exact;
        ref.squares = std::min(ref.squares, toolSquares(g.pts, *exact));
    }
    countToolSolve(g.job, g.states, g.controls, g.pts, ref, g.sigma, g.text, c);
}

void expectBestFits(const char* kind, const ToolJobCount& c, int atLeast) {
    std::cout << kind << ": " << c.text() << "\n";
    ASSERT_GE(c.counted, atLeast) << c.text();
    EXPECT_EQ(c.readyWorse, 0) << c.text();
    EXPECT_EQ(c.cannotDetermine, 0) << c.text();
    EXPECT_GE(c.reached, 0.95 * c.counted) << c.text();
}

TEST(RDistHardJobs, ARowHeldWrongNearRotYNinetyReachesTheBestFitPart1) {
    ToolJobCount c;
    for (std::uint64_t index = 0; index < 60; ++index) {
        HardJob g = wrongHoldNearGimbal(index, 0);
        solveAndCount(g, 300 + index, c);
    }
    expectBestFits("held wrong near rot y' 90°", c, 40);
}

TEST(RDistHardJobs, ARowHeldWrongNearRotYNinetyReachesTheBestFitPart2) {
    ToolJobCount c;
    for (std::uint64_t index = 60; index < 120; ++index) {
        HardJob g = wrongHoldNearGimbal(index, 0);
        solveAndCount(g, 300 + index, c);
    }
    expectBestFits("held wrong near rot y' 90°", c, 40);
}

TEST(RDistHardJobs, ARowHeldWrongNearRotYNinetyWithSevenMorePointsReachesTheBestFit) {
    ToolJobCount c;
    for (std::uint64_t index = 0; index < 60; ++index) {
        HardJob g = wrongHoldNearGimbal(index, 7);
        solveAndCount(g, 300 + index, c);
    }
    expectBestFits("held wrong near rot y' 90°, 7 more points", c, 40);
}

TEST(RDistHardJobs, ToolOverTheRobotsReachWithTrueHoldsReachesTheBestFit) {
    ToolJobCount c;
    for (std::uint64_t index = 0; index < 60; ++index) {
        HardJob g = overTheReach(index);
        solveAndCount(g, 400 + index, c);
    }
    expectBestFits("over the reach", c, 40);
}

TEST(RDistHardJobs, ToolTipTouchedFromFourToTwelveOrientationsReachesTheSphere) {
    ToolJobCount c;
    for (std::uint64_t index = 0; index < 45; ++index) {
        HardJob g = fourTouches(index);
        solveAndCount(g, 500 + index, c, sphereThroughFourTouches(g));
    }
    expectBestFits("touched tip", c, 30);
    // Four touches without noise: the one sphere through them, every time.
    ToolJobCount four;
    for (std::uint64_t index = 100; index < 120; ++index) {
        HardJob g = fourTouches(index, 4);
        solveAndCount(g, 600 + index, four, sphereThroughFourTouches(g));
    }
    std::cout << "four touches: " << four.text() << "\n";
    EXPECT_EQ(four.reached, four.counted) << four.text();
}

// Tool offsets that all point the same way (every OCS point 50 mm along z from its transformed MCS
// point): the translation takes them up, and R Dist with the translation is open along a whole
// family of exact fits. The answer is the refusal that names what the points cannot determine,
// whatever the order of the points.
TEST(RDistHardJobs, ToolOffsetsAllInOneDirectionAreRefusedAsUndeterminedInAnyPointOrder) {
    struct Case {
        const char* name;
        ParamStates states;
        int checkRDist;
    };
    const Case cases[] = {
        {"R Dist estimated", statesWith({1, 2, 3, 4, 5, 6, kRDist}), 1},
        {"R Dist held", statesWith({1, 2, 3, 4, 5, 6}, {{kRDist, "50"}}), 0},
    };
    for (const Case& c : cases)
        for (const std::uint64_t order : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(order));
            auto truth = identityParams();
            truth[kTraX] = 350, truth[kTraY] = -820, truth[kTraZ] = 40;
            truth[kRotX] = 10 * kDeg, truth[kRotY] = 20 * kDeg, truth[kRotZ] = 30 * kDeg;
            JobState job = makeJob(12, truth, 500.0, 21);
            for (std::int32_t i = 1; i <= 12; ++i) job.OCS_Z[static_cast<std::size_t>(i)] += 50.0;
            // Another order of the same points.
            std::mt19937_64 rng(order);
            for (std::int32_t i = 12; i > 1 && order > 0; --i) {
                const std::int32_t k = 1 + static_cast<std::int32_t>(rng() % static_cast<std::uint64_t>(i));
                const auto iz = static_cast<std::size_t>(i), kz = static_cast<std::size_t>(k);
                std::swap(job.MCS_Name[iz], job.MCS_Name[kz]);
                std::swap(job.OCS_Name[iz], job.OCS_Name[kz]);
                const double mx = job.MCS_X[i], my = job.MCS_Y[i], ox = job.OCS_X[i], oy = job.OCS_Y[i];
                job.MCS_X.set(i, job.MCS_X[k]), job.MCS_Y.set(i, job.MCS_Y[k]);
                job.OCS_X.set(i, job.OCS_X[k]), job.OCS_Y.set(i, job.OCS_Y[k]);
                job.MCS_X.set(k, mx), job.MCS_Y.set(k, my), job.OCS_X.set(k, ox), job.OCS_Y.set(k, oy);
                std::swap(job.MCS_Z[iz], job.MCS_Z[kz]);
                std::swap(job.OCS_Z[iz], job.OCS_Z[kz]);
            }
            const auto before = job.Params;
            SolverHarness h;
            h.ctx.controls.CheckRDist = c.checkRDist;
            try {
                const HelmertOutcome out = h.solve(job, c.states);
                ADD_FAILURE() << "taken: converged " << out.converged << ", R Dist " << job.RDist()
                              << ", tra z " << job.TraZ();
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find("cannot determine"), std::string::npos) << e.what();
            }
            EXPECT_EQ(job.Params, before);
        }
}

}  // namespace
}  // namespace kal
