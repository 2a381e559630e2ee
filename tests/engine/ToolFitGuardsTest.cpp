// Guards of the robot-tool fits that no test held: faults planted in these paths went unnoticed.
// Each case says which fault it catches.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/SolverHarness.h"
#include "engine/SyntheticJob.h"
#include "shared/Errors.h"
#include "support/ToolJobTables.h"

namespace kal {
namespace {

using testing::SolverHarness;
using testing::statesWith;

// A tool of 50 mm on 10 points with tra z held at 1e12 mm, R Dist estimated: no step lowers the
// sum of squares from any start (every distance is some 1e12 mm), and the fit is refused with the
// parameters as they were. It is never called exact: a step control that took "no step lowers the
// sum" for "the distances fit" ended "converged" at R Dist 999999999973.95.
TEST(ToolFitGuards, AFitThatCannotLowerItsSumIsRefusedNeverExact) {
    auto truth = testing::identityParams();
    truth[kTraX] = 120, truth[kTraY] = -40, truth[kTraZ] = 30, truth[kRotZ] = 0.3;
    JobState job = testing::makeJob(10, truth);
    testing::onSpheres(job, 50.0);
    const auto before = job.Params;
    SolverHarness h;
    h.ctx.controls.CheckRDist = 1;
    try {
        const HelmertOutcome out = h.solve(job, statesWith({1, 2, 4, 5, 6, kRDist}, {{kTraZ, "1e12"}}));
        ADD_FAILURE() << "solved: converged " << out.converged << ", R Dist " << job.RDist();
    } catch (const NumericError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("did not converge"), std::string::npos) << what;
        EXPECT_NE(what.find("parameters are as they were"), std::string::npos) << what;
    }
    EXPECT_EQ(job.Params, before);
}

// Noise-free R Dist jobs tens of metres across (12 or 40 points in a box of ±25 m or ±100 m, a tool
// of 50 or 500 mm, R Dist estimated or held at its value): each converges to the truth, R Dist to
// within 5e-11 mm and every point to within 1e-10 mm (coordinates of 10^5 mm round at 1.5e-11). A
// dependence test that measured the normal matrix without regard to the points' size refused all
// sixteen as singular.
TEST(ToolFitGuards, NoiseFreeToolJobsTensOfMetresAcrossConvergeToTheTruth) {
    for (const std::int32_t points : {12, 40})
        for (const double half : {25000.0, 100000.0})
            for (const double tool : {50.0, 500.0})
                for (const bool held : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << points << " points, ±" << half << " mm, tool " << tool
                                 << (held ? ", R Dist held" : ", R Dist estimated"));
                    auto truth = testing::identityParams();
                    truth[kTraX] = 1500, truth[kTraY] = -700, truth[kTraZ] = 250;
                    truth[kRotX] = 0.02, truth[kRotY] = -0.05, truth[kRotZ] = 1.2;
                    JobState job = testing::makeJob(points, truth, half, 29);
                    testing::onSpheres(job, tool, 31);
                    SolverHarness h;
                    h.ctx.controls.CheckRDist = held ? 0 : 1;
                    const ParamStates states =
                        held ? statesWith({1, 2, 3, 4, 5, 6}, {{kRDist, testing::fullDigits(tool)}})
                             : statesWith({1, 2, 3, 4, 5, 6, kRDist});
                    HelmertOutcome out;
                    try {
                        out = h.solve(job, states);
                    } catch (const NumericError& e) {
                        ADD_FAILURE() << "refused: " << e.what();
                        continue;
                    }
                    EXPECT_TRUE(out.converged);
                    EXPECT_TRUE(out.warnings.empty());
                    EXPECT_LT(testing::largestPointError(job, truth), 1e-10);
                    EXPECT_NEAR(job.RDist(), tool, 5e-11);
                }
}

// A job of 10^5 points searches its starts on a sample; the winner is refined on a larger sample
// before the fit on all points, which then ends in one or two iterations. Without the refinement
// these jobs took three, and no test counted them.
TEST(ToolFitGuards, TheFitOnAllPointsAfterASampledSearchTakesOneOrTwoIterations) {
    struct Case {
        double tool, noise;
    };
    for (const Case c : {Case{20.0, 0.05}, Case{20.0, 0.5}, Case{150.0, 0.5}}) {
        SCOPED_TRACE(::testing::Message() << "tool " << c.tool << ", noise " << c.noise);
        auto truth = testing::identityParams();
        truth[kTraX] = 400, truth[kTraY] = -250, truth[kTraZ] = 90;
        truth[kRotX] = 0.2, truth[kRotY] = -0.1, truth[kRotZ] = 0.7;
        const std::int32_t n = 100000;
        JobState job = testing::makeJob(n, truth, 800.0, 41);
        testing::onSpheres(job, c.tool, 43);
        std::mt19937_64 rng(47);
        std::normal_distribution<double> noise(0.0, c.noise);
        for (std::int32_t i = 1; i <= n; ++i) {
            job.OCS_X.set(i, job.OCS_X[i] + noise(rng));
            job.OCS_Y.set(i, job.OCS_Y[i] + noise(rng));
            job.OCS_Z[static_cast<std::size_t>(i)] += noise(rng);
        }
        SolverHarness h;
        h.ctx.controls.CheckRDist = 1;
        const HelmertOutcome out = h.solve(job, statesWith({1, 2, 3, 4, 5, 6, kRDist}));
        EXPECT_TRUE(out.converged);
        EXPECT_GE(out.H3D_Zaehler, 1);
        EXPECT_LE(out.H3D_Zaehler, 2);
        EXPECT_NEAR(job.RDist(), c.tool, 0.05);
    }
}

}  // namespace
}  // namespace kal
