// The robot-tool fits (R Dist and the offset vector, "use ABC") on hard jobs with rot y' within 0.01°
// of ±90°, where rot x and rot z'' turn about nearly one axis: 5 to 8 points, noise of 0.05 to 0.2 mm,
// a row held at a wrong value (rot y' itself in half of them), tools of 20 to 2000 mm; and the same
// poses without noise, nothing or one row held at its true value, whose fit is exact. Each solve, from
// the start a calculation makes, is checked against the independent multi-start fit of
// support/ToolReferenceFit.h, which takes the rotation as turns about the OCS axes so that the
// singular position of the angles does not hide what the points determine: no "ready" worse than
// that fit, no refusal where it finds one best fit, and that fit reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SyntheticJob.h"
#include "shared/Constants.h"
#include "support/ToolJobTables.h"

namespace kal {
namespace {

using namespace testing;

constexpr double kDeg = kPi / 180;

using GimbalJob = GeneratedToolJob;

// How a job holds its rows.
enum class Holds {
    Wrong,  // one row at a wrong value (rot y' in every other job), more at their true values where
            // R Dist would otherwise leave the points no redundancy
    True,   // nothing, or one row at its true value
};

// Job `index`: R Dist for even indices, the offset vector for odd ones; rot y' within `band` degrees
// of ±90°, and with a band narrower than 0.01° exactly at ±90° in every third job.
GimbalJob gimbalJob(std::uint64_t index, Holds holds, double sigma, double band = 0.01) {
    const bool hair = band < 0.01;
    std::mt19937_64 rng((holds == Holds::Wrong ? 65000 : 66000) + (hair ? 3000 : 0) + index);
    auto uni = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    GimbalJob g;
    const bool offset = index % 2 == 1;
    g.pts.model = offset ? ToolModel::OffsetVector : ToolModel::RDist;
    RefParams truth{};
    for (int j = 0; j < 3; ++j) truth[static_cast<std::size_t>(kRefT + j)] = uni(-2000, 2000);
    truth[kRefA] = uni(-180, 180) * kDeg;
    const double side = uni(0, 1) < 0.5 ? -1 : 1, fromNinety = uni(0, band);
    truth[kRefA + 1] = side * (hair && index % 3 == 0 ? 90 : 90 - fromNinety) * kDeg;
    truth[kRefA + 2] = uni(-180, 180) * kDeg;
    truth[kRefS] = 1;
    const double tool = std::exp(uni(std::log(20.0), std::log(2000.0)));
    truth[kRefR] = tool;
    const Vec3d direction = randomDirection(rng);
    for (int j = 0; j < 3; ++j)
        truth[static_cast<std::size_t>(kRefV + j)] = tool * direction[static_cast<std::size_t>(j)];
    g.sigma = sigma > 0 ? uni(0.05, 0.2) : 0.0;
    const std::int32_t n = offset || holds == Holds::Wrong ? 5 + static_cast<std::int32_t>(index / 2 % 4)
                                                           : 7 + static_cast<std::int32_t>(index / 2 % 2);
    const double half = uni(300, 1000);

    g.isFree.assign(kRefU, false);
    for (int k = 0; k < 6; ++k) g.isFree[static_cast<std::size_t>(k)] = true;
    g.held = truth;
    if (offset) {
        g.states = statesWith({1, 2, 3, 4, 5, 6, kRvecX, kRvecY, kRvecZ}, {{kRDist, "not used"}});
        g.controls.TextRDistEnabled = false;
        g.controls.CheckUseABC = 1;
        for (int k = kRefV; k < kRefU; ++k) g.isFree[static_cast<std::size_t>(k)] = true;
    } else {
        g.states = statesWith({1, 2, 3, 4, 5, 6, kRDist});
        g.controls.CheckRDist = 1;
        g.isFree[kRefR] = true;
    }
    std::ostringstream held;
    std::vector<int> slots{0, 1, 2, 3, 4, 5};
    std::shuffle(slots.begin(), slots.end(), rng);
    int count = 0;
    if (holds == Holds::Wrong) {
        if (index / 8 % 2 == 0) std::iter_swap(slots.begin(), std::find(slots.begin(), slots.end(), 4));
        count = offset ? 1 + static_cast<int>(index / 16 % 2) : std::max(1, 8 - n);
    } else {
        count = static_cast<int>(index / 4 % 2);
    }
    for (int h = 0; h < count; ++h) {
        const auto k = static_cast<std::size_t>(slots[static_cast<std::size_t>(h)]);
        const bool wrong = holds == Holds::Wrong && h == 0;
        // rot y' 3° off, another rotation 1.5°, a translation 3 mm.
        const double off = !wrong ? 0.0 : k == 4 ? 3 * kDeg : k > 2 ? 1.5 * kDeg : 3.0;
        g.isFree[k] = false;
        if (k < 3) {
            g.held[k] = truth[k] + off;
            g.states[kTraX + k] = fullDigits(g.held[k]);
        } else {
            const double degrees = (truth[k] + off) / kDeg;
            g.held[k] = degrees * kDeg;
            g.states[kTraX + k] = fullDigits(degrees);
        }
        held << " " << parameterCaption(kTraX + static_cast<int>(k)) << (wrong ? " held wrong" : " held");
    }

    const Mat3 Q = pointRotation(truth[kRefA], truth[kRefA + 1], truth[kRefA + 2]);
    std::normal_distribution<double> noise(0.0, 1.0);
    const Vec3d v{truth[kRefV], truth[kRefV + 1], truth[kRefV + 2]};
    g.job = makeJob(n, identityParams(), 1.0, 1);
    if (offset) g.job.OcsAngles.resize(n, 3);
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto iz = static_cast<std::size_t>(i);
        const Vec3d m{uni(-half, half), uni(-half, half), uni(-half, half)};
        const Vec3d q = modelPoint(truth, Q, m);
        Vec3d o{};
        if (offset) {
            const double A = uni(-180, 180) * kDeg, B = uni(-80, 80) * kDeg, C = uni(-180, 180) * kDeg;
            const Mat3 F = toolFrame(A, B, C);
            const Vec3d t = turn(F, v);
            for (std::size_t j = 0; j < 3; ++j) o[j] = q[j] + t[j] + g.sigma * noise(rng);
            g.pts.frames.push_back(F);
            g.job.OcsAngles(i, 1) = A, g.job.OcsAngles(i, 2) = B, g.job.OcsAngles(i, 3) = C;
        } else {
            const Vec3d d = randomDirection(rng);
            for (std::size_t j = 0; j < 3; ++j) o[j] = q[j] + tool * d[j] + g.sigma * noise(rng);
        }
        g.pts.m.push_back(m), g.pts.o.push_back(o);
        g.job.MCS_X.set(i, m[0]), g.job.MCS_Y.set(i, m[1]), g.job.MCS_Z[iz] = m[2];
        g.job.OCS_X.set(i, o[0]), g.job.OCS_Y.set(i, o[1]), g.job.OCS_Z[iz] = o[2];
    }
    if (offset) g.job.UseAbcMode = true;
    std::ostringstream t;
    t << (offset ? "offset-vector" : "R Dist") << " job " << index << " (" << n << " points" << held.str()
      << ", tool " << tool << ", noise " << g.sigma << ", rot y' " << truth[kRefA + 1] / kDeg << ")";
    g.text = t.str();
    return g;
}

ToolJobCount solveGimbalJobs(Holds holds, double sigma, std::uint64_t first, std::uint64_t last,
                             double band = 0.01) {
    ToolJobCount c;
    for (std::uint64_t index = first; index < last; ++index) {
        GimbalJob g = gimbalJob(index, holds, sigma, band);
        const ReferenceFit ref = referenceToolFit(g.pts, g.held, g.isFree, std::max(g.sigma, 1e-3),
                                                  700 + index, ReferenceRotation::Turns);
        countToolSolve(g.job, g.states, g.controls, g.pts, ref, g.sigma, g.text, c);
    }
    return c;
}

void expectEveryBestFit(const char* kind, const ToolJobCount& c, int atLeast) {
    std::cout << kind << ": " << c.text() << "\n";
    ASSERT_GE(c.counted, atLeast) << c.text();
    EXPECT_EQ(c.readyWorse, 0) << c.text();
    EXPECT_EQ(c.cannotDetermine + c.refused, 0) << c.text();
    EXPECT_EQ(c.reached, c.counted) << c.text();
    EXPECT_EQ(c.splitWrong, 0) << c.text();
}

// A row held at a wrong value leaves the best fit in a valley apart from the one the rigid fit lies
// in: with rot y' held a few degrees off ±90°, the valley of the rotation's other angle triple.
TEST(RobotToolNearGimbal, ARowHeldWrongEndsAtTheBestFitPart1) {
    expectEveryBestFit("a row held wrong, rot y' near ±90°", solveGimbalJobs(Holds::Wrong, 1, 0, 48), 40);
}
TEST(RobotToolNearGimbal, ARowHeldWrongEndsAtTheBestFitPart2) {
    expectEveryBestFit("a row held wrong, rot y' near ±90°", solveGimbalJobs(Holds::Wrong, 1, 48, 96), 40);
}

// Points that fit exactly, rot y' within 0.01° of ±90°: the fit ends there, where the angles rot x and
// rot z'' are nearly one unknown but the points determine the rotation; no "the normal equations
// became singular".
TEST(RobotToolNearGimbal, AnExactFitNearRotYNinetyEndsThereAndIsNotRefused) {
    expectEveryBestFit("exact fits, rot y' near ±90°", solveGimbalJobs(Holds::True, 0, 0, 32), 24);
}

// Within a hair of ±90° (0.001°, and exactly ±90° in every third job) the angles cannot tell rot x
// from rot z'' to working accuracy, though the points determine the rotation: every fit still ends at
// the best fit, with a row held wrong or with nothing or true rows held, and where all three angles
// are estimated and the split of rot x and rot z'' is lost it names them open apart (no sigma).
TEST(RobotToolNearGimbal, WithinAHairOfNinetyEveryFitEndsAtItsBest) {
    const ToolJobCount wrong = solveGimbalJobs(Holds::Wrong, 1, 0, 48, 0.001);
    expectEveryBestFit("a row held wrong, rot y' within 0.001° of ±90°", wrong, 40);
    const ToolJobCount held = solveGimbalJobs(Holds::True, 1, 0, 36, 0.001);
    expectEveryBestFit("nothing or a true row held, rot y' within 0.001° of ±90°", held, 28);
    const ToolJobCount exact = solveGimbalJobs(Holds::True, 0, 0, 36, 0.001);
    expectEveryBestFit("exact fits, rot y' within 0.001° of ±90°", exact, 28);
    EXPECT_GE(exact.splitOpen, 8) << exact.text();
}

}  // namespace
}  // namespace kal
