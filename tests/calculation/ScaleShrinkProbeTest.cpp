// The probe that tells a free scale settled at the points' own size from one running towards 0:
// where the fit settled, it shrinks the estimated scales along a change of theirs (their mean
// logarithm down by −ln 0.9) and fits the pose again there. No fit that ends at a collapse reaches
// it before a spot or a scale below 0 tells the collapse (a Gauss–Newton step on the scale lands
// at 0 at once), so it is checked here directly, from settled fits of the posed dish, against an
// independent fit of the pose at the shrunk scales from several starts (DishScaleReferenceFit.h).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculation/ScaleShrinkProbe.h"
#include "engine/EngineContext.h"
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

ScalePose poseOf(const SlotValues& p) {
    return {p[kTraX],   p[kTraY],   p[kTraZ],   p[kRotX],  p[kRotY],    p[kRotZ],
            p[kScaleX], p[kScaleY], p[kScaleZ], p[kParXY], p[kAzimuth], p[kZtoXY]};
}

// The scales the settled fits estimate.
enum class Scales {
    Common,     // scale xyz
    Axes,       // scale x, y and z
    AxesShape,  // scale x, y and z with the shape angles (the 12-parameter preset)
};

// A settled fit of the posed dish with rot z'' held at its truth: points 1/3 of the dish's size
// with scale xyz free; points at its size tilted 20° against their z axis (so that they tell the
// three axis scales apart) with scale x, y and z free; points on a surface that is no paraboloid (a
// quartic term of 102 mm at r = 400 mm, which determines the shape) with all twelve parameters.
struct SettledDish {
    DishRecipe recipe = testing::posedDish(40);
    CalculationFixture f;
    explicit SettledDish(Scales scales) : f(job(scales)) {
        f.panel().selectPreset(scales == Scales::Common ? Preset::SevenParameter
                               : scales == Scales::Axes ? Preset::NineParameter
                                                        : Preset::TwelveParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, "22.918");
    }
    JobState job(Scales scales) {
        if (scales == Scales::Axes) {
            recipe.truth.rot[0] *= 7.0;
            recipe.truth.rot[1] *= 7.0;
        }
        if (scales == Scales::AxesShape) recipe.quartic = 4e-9;
        JobState j = testing::makeDishJob(recipe);
        if (scales == Scales::Common) testing::sizeDishPointsFor(j, 3.0);
        return j;
    }
};

struct Case {
    const char* name;
    Scales scales;
    SlotValues relative;  // by slot
    bool shrinks;
    // Each scale's factor, as a power of 0.9 (scale x, y, z; scale xyz drives all three).
    double powers[3];
};

SlotValues change(double x, double y, double z, double xyz = 0.0) {
    SlotValues v{};
    v[kScaleX] = x;
    v[kScaleY] = y;
    v[kScaleZ] = z;
    v[kScaleXYZ] = xyz;
    return v;
}

// The rule of the shrink, case by case: the mean logarithm of the estimated scales falls by −ln 0.9
// along the change, whichever way it is given; scale xyz drives the axis scales and the axis
// slots' parts are not read beside it; a change whose mean is not above a tenth of its largest part
// is no shrink. At the shrunk scales the pose is fitted to its best: the sum is that of the
// independent fit's best from several starts, the sum of the parameters returned, and the job
// keeps the parameters it settled at.
TEST(ScaleShrinkProbe, ShrinksAlongTheChangeByItsRuleAndFitsThePoseThereToItsBest) {
    const Case cases[] = {
        {"scale xyz", Scales::Common, change(0, 0, 0, 1), true, {1, 1, 1}},
        {"scale xyz, the change given the other way, axis parts beside it",
         Scales::Common,
         change(5, -3, 2, -2),
         true,
         {1, 1, 1}},
        {"three axis scales alike", Scales::Axes, change(1, 1, 1), true, {1, 1, 1}},
        {"three axis scales along (1, 1, 2)", Scales::Axes, change(1, 1, 2), true, {0.75, 0.75, 1.5}},
        {"three axis scales along (-1, -1, -2)", Scales::Axes, change(-1, -1, -2), true, {0.75, 0.75, 1.5}},
        {"a change whose mean is just above a tenth of its largest part",
         Scales::Axes,
         change(1, -1, 0.4),
         true,
         {7.5, -7.5, 3}},
        {"a change of no size", Scales::Axes, change(1, -1, 0), false, {0, 0, 0}},
        {"a change whose mean is below a tenth of its largest part",
         Scales::Axes,
         change(1, -1, 0.25),
         false,
         {0, 0, 0}},
        {"three axis scales alike, the shape angles held with them",
         Scales::AxesShape,
         change(1, 1, 1),
         true,
         {1, 1, 1}},
    };
    for (Scales scales : {Scales::Common, Scales::Axes, Scales::AxesShape}) {
        const bool threeScales = scales != Scales::Common;
        SettledDish dish(scales);
        ASSERT_EQ(dish.f.calculate(), CalcStatus::Solved);
        ASSERT_TRUE(dish.f.prompter.texts().empty()) << ::testing::PrintToString(dish.f.prompter.texts());
        JobState& job = dish.f.job;
        const SlotValues settled = job.Params;
        DishScaleProblem problem{job};
        problem.threeScales = threeScales;
        problem.scaleFree = false;
        const long double settledSum = problem.sum(poseOf(settled));
        for (const Case& c : cases) {
            if (c.scales != scales) continue;
            SCOPED_TRACE(c.name);
            EngineContext engine;
            const ShrunkScales shrunk =
                fitAtShrunkScales(job, engine, dish.f.results().Weights, 1e-9, c.relative);
            EXPECT_EQ(job.Params, settled);
            EXPECT_EQ(job.RotXSeed, job.RotX());
            ASSERT_EQ(shrunk.shrinks, c.shrinks);
            if (!c.shrinks) {
                EXPECT_EQ(shrunk.params, settled);
                EXPECT_TRUE(std::isinf(shrunk.sum));
                continue;
            }
            for (int i = 0; i < 3; ++i) {
                const int slot = kScaleX + i;
                const double expected = settled[at(slot)] * std::pow(0.9, c.powers[i]);
                EXPECT_NEAR(shrunk.params[at(slot)], expected, 1e-12 * expected) << slot;
            }
            if (!threeScales) {
                EXPECT_NEAR(shrunk.params[kScaleXYZ], 0.9 * settled[kScaleXYZ], 1e-12 * settled[kScaleXYZ]);
            }
            for (int slot = kParXY; slot <= kZtoXY; ++slot)
                EXPECT_EQ(shrunk.params[at(slot)], settled[at(slot)]);

            // The best pose at the shrunk scales, found apart from the program, from the returned
            // pose, the settled one and the truth's.
            ScalePose fromSettled = poseOf(settled), truth = poseOf(settled);
            for (std::size_t i = 0; i < 3; ++i)
                truth[i] = dish.recipe.truth.tra[i], truth[3 + i] = dish.recipe.truth.rot[i];
            truth[5] = settled[kRotZ];
            for (std::size_t i = 6; i < 9; ++i) fromSettled[i] = truth[i] = poseOf(shrunk.params)[i];
            const DishScaleFit reference =
                testing::referenceScaleFitFromStarts(problem, {poseOf(shrunk.params), fromSettled, truth});
            const auto sum = static_cast<long double>(shrunk.sum);
            EXPECT_NEAR(static_cast<double>(sum / reference.sum), 1.0, 1e-9);
            EXPECT_NEAR(static_cast<double>(problem.sum(poseOf(shrunk.params)) / sum), 1.0, 1e-9);
            // Settled at the points' own size: a shrink raises the sum.
            EXPECT_GT(static_cast<double>(sum), static_cast<double>(settledSum));
        }
    }
}

}  // namespace
}  // namespace kal
