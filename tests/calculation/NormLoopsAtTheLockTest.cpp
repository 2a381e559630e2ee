// Every norm names the split of rot x and rot z'' where its fit ends with rot y' at ±90°, where both
// turn about one axis and only their sum (+90°) or difference (−90°) is determined: once, with the
// same words, and without a sigma for the two; a fit beside the lock names nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calculation/OneCalculation.h"
#include "engine/SyntheticJob.h"
#include "results/ResultDisplay.h"
#include "support/CalculationFixture.h"

namespace kal {
namespace {

constexpr double kPi = 3.14159265358979;

TEST(NormLoopsAtTheLock, EveryNormNamesTheSplitOfRotXAndRotZAtRotYNinety) {
    struct Case {
        double rotY;  // degrees
        bool rDist;   // else the ordinary model
        bool split;   // the fit stands at the lock
    };
    const Case cases[] = {{90.0, false, true}, {-90.0, false, true},   {90.0, true, true},
                          {-90.0, true, true}, {89.997, false, false}, {-89.997, true, false}};
    const struct {
        std::int16_t norm;
        const char* name;
    } norms[] = {{kNormL1, "L1"}, {kNormL2, "L2"}, {kNormMinimax, "minimax"}};
    for (const Case& c : cases)
        for (const auto& n : norms) {
            SCOPED_TRACE(::testing::Message()
                         << n.name << ", rot y' " << c.rotY << (c.rDist ? ", R Dist" : ", ordinary"));
            testing::SyntheticRecipe recipe;
            recipe.points = 10;
            recipe.truth.rot[1] = c.rotY * kPi / 180;
            JobState job = testing::makeSyntheticJob(recipe);
            if (c.rDist) testing::onSpheres(job, 50.0);  // each OCS point 50 mm from its MCS point
            testing::CalculationFixture f(std::move(job));
            if (c.rDist) f.panel().setEstimate(kRDist, true);
            f.panel().selectNorm(n.norm);
            ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
            // The points fit exactly: every norm ends at that fit.
            EXPECT_NEAR(std::fabs(std::cos(f.job.RotY())), std::fabs(std::cos(c.rotY * kPi / 180)), 1e-9);
            for (std::int32_t i = 1; i <= 3 * f.job.IdenticalCount; ++i)
                EXPECT_NEAR(f.residual(i), 0.0, 1e-6) << i;
            EXPECT_EQ(f.results().AngleSplitOpen, c.split);
            if (!c.split) {
                EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
                continue;
            }
            ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
            EXPECT_EQ(f.prompter.texts()[0], angleSplitMessage(c.rotY * kPi / 180));
            PrevStats prev;
            const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
            for (int slot : {kRotX, kRotZ}) {
                EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigma, "") << slot;
                // Under L1 and minimax no value shows a sigma, and their common tooltip says why.
                if (n.norm == kNormL2) {
                    EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigmaTip, kAngleSplitTooltip) << slot;
                }
            }
        }
}

}  // namespace
}  // namespace kal
