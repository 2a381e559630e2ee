// rot y''s sigma where rot y' stands at ±90° with all three angles estimated. There the points
// determine the rotation but only the sum or difference of rot x and rot z''; rot y' turns about its
// own axis, which turns with their split. Its sigma is that of a turn about that axis at the split shown,
// from the rotation's three turns; checked against the normal matrix of the shown solution, set up
// in turns about the OCS axes in long double, with s0 from the shown solution's own residuals.
// Holding rot x at its shown value is another adjustment, of two turns instead of three: its rot y'
// sigma is the smaller where the third turn correlates with rot y''s, and is no check of this one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "results/ResultDisplay.h"
#include "support/CalculationFixture.h"
#include "support/PointListJob.h"
#include "support/SimilarityReferenceFit.h"

namespace kal {
namespace {

using LD = long double;
using testing::reference_detail::M3;
using testing::reference_detail::pointRotation;

struct LockJob {
    testing::PointList mcs, ocs;
};

// 15 points in a box of ±500 mm, OCS = T + s·R·MCS with rot y' at `rotY` and 0.002 mm of noise. With
// `deep`, the noise keeps no part along the model's seven columns at the truth, so that the best fit
// is the truth itself, rot y' at ±90° to the last digit, where the split of rot x and rot z'' is
// rounding; else the fit ends some 1e-7 rad off, still too close for the split to be determined.
LockJob lockJob(double rotX, double rotY, double noise, bool deep, std::uint64_t seed) {
    testing::KnownTransform truth;
    truth.rot[0] = rotX;
    truth.rot[1] = rotY;
    truth.rot[2] = -0.7;
    truth.scale = 1.0002;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> box(-500.0, 500.0);
    std::normal_distribution<double> g(0.0, noise);
    const int n = 15;
    LockJob j;
    testing::PointList exact;
    std::vector<LD> e;
    for (int k = 0; k < n; ++k) {
        const double m[3] = {box(rng), box(rng), box(rng)};
        double o[3];
        testing::applyKnown(truth, m, o);
        j.mcs.push_back({m[0], m[1], m[2]});
        exact.push_back({o[0], o[1], o[2]});
        for (int r = 0; r < 3; ++r) e.push_back(g(rng));
    }
    if (deep) {
        // Gram-Schmidt over the columns of tra x, y, z, the three turns and the scale.
        std::vector<std::vector<LD>> basis;
        for (int c = 0; c < 7; ++c) {
            std::vector<LD> col(3 * n, 0);
            for (int k = 0; k < n; ++k) {
                LD q[3];  // s·R·MCS of point k
                for (int r = 0; r < 3; ++r) q[r] = exact[k][r] - truth.tra[r];
                LD* row = &col[static_cast<std::size_t>(3 * k)];
                if (c < 3) {
                    row[c] = 1;
                } else if (c < 6) {
                    const int a = c - 3, b = (a + 1) % 3, d = (a + 2) % 3;  // e_a × q
                    row[b] = -q[d];
                    row[d] = q[b];
                } else {
                    for (int r = 0; r < 3; ++r) row[r] = q[r];
                }
            }
            for (const auto& b : basis) {
                LD dot = 0;
                for (std::size_t i = 0; i < col.size(); ++i) dot += b[i] * col[i];
                for (std::size_t i = 0; i < col.size(); ++i) col[i] -= dot * b[i];
            }
            LD len = 0;
            for (LD x : col) len += x * x;
            for (LD& x : col) x /= std::sqrt(len);
            basis.push_back(col);
        }
        for (const auto& b : basis) {
            LD dot = 0;
            for (std::size_t i = 0; i < e.size(); ++i) dot += b[i] * e[i];
            for (std::size_t i = 0; i < e.size(); ++i) e[i] -= dot * b[i];
        }
    }
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(3 * k);
        j.ocs.push_back({exact[static_cast<std::size_t>(k)][0] + static_cast<double>(e[i]),
                         exact[static_cast<std::size_t>(k)][1] + static_cast<double>(e[i + 1]),
                         exact[static_cast<std::size_t>(k)][2] + static_cast<double>(e[i + 2])});
    }
    return j;
}

// rot y''s sigma of the solution `p` (tra x, y, z; rot x, y', z''; scale): the normal matrix in tra,
// the turns about the OCS axes and the scale (regular at ±90°), s0 over the residuals of `p` with the
// seven unknowns, and the variance of the turn about rot y''s axis at p's rot x.
LD rotYSigmaOfTheSolution(const LockJob& j, const std::array<LD, 7>& p) {
    const M3 Q = pointRotation(p[3], p[4], p[5]);
    const std::size_t n = j.mcs.size();
    std::vector<std::vector<LD>> N(7, std::vector<LD>(7, 0));
    LD vv = 0;
    for (std::size_t i = 0; i < n; ++i) {
        LD q[3];
        for (int r = 0; r < 3; ++r)
            q[r] = p[6] * (Q[r][0] * j.mcs[i][0] + Q[r][1] * j.mcs[i][1] + Q[r][2] * j.mcs[i][2]);
        for (int r = 0; r < 3; ++r) {
            const LD v = j.ocs[i][static_cast<std::size_t>(r)] - p[static_cast<std::size_t>(r)] - q[r];
            vv += v * v;
        }
        LD J[3][7] = {};
        for (int r = 0; r < 3; ++r) J[r][r] = 1;
        for (int a = 0; a < 3; ++a) {  // the turn about OCS axis a: e_a × q
            const int b = (a + 1) % 3, d = (a + 2) % 3;
            J[b][3 + a] = -q[d];
            J[d][3 + a] = q[b];
        }
        for (int r = 0; r < 3; ++r) J[r][6] = q[r] / p[6];
        for (std::size_t a = 0; a < 7; ++a)
            for (std::size_t b = 0; b < 7; ++b)
                for (int r = 0; r < 3; ++r) N[a][b] += J[r][a] * J[r][b];
    }
    const auto Qxx = testing::reference_detail::inverse(N);
    // rot y''s axis: dR/db·Rᵀ = [axis]× (central differences of the point rotation).
    const LD h = 1e-7L;
    const M3 up = pointRotation(p[3], p[4] + h, p[5]), down = pointRotation(p[3], p[4] - h, p[5]);
    LD W[3][3] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) W[r][c] += (up[r][k] - down[r][k]) / (2 * h) * Q[c][k];
    const LD axis[3] = {W[2][1], W[0][2], W[1][0]};
    LD var = 0;
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = 0; b < 3; ++b) var += axis[a] * Qxx[3 + a][3 + b] * axis[b];
    const LD s0 = std::sqrt(vv / static_cast<LD>(3 * n - 7));
    return s0 * std::sqrt(var);
}

// 7 parameters, rot y' ±90°, several rot x: the calculation names rot x and rot z'' open apart and
// shows no sigma for them; rot y''s sigma is that of the solution it shows. Where the split is
// rounding (deep), the angle helpers used to show another split than the solved one, and rot y''s
// sigma that of the solved split beside it (off by 2 % to 7 %).
TEST(SigmaAtTheLock, RotYSigmaIsThatOfTheSolutionShown) {
    struct Case {
        double rotX, rotY;
        bool deep;
        std::uint64_t seed;
    };
    const double half = std::numbers::pi / 2;
    const Case cases[] = {{0.3, half, true, 1},  {0.6, half, true, 2},  {0.9, -half, true, 3},
                          {1.2, -half, true, 4}, {1.5, -half, true, 5}, {1.8, -half, true, 6},
                          {0.3, half, false, 1}, {0.6, half, false, 2}, {1.8, -half, false, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rot x " << c.rotX << " rot y' " << c.rotY
                                          << (c.deep ? " deep" : "") << " seed " << c.seed);
        const LockJob j = lockJob(c.rotX, c.rotY, c.deep ? 0.002 : 0.0005, c.deep, c.seed);
        testing::CalculationFixture f(testing::jobFromPoints(j.mcs, j.ocs));
        f.panel().selectPreset(Preset::SevenParameter);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_TRUE(f.results().AngleSplitOpen);
        PrevStats prev;
        const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);

        for (int slot : {kRotX, kRotZ}) {
            EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigma, "") << slot;
            EXPECT_FALSE(d.paramSigma[static_cast<std::size_t>(slot)]) << slot;
            EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigmaTip, kAngleSplitTooltip) << slot;
        }
        ASSERT_TRUE(d.paramSigma[kRotY]);
        const std::array<LD, 7> shown{f.job.TraX(), f.job.TraY(), f.job.TraZ(),    f.job.RotX(),
                                      f.job.RotY(), f.job.RotZ(), f.job.ScaleXYZ()};
        const auto expected = static_cast<double>(rotYSigmaOfTheSolution(j, shown));
        EXPECT_NEAR(*d.paramSigma[kRotY], expected, 1e-6 * expected);
        // The shown solution is the best fit: its s0 is that of an independent fit of the points (whose
        // angles at ±90° to the last digit lose their split, so only off it).
        const testing::SimilarityFit best = testing::fitSimilarity(j.mcs, j.ocs, {}, true);
        if (!c.deep) {
            EXPECT_NEAR(d.statistics->S0, static_cast<double>(best.s0), 1e-6 * static_cast<double>(best.s0));
            // Its rot y' a few 1e-7 rad off ±90° still splits rot x and rot z'' (or their twins, which
            // give rot y''s axis reversed): its sigma is rot y''s of the same adjustment in angles.
            const auto independent = static_cast<double>(best.sigma[4]);
            EXPECT_NEAR(*d.paramSigma[kRotY], independent, 1e-6 * independent);
        }
    }
}

}  // namespace
}  // namespace kal
