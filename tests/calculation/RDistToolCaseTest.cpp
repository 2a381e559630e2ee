// The robot-tool fit as a user meets it: 10 points, rot x 10°, rot y' 20°, rot z'' 30°, T (100,
// -50, 25) mm, each OCS point 50 mm from its transformed MCS point in a direction of its own, no
// noise (the points of examples/tool-mcs.txt and tool-ocs.txt). The 6-parameter preset, R Dist.
// ticked, Calculate: the fit used to stop after 11 iterations with "The used points cannot determine
// "R Dist." ... (the normal equations are singular)", though these points determine every
// parameter. It reaches R Dist 50.000 with the true pose.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "shared/Constants.h"
#include "support/CalculationFixture.h"
#include "support/ToolJobTables.h"

namespace kal {
namespace {

using testing::CalculationFixture;

struct ToolPoint {
    std::array<double, 3> mcs, ocs;
};

const ToolPoint kToolPoints[] = {
    {{58.765990, -304.236245, 90.241272}, {-70.743467, -277.240478, 206.809015}},
    {{-153.631091, 59.795637, -138.697310}, {-1.777052, -2.851641, -178.968185}},
    {{237.244082, -77.342783, 204.724962}, {165.760510, -162.476823, 283.358621}},
    {{-333.864380, -387.419970, 91.296218}, {-430.457501, -143.014909, 65.118224}},
    {{68.120701, 413.073741, -238.927274}, {436.127830, 228.585464, -223.903099}},
    {{-479.563427, -215.435061, 292.495127}, {-431.147561, 116.705556, 190.049702}},
    {{478.371021, -6.440610, -119.355293}, {547.217987, -340.604549, 104.255776}},
    {{-285.542509, -468.265254, -422.402311}, {-260.595037, -457.069895, -408.654630}},
    {{314.399910, -244.900971, -151.365505}, {228.972686, -447.676086, 75.884394}},
    {{-135.755227, 152.276745, 44.380404}, {105.960184, 167.383067, 16.620769}},
};

JobState toolJob() {
    testing::SyntheticRecipe recipe;
    recipe.points = 10;
    JobState job = testing::makeSyntheticJob(recipe);
    for (std::int32_t k = 1; k <= 10; ++k) {
        const ToolPoint& p = kToolPoints[k - 1];
        const auto kz = static_cast<std::size_t>(k);
        job.MCS_X.set(k, p.mcs[0]), job.MCS_Y.set(k, p.mcs[1]), job.MCS_Z[kz] = p.mcs[2];
        job.MCSt_X.set(k, p.mcs[0]), job.MCSt_Y.set(k, p.mcs[1]), job.MCSt_Z[kz] = p.mcs[2];
        job.OCS_X.set(k, p.ocs[0]), job.OCS_Y.set(k, p.ocs[1]), job.OCS_Z[kz] = p.ocs[2];
    }
    job.RawScale = 2;  // the settings' default
    return job;
}

TEST(RDistToolCase, TenPointToolJobConvergesToItsRDist) {
    CalculationFixture f(toolJob());
    ASSERT_EQ(f.job.RDist(), 0.0);  // R Dist starts at 0, as in a fresh job
    f.panel().setEstimate(kRDist, true);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.panel().row(kRDist).valueText, "50.000");
    EXPECT_NEAR(f.job.RDist(), 50.0, 1e-5);
    EXPECT_NEAR(f.job.TraX(), 100.0, 1e-5);
    EXPECT_NEAR(f.job.TraY(), -50.0, 1e-5);
    EXPECT_NEAR(f.job.TraZ(), 25.0, 1e-5);
    EXPECT_NEAR(f.job.RotX(), 10 * kPi / 180, 1e-8);
    EXPECT_NEAR(f.job.RotY(), 20 * kPi / 180, 1e-8);
    EXPECT_NEAR(f.job.RotZ(), 30 * kPi / 180, 1e-8);
    // The shown residuals (each point's distance residual along its direction) vanish.
    for (std::int32_t k = 1; k <= 10; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        const double dx = f.job.MCSt_X[k] - f.job.OCS_X[k], dy = f.job.MCSt_Y[k] - f.job.OCS_Y[k],
                     dz = f.job.MCSt_Z[kz] - f.job.OCS_Z[kz];
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 0.0, 1e-4) << k;
    }
}

// R Dist typed and not ticked on the 50 mm tool job: the pose that fits best with that R Dist is the
// answer, shown with no message, the R Dist box as typed. Held at 30, 10 or 5 this was refused with
// "did not converge ... no step lowered the sum of squares" and the advice to seed R Dist, which is held.
TEST(RDistToolCase, AHeldRDistGivesTheBestPoseWithIt) {
    for (const char* typed : {"50", "30", "10", "5"}) {
        SCOPED_TRACE(typed);
        CalculationFixture f(toolJob());
        f.panel().setEstimate(kRDist, true);
        f.panel().setEstimate(kRDist, false);
        f.panel().setValueText(kRDist, typed);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_EQ(f.job.RDist(), std::stod(typed));
        EXPECT_EQ(f.panel().row(kRDist).valueText, typed);  // a held row keeps the value as typed
        if (std::string(typed) == "50") {
            EXPECT_NEAR(f.job.TraX(), 100.0, 1e-5);
            EXPECT_NEAR(f.job.RotZ(), 30 * kPi / 180, 1e-8);
        }
    }
}

// Eight points of a tool about 75 mm long, noise 0.07 mm, rot y' held at -41.95° (some degrees from
// where the points would put it), point 5 switched off but for its y flag, 6 parameters and R Dist.
// The best fit lies in a valley whose R Dist is about ten times the tool's, which the starts reach
// only slowly: after their first few iterations they stand far above the runs in the valleys near
// the rigid fit. It used to end "Solved" with no message at R Dist 539.411 and a sum of squares
// 2400 σ² above the best one (R Dist 729.754).
TEST(RDistToolCase, AJobWithUseFlagsOffAndRotYHeldEndsAtItsBestFit) {
    const ToolPoint points[] = {
        {{554.991559, 779.085679, 142.509181}, {2374.889302, 1725.874467, -33.903585}},
        {{-662.359446, -794.698909, -64.015683}, {398.793565, 1716.873579, 36.684325}},
        {{-107.355866, 58.806146, 73.299915}, {1468.070737, 1588.622773, -16.467581}},
        {{-515.860094, -580.170753, -620.569396}, {649.093137, 2119.613288, 262.385815}},
        {{-492.420670, -543.330834, -23.831976}, {747.501543, 1686.876263, 0.216212}},
        {{-217.048835, 184.131270, -783.169896}, {1321.425928, 2213.346430, 595.894428}},
        {{43.137536, 138.995632, -728.699540}, {1531.777157, 2291.390436, 375.618227}},
        {{445.401584, 472.582736, 122.321020}, {2012.421216, 1737.365812, -159.225750}},
    };
    testing::SyntheticRecipe recipe;
    recipe.points = 8;
    JobState job = testing::makeSyntheticJob(recipe);
    testing::ToolPoints pts;  // the independent fit's view: point 5 weighs nothing
    for (std::int32_t k = 1; k <= 8; ++k) {
        const ToolPoint& p = points[k - 1];
        const auto kz = static_cast<std::size_t>(k);
        job.MCS_X.set(k, p.mcs[0]), job.MCS_Y.set(k, p.mcs[1]), job.MCS_Z[kz] = p.mcs[2];
        job.OCS_X.set(k, p.ocs[0]), job.OCS_Y.set(k, p.ocs[1]), job.OCS_Z[kz] = p.ocs[2];
        pts.m.push_back(p.mcs), pts.o.push_back(p.ocs), pts.weights.push_back(k == 5 ? 0.0 : 1.0);
    }
    job.UseFlags[13] = 0, job.UseFlags[15] = 0;  // point 5: x and z off, y on
    job.RawScale = 2;

    CalculationFixture f(std::move(job));
    f.panel().setEstimate(kRDist, true);
    f.panel().setEstimate(kRotY, false);
    f.panel().setValueText(kRotY, "-41.95");
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());

    // The best fit of an independent multi-start fit, with rot y' held where the calculation holds it.
    testing::RefParams held{};
    held[testing::kRefA + 1] = -41.95 * kPi / 180, held[testing::kRefS] = 1.0;
    std::vector<bool> isFree(testing::kRefU, false);
    for (const int k : {0, 1, 2, 3, 5, testing::kRefR}) isFree[static_cast<std::size_t>(k)] = true;
    const testing::ReferenceFit ref = testing::referenceToolFit(pts, held, isFree, 0.07, 5);
    ASSERT_TRUE(ref.counted) << ref.why;
    const double reached = testing::toolSquares(pts, testing::referenceParamsOf(f.job));
    EXPECT_LE(reached, ref.squares * (1 + 1e-6))
        << "R Dist " << f.job.RDist() << " against " << ref.best[testing::kRefR];
    EXPECT_NEAR(f.job.RDist(), ref.best[testing::kRefR], 1e-3);
}

// rot x held at 0 (the gimbal-lock answer) stays 0 whatever the fit ends with.
TEST(RDistToolCase, AHeldRotXStaysAsTyped) {
    CalculationFixture f(toolJob());
    f.panel().setEstimate(kRDist, true);
    f.panel().setEstimate(kRotX, false);
    f.panel().setValueText(kRotX, "0");
    f.calculate();
    EXPECT_EQ(f.job.RotX(), 0.0);
    EXPECT_EQ(std::stod(f.panel().row(kRotX).valueText), 0.0);
}

}  // namespace
}  // namespace kal
