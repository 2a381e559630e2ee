// The R Dist results a user reads after the calculation. A point's residual row runs from its
// measured OCS point o to where the fit puts it, the point at R Dist from its transformed MCS point t
// on the line towards o: (t - o)·(D - R Dist) / D, D = |t - o|, so that MCSt = OCS + row, fitted less
// measured as in every other model. The rows were (t - o)·(R Dist - D) / D: each pointed away from the
// fit, and MCSt = OCS + row lay 2·D - R Dist from t, the mirror image of the fitted point; the table,
// the extremes, the colour bar, the saved job, the exports and the 3D residual vectors all took it.
//
// The axis sigmas were those of the distance residuals of points 1, 4, 7, … ("sigma x"), 2, 5, 8, …
// and 3, 6, 9, … in the job's order, so that renaming or reordering the points moved a gross error
// from one axis sigma to another. They are those of the rows' x, y and z parts now.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/TransformModel.h"
#include "results/ResidualStatistics.h"
#include "support/CalculationFixture.h"
#include "support/NormOptimumJobs.h"

namespace kal {
namespace {

using namespace testing;

using Vec = std::array<double, 3>;

CalculationFixture& rDistOn(CalculationFixture& f, std::int16_t norm) {
    f.panel().setEstimate(kRDist, true);
    f.panel().selectNorm(norm);
    return f;
}

// The transformed MCS point of point k at the parameters shown.
Vec transformed(const JobState& job, std::int32_t k) {
    JobState shown = job;
    shown.RotXSeed = shown.RotX(), shown.RotYSeed = shown.RotY(), shown.RotZSeed = shown.RotZ();
    Vec t{};
    transformPoint(shown, job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)], t[0], t[1],
                   t[2]);
    return t;
}

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }

TEST(RDistResultRows, EachPointsRowRunsFromItsMeasuredPointToWhereTheFitPutsItUnderEveryNorm) {
    struct Case {
        const char* name;
        double gross;
        std::int16_t norm;
    };
    const Case cases[] = {
        {"outside, L1", 25.0, kNormL1},           {"outside, L2", 25.0, kNormL2},
        {"outside, minimax", 25.0, kNormMinimax}, {"inside, L1", -25.0, kNormL1},
        {"inside, L2", -25.0, kNormL2},           {"inside, minimax", -25.0, kNormMinimax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalculationFixture f(grossToolJob(c.gross));
        ASSERT_EQ(rDistOn(f, c.norm).calculate(), CalcStatus::Solved)
            << ::testing::PrintToString(f.prompter.texts());
        const double R = f.job.RDist();
        EXPECT_GT(R, 20.0);
        double largestOther = 0.0, row4 = 0.0;
        for (std::int32_t k = 1; k <= 30; ++k) {
            SCOPED_TRACE(k);
            const auto kz = static_cast<std::size_t>(k);
            const Vec t = transformed(f.job, k);
            const Vec o = {f.job.OCS_X[k], f.job.OCS_Y[k], f.job.OCS_Z[kz]};
            const Vec stored = {f.job.MCSt_X[k], f.job.MCSt_Y[k], f.job.MCSt_Z[kz]};
            const Vec row = {f.residual(3 * k - 2), f.residual(3 * k - 1), f.residual(3 * k)};
            const Vec toPoint = {t[0] - o[0], t[1] - o[1], t[2] - o[2]};
            const double D = length(toPoint);
            for (int a = 0; a < 3; ++a) {
                const auto az = static_cast<std::size_t>(a);
                // The fitted point: R Dist from t on the line towards o; MCSt = OCS + row.
                EXPECT_NEAR(stored[az], t[az] - R * toPoint[az] / D, 1e-6) << a;
                EXPECT_NEAR(stored[az], o[az] + row[az], 1e-9) << a;
            }
            EXPECT_NEAR(length({stored[0] - t[0], stored[1] - t[1], stored[2] - t[2]}), R, 1e-6);
            EXPECT_NEAR(length(row), std::fabs(D - R), 1e-6);
            // From o towards t where o lies beyond the tool's length, away from t where it lies within.
            if (std::fabs(D - R) > 1e-3) {
                EXPECT_EQ(dot(row, toPoint) > 0, D > R);
            }
            if (k == 4) {
                row4 = length(row);
                EXPECT_EQ(D > R, c.gross > 0);
            } else {
                largestOther = std::max(largestOther, length(row));
            }
        }
        // The gross point's residual is the largest 3D residual; at the minimax optimum several points
        // share the largest size.
        PrevStats prev;
        const StatisticsDisplay stats = computeStatistics(f.results(), prev);
        ASSERT_TRUE(stats.value[kStatMaxXyz].has_value());
        EXPECT_NEAR(*stats.value[kStatMaxXyz], row4, 1e-9);
        if (c.norm == kNormMinimax) {
            EXPECT_GE(row4, largestOther - 1e-6);
        } else {
            EXPECT_EQ(stats.extremePoint[kExtMaxXyz], 4);
            EXPECT_GT(row4, 2 * largestOther);
        }
    }
}

// The shown axis sigmas of the same job with its points in another order, and with point 4's gross
// error along x.
struct ShownSigmas {
    double s0, sigmaXyz, sx, sy, sz;
};

ShownSigmas shownSigmas(const PointList& mcs, const PointList& ocs) {
    CalculationFixture f(jobFromPoints(mcs, ocs));
    EXPECT_EQ(rDistOn(f, kNormL2).calculate(), CalcStatus::Solved);
    PrevStats prev;
    const StatisticsDisplay d = computeStatistics(f.results(), prev);
    EXPECT_TRUE(d.value[kStatSx] && d.value[kStatSy] && d.value[kStatSz] && d.value[kStatS0]);
    return {*d.value[kStatS0], *d.value[kStatSigmaXyz], *d.value[kStatSx], *d.value[kStatSy],
            *d.value[kStatSz]};
}

TEST(RDistResultRows, AxisSigmasDescribeTheAxesWhateverThePointsOrder) {
    const Vec alongX = {1.0, 0.0, 0.0};
    const JobState job = grossToolJob(25.0, &alongX);
    PointList mcs = mcsPoints(job), ocs = ocsPoints(job);
    const ShownSigmas given = shownSigmas(mcs, ocs);
    // The gross error lies along x: sigma x is the largest by far.
    EXPECT_GT(given.sx, 2 * std::max(given.sy, given.sz));
    EXPECT_NEAR(given.sigmaXyz, std::sqrt(3.0) * given.s0, 1e-9);
    // Reversed, and turned by one place: point 4 stands where "sigma z" and "sigma y" took it.
    std::reverse(mcs.begin(), mcs.end());
    std::reverse(ocs.begin(), ocs.end());
    const ShownSigmas reversed = shownSigmas(mcs, ocs);
    std::rotate(mcs.begin(), mcs.begin() + 1, mcs.end());
    std::rotate(ocs.begin(), ocs.begin() + 1, ocs.end());
    const ShownSigmas turned = shownSigmas(mcs, ocs);
    for (const ShownSigmas& other : {reversed, turned}) {
        EXPECT_NEAR(other.s0, given.s0, 1e-6 * given.s0);
        EXPECT_NEAR(other.sx, given.sx, 1e-6 * given.s0);
        EXPECT_NEAR(other.sy, given.sy, 1e-6 * given.s0);
        EXPECT_NEAR(other.sz, given.sz, 1e-6 * given.s0);
        EXPECT_NEAR(other.sigmaXyz, given.sigmaXyz, 1e-6 * given.s0);
    }
}

}  // namespace
}  // namespace kal
