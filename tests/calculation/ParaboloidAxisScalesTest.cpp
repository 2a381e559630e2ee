// The paraboloid flow with scale x, y and z free: scale x and y by a and scale z by a² carry a
// paraboloid about the MCS z axis onto itself, so points on a dish whose axis lies near their own
// z axis cannot tell the axis scales apart along that change. The fit names that slide where the
// points leave it open, never a ring the points do not lie on, and shows sigmas for the values that
// do not follow it; where the points determine the scales (a dish tilted against their z axis) it
// ends at their least-squares optimum, with the sigmas of the independent fit (DishScaleReferenceFit.h).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculation/CalcSession.h"
#include "calculation/SurfaceFitRun.h"
#include "engine/EngineContext.h"
#include "engine/ParameterStates.h"
#include "support/DishUnitFits.h"
#include "support/RecordingView.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::DishScales;

// How the message of the axis scales' slide on a paraboloid about the points' z axis opens.
const std::string kSlideOpening =
    "The used points cannot tell \"scale x\", \"scale y\" and \"scale z\" apart: they fit as well with "
    "scale x by a factor a, scale y by a and scale z by a² for any a";

// 3000 points of a flat dish (f 2000 mm) from r = 30 to 570 mm on a 1 mm profile, the dish's axis
// 0.0005 rad off the MCS z axis: at full size they were told they lie "on one ring", with "tra z"
// trading against the scales and neither tra z nor rot y' showing a sigma; divided by 3 they got
// the slide, with sigmas for tra z and rot y'. Both get the slide, the same fit and the same sigmas.
TEST(ParaboloidAxisScales, ADishNearTheMcsAxisNamesTheSlideAndNoRingInEveryUnit) {
    DishRecipe recipe = testing::posedDish(3000);
    recipe.focal = 2000.0;
    recipe.innerRadius = 30.0;
    recipe.outerRadius = 570.0;
    recipe.profileStep = 1.0;
    recipe.profileReach = 600.0;
    recipe.truth.rot[0] = 0.0004;
    recipe.truth.rot[1] = -0.0003;
    recipe.truth.rot[2] = testing::posedDishTurn();
    const JobState job = testing::makeDishJob(recipe);
    const testing::ShownDishFit full = testing::fitDishInUnit(job, 1.0, DishScales::Three);
    ASSERT_EQ(full.status, CalcStatus::Solved);
    ASSERT_EQ(full.messages.size(), 1u) << ::testing::PrintToString(full.messages);
    EXPECT_EQ(full.messages[0].rfind(kSlideOpening, 0), 0u) << full.messages[0];
    EXPECT_EQ(full.messages[0].find("ring"), std::string::npos) << full.messages[0];
    EXPECT_TRUE(full.slides);
    for (int slot : {kScaleX, kScaleY, kScaleZ})
        EXPECT_TRUE(full.openByScaleTrade[static_cast<std::size_t>(slot)]);
    for (int slot : {kTraZ, kRotY}) {
        EXPECT_FALSE(full.openByScaleTrade[static_cast<std::size_t>(slot)]) << parameterCaption(slot);
        EXPECT_TRUE(full.sigmas[static_cast<std::size_t>(slot)].has_value()) << parameterCaption(slot);
    }
    testing::expectSameFitInUnit(full, testing::fitDishInUnit(job, 3.0, DishScales::Three), 3.0);
}

// A flat dish (f 2000 mm) tilted 8° against the MCS z axis, 1000 points at noise 0.005 mm, drawn at
// twice its size: the fit held the axis scales at one common scale 0.5 with "cannot tell "scale
// x", "scale y" and "scale z" apart" and no sigmas, 4.4 sigmas from the least-squares optimum
// (0.4972, 0.4972, 0.4944 ± 0.0006, 0.0006, 0.0013) and its sum 18 s0² above the optimum's. The
// points determine the scales: the fit ends at the optimum with its sigmas, and says nothing.
TEST(ParaboloidAxisScales, ATiltedDishThatDeterminesItsAxisScalesEndsAtTheirOptimum) {
    DishRecipe recipe = testing::posedDish(1000);
    recipe.focal = 2000.0;
    recipe.noise = 0.005;
    recipe.seed = 2;
    testing::tiltDish(recipe, 8.0 * M_PI / 180.0, 0.6);
    recipe.truth.rot[2] = testing::posedDishTurn();
    JobState job = testing::makeDishJob(recipe);
    testing::sizeDishPointsFor(job, 0.5);
    CalculationFixture f(job);
    testing::estimateDishScales(f, DishScales::Three);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.results().OpenByScaleTrade, (std::array<bool, kParamCount + 1>{}));

    DishScaleProblem problem{f.job};
    problem.threeScales = true;
    problem.normalRows = true;
    problem.stallShare = 1e-9L;
    const DishScaleFit reference = testing::referenceScaleFitFromStarts(
        problem, {testing::truthScalePose(recipe, 0.5), testing::scalePoseOf(f.job)}, 0.5L);
    // The profile's vertices make dimples along the flat valley of the optimum, whose sums differ
    // by a fraction of s0²: the fit ends in one of the lowest.
    const auto n = static_cast<long double>(f.job.IdenticalCount);
    const long double s0Squared = reference.sum / (n - 8);
    EXPECT_LE(static_cast<double>(problem.sum(testing::scalePoseOf(f.job))),
              static_cast<double>(reference.sum + s0Squared));
    const ResultDisplay d = testing::shownAfterCalculation(f);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto slot = static_cast<std::size_t>(kScaleX) + i;
        SCOPED_TRACE(parameterCaption(static_cast<int>(slot)));
        const long double sigma = testing::referenceSigma(problem, reference, 5 + i);
        EXPECT_NEAR(f.job.Params[slot], static_cast<double>(reference.pose[6 + i]),
                    static_cast<double>(3.0L * sigma));
        ASSERT_TRUE(d.paramSigma[slot].has_value());
        EXPECT_NEAR(*d.paramSigma[slot], static_cast<double>(sigma), 0.1 * static_cast<double>(sigma));
    }
}

// Only some of the axis scales estimated do not set the points' whole size: their size is not
// searched, nor fitted with the scales changed alike, as scale xyz's or all three's is. Taken for
// the whole size, scale x and y of a dish whose points are 1/1.2 of its size across run off to 144
// and 67 and do not converge within 1000 steps. Each fit ends at the scales the points were drawn
// at, with nothing to say.
TEST(ParaboloidAxisScales, SomeAxisScalesAreFittedWithoutSearchingTheWholeSize) {
    struct Case {
        const char* name;
        std::vector<int> held;  // of the 9-parameter preset
        double across, along;   // the points' scales in x and y, and in z
    };
    const Case cases[] = {{"scale x and y", {kScaleZ}, 1.2, 1.0},
                          {"scale z alone", {kScaleX, kScaleY}, 1.0, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobState job = testing::makeDishJob(testing::posedDish(40));
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            const double m[3] = {job.MCS_X[k] / c.across, job.MCS_Y[k] / c.across,
                                 job.MCS_Z[static_cast<std::size_t>(k)] / c.along};
            testing::placeDishPoint(job, k, m);
        }
        CalculationFixture f(job);
        testing::estimateDishScales(f, DishScales::Three);
        for (int slot : c.held) f.panel().setEstimate(slot, false);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        const double expected[3] = {c.across, c.across, c.along};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(f.job.Params[static_cast<std::size_t>(kScaleX + i)], expected[i], 1e-3 * expected[i])
                << parameterCaption(kScaleX + i);
    }
}

// The points' whole size is set by scale xyz or by all three axis scales, never by some of them
// (scale x and y leave z at its held scale; scale z alone x and y).
TEST(ParaboloidAxisScales, OnlyScaleXyzOrAllThreeAxisScalesSetThePointsWholeSize) {
    struct Case {
        std::vector<int> estimated;
        bool whole;
    };
    const Case cases[] = {{{kScaleXYZ}, true},
                          {{kScaleX, kScaleY, kScaleZ}, true},
                          {{kScaleX, kScaleY}, false},
                          {{kScaleZ}, false},
                          {{kScaleX, kScaleZ}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.estimated));
        CalculationFixture f(testing::makeDishJob(testing::posedDish(12)));
        f.panel().selectPreset(Preset::SixParameter);
        for (int slot : c.estimated) ASSERT_TRUE(f.panel().setEstimate(slot, true)) << slot;
        EngineContext engine;
        testing::RecordingView view;
        CalcSession session{f.job, f.panel(), f.results(), engine, view, f.jobEvents};
        EXPECT_EQ(SurfaceFitRun(session).wholeSizeFree(), c.whole);
    }
}

}  // namespace
}  // namespace kal
