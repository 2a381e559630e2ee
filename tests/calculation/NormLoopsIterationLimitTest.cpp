// What an L1 calculation of the models whose steps go on from each other (R Dist, the offset vector)
// says where the solves of its reweighted observations stop at their iteration limit: nothing, where
// the loop has settled at its norm's optimum. Each step starts where the step before stopped, so a
// solve cut short is carried on by the next, and the limit has left no mark on the result. (The
// ordinary model starts each solve afresh: there a solve cut short stays short, and L1 says so once;
// NormLoopsTest.)
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/SyntheticJob.h"
#include "support/CalculationFixture.h"
#include "support/NormReferenceFit.h"
#include "support/ToolPoseJob.h"

namespace kal {
namespace {

using namespace testing;

enum class Model { RDist, OffsetVector };

JobState jobOf(Model model) {
    if (model == Model::OffsetVector) {
        JobState job = toolPoseJob(8, {20.0, -35.0, 112.0}, 0.3);
        job.OCS_Y.set(4, job.OCS_Y[4] + 2.0);  // one pose off by 2 mm
        return job;
    }
    SyntheticRecipe recipe;
    recipe.points = 12;
    recipe.noise = 0.1;
    JobState job = makeSyntheticJob(recipe);
    onSpheres(job, 31.0);  // a 31 mm tool
    job.OCS_Z[3] += 3.0;   // one point 3 mm off its sphere
    return job;
}

struct Outcome {
    CalcStatus status = CalcStatus::Failed;
    std::vector<std::string> messages;
    JobState job;
    double l1 = 0;  // Σ|v| over the x, y, z rows the calculation shows
};

// `cutShort`: every solve makes one correction and stops there, at its iteration limit, unless that
// correction already lies below the threshold; otherwise solves run to their end.
Outcome calculate(Model model, bool cutShort) {
    CalculationFixture f(jobOf(model));
    f.job.MaxIteration = cutShort ? 0 : 100;
    if (model == Model::RDist) f.panel().setEstimate(kRDist, true);
    if (model == Model::OffsetVector) {
        EXPECT_TRUE(f.panel().setUseAbc(true));
    }
    f.panel().selectNorm(kNormL1);
    Outcome r;
    r.status = f.calculate();
    r.messages = f.prompter.texts();
    r.job = f.job;
    for (std::int32_t i = 1; i <= f.results().ObservationCount; ++i) r.l1 += std::fabs(f.residual(i));
    return r;
}

// The L1 value of the R Dist fit from its shown parameters, and the independent optimum.
void rDistL1(const JobState& fit, double& program, double& optimum) {
    ToolPoints pts;
    for (std::int32_t k = 1; k <= fit.IdenticalCount; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        pts.m.push_back({fit.MCS_X[k], fit.MCS_Y[k], fit.MCS_Z[kz]});
        pts.o.push_back({fit.OCS_X[k], fit.OCS_Y[k], fit.OCS_Z[kz]});
    }
    std::array<double, 7> shown{};
    for (int k = 0; k < 6; ++k)
        shown[static_cast<std::size_t>(k)] = fit.Params[static_cast<std::size_t>(kTraX + k)];
    shown[6] = fit.Params[kRDist];
    program = static_cast<double>(normValue(NormKind::L1, normPoints(pts), poseOfProgram(shown)));
    optimum = rDistNormOptimum(pts, NormKind::L1);
}

TEST(NormLoopsIterationLimit, ASettledL1FitOfRDistOrTheOffsetVectorSaysNothingOfItsSolvesLimit) {
    const struct {
        const char* name;
        Model model;
    } cases[] = {{"R Dist", Model::RDist}, {"the offset vector", Model::OffsetVector}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome cut = calculate(c.model, true);
        ASSERT_EQ(cut.status, CalcStatus::Solved);
        EXPECT_TRUE(cut.messages.empty()) << ::testing::PrintToString(cut.messages);
        // ... and the loop stands at the optimum: for R Dist an independent optimiser's, for the
        // offset vector the fit of solves that run to their end.
        if (c.model == Model::RDist) {
            double program = 0, optimum = 0;
            rDistL1(cut.job, program, optimum);
            EXPECT_NEAR(program, optimum, 1e-4 * optimum);
        } else {
            const Outcome whole = calculate(c.model, false);
            ASSERT_EQ(whole.status, CalcStatus::Solved);
            EXPECT_TRUE(whole.messages.empty()) << ::testing::PrintToString(whole.messages);
            EXPECT_NEAR(cut.l1, whole.l1, 1e-6 * whole.l1);
        }
    }
}

}  // namespace
}  // namespace kal
