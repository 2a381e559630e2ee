// Where the surface fit starts when the points' size is free: the size is searched about the one
// where the points' spread matches the surface's, so that the fit does not depend on the unit the
// points are given in; where the points leave their size open, the size the calculation starts
// from stays. Checked against an independent fit in long double from several starts
// (DishScaleReferenceFit.h).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishScaleReferenceFit.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::ScalePose;

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

ScalePose programPose(const JobState& job) {
    const auto& p = job.Params;
    return {p[kTraX], p[kTraY], p[kTraZ], p[kRotX], p[kRotY], p[kRotZ], p[kScaleX], p[kScaleY], p[kScaleZ]};
}

// The preset with rot z'' held at the posed dish's turn.
void presetTurnHeld(CalculationFixture& f, Preset preset) {
    f.panel().selectPreset(preset);
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, testing::kPosedDishTurnText);
}

// The posed dish (other points), its points 1/0.012 to 1/0.024 of its size with scale xyz free. Those
// at 0.020 to 0.022 were refused as running towards scale 0, where their neighbours were solved: the
// starts were compared at sizes a factor of 2 apart about scale 1, and a smaller size replaced the
// start's only below half its sum, which the collapse's valley reached there first. Each ends at
// the independent fit's scale and sum, with nothing said.
TEST(ParaboloidStartSearch, PointsFarLargerThanTheDishEndAtTheirSizeWhateverItIs) {
    for (double scale : {0.012, 0.019, 0.020, 0.021, 0.022, 0.024}) {
        SCOPED_TRACE(scale);
        DishRecipe recipe = testing::posedDish(40);
        recipe.seed = 10;
        JobState job = testing::makeDishJob(recipe);
        testing::sizeDishPointsFor(job, scale);
        CalculationFixture f(job);
        presetTurnHeld(f, Preset::SevenParameter);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        const DishScaleProblem problem{f.job};
        const ScalePose truth{recipe.truth.tra[0],
                              recipe.truth.tra[1],
                              recipe.truth.tra[2],
                              recipe.truth.rot[0],
                              recipe.truth.rot[1],
                              testing::posedDishTurn(),
                              scale,
                              scale,
                              scale};
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truth, programPose(f.job)});
        const long double sigma = testing::referenceSigma(problem, reference, 5);
        EXPECT_NEAR(f.job.Params[kScaleXYZ], static_cast<double>(reference.pose[6]),
                    static_cast<double>(0.02L * sigma));
        EXPECT_LE(static_cast<double>(problem.sum(programPose(f.job))),
                  static_cast<double>(reference.sum * (1.0L + 1e-6L)));
    }
}

// Points on one ring fit the surface at any size: the search finds some size, at which the points
// still leave it open, and the size the calculation starts from stays (the scales keep their start,
// 1, whatever the points' unit), with the scales free alone or with the shape angles. Points spread
// over the dish at 25.4 times their size with all twelve parameters were taken for a ring at the
// start's size and ended "Solved" drawn together (1.557, 1.557, 0.129 with s0 4.7e-5 against noise
// 0.01): they are searched, end at their size with the noise's s0, and name the changes of the
// shape they leave open.
TEST(ParaboloidStartSearch, TheSizeTheCalculationStartsFromStaysOnlyWhereThePointsLeaveItOpen) {
    struct Case {
        const char* name;
        bool ring;
        double size;
        Preset preset;
        double scaleTolerance;  // of the scales shown against their expected values, relative
    };
    const Case cases[] = {
        {"a ring, one scale", true, 1.0, Preset::SevenParameter, 0.0},
        {"a ring, one scale, points in another unit", true, 2.0, Preset::SevenParameter, 0.0},
        {"a ring, three scales", true, 0.8, Preset::NineParameter, 0.0},
        {"a ring, twelve parameters", true, 2.0, Preset::TwelveParameter, 1e-3},
        {"points spread over the dish, twelve parameters", false, 25.4, Preset::TwelveParameter, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobState job = testing::makeDishJob(c.ring ? testing::posedRingDish(0.01) : testing::posedDish(40));
        testing::sizeDishPointsFor(job, c.size);
        CalculationFixture f(job);
        presetTurnHeld(f, c.preset);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_EQ(f.prompter.texts()[0].rfind("The used points cannot determine ", 0), 0u)
            << f.prompter.texts()[0];
        const double expected = c.ring ? 1.0 : c.size;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            EXPECT_NEAR(f.job.Params[at(slot)], expected, c.scaleTolerance * expected) << slot;
        // The noise's s0 (0.01 mm in the points' size), not a collapse's.
        const double noise = 0.01 * (c.ring ? 1.0 / c.size : 1.0);
        EXPECT_GT(f.results().S0, 0.7 * noise);
        EXPECT_LT(f.results().S0, 1.5 * noise);
    }
}

}  // namespace
}  // namespace kal
