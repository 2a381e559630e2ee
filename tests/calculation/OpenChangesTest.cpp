// What the points of a surface fit leave open of the scales and the shape: a change of the scales is
// held and named only where the points fix it no better than to 1 % at their noise, at the place its
// rule gives; the values named with it are those without which the others could not make it up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

void presetTurnHeld(CalculationFixture& f, Preset preset) {
    f.panel().selectPreset(preset);
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, testing::kPosedDishTurnText);
}

// The sigma the slide's message gives, as a share (its "±4.2 %"), or a negative number.
double sigmaInMessage(const std::string& text) {
    const std::string before = "only to ±";
    const std::size_t where = text.find(before);
    if (where == std::string::npos) return -1.0;
    return std::stod(text.substr(where + before.size())) / 100.0;
}

// Along the slide of the axis scales the points fit as well at every place; the fit shows the one
// where the scales come nearest to one common scale: their logarithms uncorrelated with the slide's
// parts, Σ (ln s − mean)·(δ − mean) = 0, to the rounding the rule is met to (a move of the
// logarithms below 1e-9), not merely the scales within 1e-3 of one another. Dishes whose axis lies
// 3° off the points' z axis (the slide's sigma 2 to 5 %) and one whose axis lies on it.
TEST(OpenChanges, TheSlideIsHeldWhereTheScalesLogarithmsAreUncorrelatedWithIt) {
    struct Case {
        const char* name;
        std::uint64_t seed;
        double size, tilt;
    };
    const Case cases[] = {{"3 degrees off the axis", 9, 1.6, 1.0},
                          {"3 degrees off the axis, other points", 10, 25.4, 1.0},
                          {"on the axis", 9, 3.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DishRecipe recipe = testing::posedDish(40);
        recipe.seed = c.seed;
        recipe.truth.rot[0] *= c.tilt;
        recipe.truth.rot[1] *= c.tilt;
        JobState job = testing::makeDishJob(recipe);
        testing::sizeDishPointsFor(job, c.size);
        CalculationFixture f(job);
        presetTurnHeld(f, Preset::NineParameter);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_TRUE(f.results().ScaleTradeSlides) << ::testing::PrintToString(f.prompter.texts());
        const auto& slide = f.results().ScaleSlide;
        double logs[3], parts[3], meanLog = 0.0, meanPart = 0.0;
        for (int i = 0; i < 3; ++i) {
            logs[i] = std::log(f.job.Params[at(kScaleX + i)]);
            parts[i] = slide[at(kScaleX + i)];
            meanLog += logs[i] / 3.0;
            meanPart += parts[i] / 3.0;
        }
        // (a, a, a²): z moves twice as far as x and y.
        EXPECT_NEAR(parts[2] / parts[0], 2.0, 0.1);
        double along = 0.0, spread = 0.0;
        for (int i = 0; i < 3; ++i) {
            along += (logs[i] - meanLog) * (parts[i] - meanPart);
            spread += (parts[i] - meanPart) * (parts[i] - meanPart);
        }
        EXPECT_LT(std::fabs(along / spread), 1e-8);
        // And the message says how well the points fix the scales along it: worse than 1 %.
        ASSERT_FALSE(f.prompter.texts().empty());
        EXPECT_GT(sigmaInMessage(f.prompter.texts().back()), 0.01) << f.prompter.texts().back();
    }
}

// The slide's message whole, on the 9-parameter posed dish (its axis 3° off the points' z axis): the
// factor a in the notation of the a² that explains it, and the sigma of the slide as a share of its
// largest part, scale z's (a²), ±4.2 %; taken for a change of unit length it read ±5.2 %.
TEST(OpenChanges, TheSlidesMessageGivesTheSigmaOfItsLargestPart) {
    DishRecipe recipe = testing::posedDish(40);
    recipe.seed = 9;
    CalculationFixture f(testing::makeDishJob(recipe));
    presetTurnHeld(f, Preset::NineParameter);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_EQ(
        f.prompter.texts(),
        std::vector<std::string>{
            "The used points cannot tell \"scale x\", \"scale y\" and \"scale z\" apart: they fit as well "
            "with scale x by a factor a, scale y by a and scale z by a² for any a, \"tra x\", \"tra y\", "
            "\"tra z\" and \"rot x\" following, as points on a paraboloid whose axis lies near their own z "
            "axis do, which x and y scaled by a and z by a² map onto itself. At their noise the points fix "
            "the scales along that change only to ±4.2 % (a sigma above 1 %), too little to carry a value. "
            "Of these fits the one whose scales come nearest to one common scale is shown, and none of "
            "these values shows a sigma. Use points whose dish is tilted against their z axis, hold one of "
            "the scales, or estimate \"scale xyz\" instead."});
}

// A ring's trade names the scales and the values without which the others could not make their
// change up: tra z alone, however the noise tilted the ring (tra x and tra y only share that tilt's
// own weak trade). With noise 0.05 mm the others make the change up a little less nearly, and no
// partner outside it may pass for one.
TEST(OpenChanges, ARingsTradeNamesNoValueOutsideTheChange) {
    struct Case {
        Preset preset;
        std::uint64_t seed;
        std::vector<int> named;
    };
    const Case cases[] = {{Preset::SevenParameter, 11, {kTraZ, kScaleXYZ}},
                          {Preset::SevenParameter, 12, {kTraZ, kScaleXYZ}},
                          {Preset::NineParameter, 11, {kTraZ, kScaleX, kScaleY, kScaleZ}},
                          {Preset::NineParameter, 12, {kTraZ, kScaleX, kScaleY, kScaleZ}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        DishRecipe recipe = testing::posedRingDish(0.05);
        recipe.seed = c.seed;
        CalculationFixture f(testing::makeDishJob(recipe));
        presetTurnHeld(f, c.preset);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        std::array<bool, kParamCount + 1> expected{};
        for (int slot : c.named) expected[at(slot)] = true;
        std::array<bool, kParamCount + 1> named{};
        for (int slot = 1; slot <= kParamCount; ++slot)
            named[at(slot)] =
                f.results().OpenByScaleTrade[at(slot)] || f.results().OpenByShapeTrade[at(slot)];
        EXPECT_EQ(named, expected);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_EQ(f.prompter.texts()[0].find("\"tra y\""), std::string::npos) << f.prompter.texts()[0];
    }
}

// A size the points leave open is said to be one ring's only where they lie near one: 12 points
// spread over a band 50 mm wide with noise 0.5 mm fix their size only to 6 % and are told so,
// without rings (they were told they lie on one ring).
TEST(OpenChanges, TheRingIsNamedOnlyWherePointsLieNearOne) {
    struct Case {
        const char* name;
        double inner, outer, noise;
        bool ring;
    };
    const Case cases[] = {{"one ring", 199.99, 200.0, 0.05, true},
                          {"a band 50 mm wide", 150.0, 200.0, 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DishRecipe recipe = testing::posedDish(12);
        recipe.innerRadius = c.inner;
        recipe.outerRadius = c.outer;
        recipe.noise = c.noise;
        CalculationFixture f(testing::makeDishJob(recipe));
        presetTurnHeld(f, Preset::SevenParameter);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        const std::string text = f.prompter.texts()[0];
        EXPECT_EQ(text.rfind("The used points cannot determine \"scale xyz\"", 0), 0u) << text;
        EXPECT_EQ(text.find("one ring") != std::string::npos, c.ring) << text;
        EXPECT_GT(sigmaInMessage(text), 0.01) << text;
        EXPECT_NE(text.find("held at the size where the points spread as widely as the profile's surface"),
                  std::string::npos)
            << text;
    }
}

}  // namespace
}  // namespace kal
