// The paraboloid flow with a free scale: a scale that runs towards 0 brings every point onto one
// spot of the surface, and the distances fall with it, so the fit must keep the points at their
// own size. It ends at the best fit of the valley of scale 1, as an independent fit from scale 1
// finds it, or is refused with a message; never "...ready" at a collapse.
//
// The independent fit is a Levenberg–Marquardt fit of the residual vectors to foot points found
// by trying every profile segment (DishReferenceFit.h), with the scales the program's model has:
// one for scale xyz, three for scale x, scale y, scale z.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishReferenceFit.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::ScaledDishPose;
using testing::ScaledDishSurface;

DishRecipe posedDish() { return testing::posedDish(60); }

ScaledDishPose resultPose(const JobState& job) {
    const auto& p = job.Params;
    return {p[kTraX], p[kTraY], p[kTraZ], p[kRotX], p[kRotY], p[kRotZ], p[kScaleX], p[kScaleY], p[kScaleZ]};
}

// The 7- or 9-parameter preset, rot z'' held at the typed 22.918° or free.
void choose(CalculationFixture& f, bool threeScales, bool turnFree) {
    f.panel().selectPreset(threeScales ? Preset::NineParameter : Preset::SevenParameter);
    if (!turnFree) {
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, "22.918");
    }
}

// Every point landed on one spot of the dish (scale xyz -1.9E-17, s0 3E-11, "...ready"); with
// three axis scales the same. An independent fit from scale 1 settles at s = 1.00004. With three
// axis scales the dish, whose axis lies 3° off the MCS z axis, fits as well with scale x and y
// changed by a and scale z by a²: the fit says so and shows the scales nearest to one common scale,
// with the best pose at them.
TEST(ParaboloidFreeScale, TheFitKeepsThePointsAtTheirOwnSizeAndEndsAtTheBestFitOfScaleOne) {
    struct Case {
        bool threeScales, turnFree;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    const DishRecipe recipe = posedDish();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.threeScales ? "9" : "7") << " parameters, rot z'' "
                                          << (c.turnFree ? "free" : "held"));
        CalculationFixture f(testing::makeDishJob(recipe));
        choose(f, c.threeScales, c.turnFree);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        // The word of the free turn, and that of the axis scales' slide.
        std::size_t words = 0;
        for (const std::string& text : f.prompter.texts()) {
            if (text.rfind("The points cannot determine the turn about the surface's axis", 0) == 0) {
                EXPECT_TRUE(c.turnFree);
                ++words;
            }
            if (text.rfind("The used points cannot tell \"scale x\", \"scale y\" and \"scale z\" apart", 0) ==
                0) {
                EXPECT_TRUE(c.threeScales);
                ++words;
            }
        }
        EXPECT_EQ(words, f.prompter.texts().size()) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_EQ(words, (c.turnFree ? 1u : 0u) + (c.threeScales ? 1u : 0u));
        const ScaledDishPose result = resultPose(f.job);
        for (std::size_t i = 6; i < 9; ++i)
            EXPECT_NEAR(result[i], 1.0, c.threeScales ? 1e-3 : 0.05) << "scale " << i - 5;

        // The scales held where they are shown along their slide: the best pose there.
        const ScaledDishSurface surface{f.job, c.turnFree, c.threeScales, c.threeScales};
        const double heldTurn = std::stod("22.918") * M_PI / 180.0;
        ScaledDishPose fromScaleOne{recipe.truth.tra[0],
                                    recipe.truth.tra[1],
                                    recipe.truth.tra[2],
                                    recipe.truth.rot[0],
                                    recipe.truth.rot[1],
                                    heldTurn,
                                    1.0,
                                    1.0,
                                    1.0};
        if (c.threeScales)
            for (std::size_t i = 6; i < 9; ++i) fromScaleOne[i] = result[i];
        double best = INFINITY;
        ScaledDishPose bestPose{};
        for (const ScaledDishPose& start : {fromScaleOne, result}) {
            const ScaledDishPose p = testing::levenbergMarquardt(surface, start);
            if (surface.sum(p) < best) best = surface.sum(p), bestPose = p;
        }
        const double sum = surface.sum(result);
        EXPECT_LE(sum, best * (1.0 + 1e-6)) << sum / best;
        EXPECT_GT(sum, 0.5 * 60 * 0.01 * 0.01);  // the noise stays: no collapse onto a spot
        if (!c.threeScales) {
            EXPECT_NEAR(result[6], bestPose[6], 1e-5);
        }
    }
}

// Points on one ring of the dish fit it at any scale, tra z following the ring up and down the
// dish: the points cannot tell the scale from tra z. The scale is named open with what it trades
// against, is held where the points' spread matches the surface's (the three scales alike) and
// shows no sigma; the fit is solved at that size.
TEST(ParaboloidFreeScale, AScaleThePointsCannotHoldIsNamedOpenWithWhatItTradesAgainst) {
    struct Case {
        bool threeScales;
        double noise;
        const char* held;
    };
    const Case cases[] = {{true, 0.01, "\"scale x\", \"scale y\", \"scale z\""},
                          {false, 0.05, "\"scale xyz\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        CalculationFixture f(testing::makeDishJob(testing::posedRingDish(c.noise)));
        choose(f, c.threeScales, false);
        EXPECT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        const std::string text = f.prompter.texts()[0];
        EXPECT_EQ(text.rfind("The used points cannot determine ", 0), 0u) << text;
        EXPECT_NE(text.find("\"tra z\""), std::string::npos) << text;
        const std::string ending = "or hold " + std::string(c.held) + " at a known value.";
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), ending.size())), ending) << text;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            EXPECT_EQ(f.job.Params[static_cast<std::size_t>(slot)], f.job.ScaleX()) << slot;
        EXPECT_NE(text.find("held at the size where the points spread as widely as the profile's surface"),
                  std::string::npos)
            << text;
        EXPECT_TRUE(f.results().OpenByScaleTrade[kTraZ]);
        EXPECT_TRUE(f.view.windowEnabled);
    }
}

}  // namespace
}  // namespace kal
