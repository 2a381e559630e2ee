// A value the used observations leave open is named, and shows no sigma: the offset-vector model
// ("use ABC") and the ordinary model with one coordinate switched off at every point, where nothing
// observes that coordinate's translation. Every such job ended "Solved" with no message, showing
// the translation anywhere from 3 to 1755 mm from the truth with a sigma of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calculation/OneCalculation.h"
#include "details/DetailsFigures.h"
#include "platform/Regional.h"
#include "results/ResultDisplay.h"
#include "support/CalculationFixture.h"
#include "support/ToolPoseJob.h"

namespace kal {
namespace {

using testing::CalculationFixture;

// Eight poses of a tool 120 mm long, with noise of the given size on every OCS coordinate.
JobState toolCalibration(double noise) { return testing::toolPoseJob(8, {20.0, -35.0, 112.0}, noise); }

TEST(OpenValues, ATranslationNothingObservesIsNamedAndShowsNoSigma) {
    platform::ScopedDecimalSeparator point('.');
    struct Case {
        const char* name;
        bool offsetVector;
        int axisOff;  // 0 x, 1 y, 2 z: that use flag off at every point
        double noise;
    };
    const Case cases[] = {
        {"use ABC, every y off", true, 1, 0.05},       {"use ABC, every x off", true, 0, 0.05},
        {"use ABC, every z off", true, 2, 0.05},       {"use ABC, every y off, exact", true, 1, 0.0},
        {"7 parameters, every y off", false, 1, 0.05}, {"7 parameters, every z off, exact", false, 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalculationFixture f(toolCalibration(c.noise));
        if (c.offsetVector)
            ASSERT_TRUE(f.panel().setUseAbc(true));
        else
            f.panel().selectPreset(Preset::SevenParameter);
        for (std::int32_t k = 1; k <= f.job.IdenticalCount; ++k)
            f.job.UseFlags[static_cast<std::size_t>(3 * k - 2 + c.axisOff)] = 0;
        const int open = kTraX + c.axisOff;
        ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        // One message, naming the open translation and nothing else.
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        const std::string text = f.prompter.texts().front();
        EXPECT_EQ(
            text.rfind(std::string("The used points cannot determine \"") + parameterCaption(open) + "\": ",
                       0),
            0u)
            << text;
        for (int slot = 1; slot <= kParamCount; ++slot) {
            if (slot == open) continue;
            EXPECT_EQ(text.find(std::string("\"") + parameterCaption(slot) + "\""), std::string::npos)
                << text;
        }
        // No sigma and no value/sigma for it; the others keep theirs.
        PrevStats prev;
        const ResultDisplay d = showResults(f.job, {&f.results(), ticksOf(f.panel()), true}, prev);
        const auto& t = d.params[static_cast<std::size_t>(open)];
        EXPECT_EQ(t.sigma, "");
        EXPECT_EQ(t.significance, "");
        EXPECT_EQ(t.sigmaTip, kOpenValueTooltip);
        EXPECT_FALSE(d.paramSigma[static_cast<std::size_t>(open)]);
        for (int slot = kTraX; slot <= (c.offsetVector ? kRvecZ : kRotZ); ++slot) {
            if (slot == open || slot == kRDist || (slot > kRotZ && slot < kRvecX)) continue;
            EXPECT_TRUE(d.paramSigma[static_cast<std::size_t>(slot)]) << slot;
        }
        // The points determine the rest: the tool as it was made.
        if (c.offsetVector) {
            const double tolerance = c.noise > 0 ? 1.0 : 1e-6;
            EXPECT_NEAR(f.job.Rvec_x(), 20.0, tolerance);
            EXPECT_NEAR(f.job.Rvec_y(), -35.0, tolerance);
            EXPECT_NEAR(f.job.Rvec_z(), 112.0, tolerance);
        }
    }
}

// A Monte Carlo series on the same job: the open translation keeps its start value in every run,
// so the details window shows no Monte Carlo sigma for it (it showed 0.000), while the values the
// points determine have theirs; the calculation names the open value once.
TEST(OpenValues, AMonteCarloSeriesShowsNoSigmaOfAnOpenValue) {
    platform::ScopedDecimalSeparator point('.');
    CalculationFixture f(toolCalibration(0.05));
    ASSERT_TRUE(f.panel().setUseAbc(true));
    for (std::int32_t k = 1; k <= f.job.IdenticalCount; ++k)
        f.job.UseFlags[static_cast<std::size_t>(3 * k - 1)] = 0;
    f.job.MonteCarloRuns = 20;
    f.job.sigmaX = f.job.sigmaY = f.job.sigmaZ = 0.05;
    f.panel().setMonteCarlo(true);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    ASSERT_TRUE(f.job.McCompleted);
    ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.prompter.texts().front().rfind("The used points cannot determine \"tra y\": ", 0), 0u);
    const DetailsFigures details = computeDetails(f.job);
    EXPECT_EQ(details.monteCarloGrid.text(1, 0), "Tra y");
    EXPECT_EQ(details.monteCarloGrid.text(1, 1), "");
    EXPECT_NE(details.monteCarloGrid.text(0, 1), "");   // tra x
    EXPECT_NE(details.monteCarloGrid.text(16, 1), "");  // vec_z
}

}  // namespace
}  // namespace kal
