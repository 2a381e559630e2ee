// Where the surface fit starts when the points' size is free: the size is searched about the one
// where the points' spread matches the surface's, so that the fit does not depend on the unit the
// points are given in; where the points leave their size open, the size the calculation starts
// from stays. Checked against an independent fit in long double from several starts
// (DishScaleReferenceFit.h).
#include <gtest/gtest.h>

#include <array>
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
// still leave it open. The size is held where the points' spread matches the surface's, which
// follows the points' unit (twice the size for points in a unit half as large), with the scales
// free alone or with the shape angles (it stayed at the start, 1, in every unit). Points spread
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
        bool heldWhereSpreadsMatch = false;
    };
    const Case cases[] = {
        {"a ring, one scale", true, 1.0, Preset::SevenParameter, 1e-12, true},
        {"a ring, one scale, points in another unit", true, 2.0, Preset::SevenParameter, 1e-12, true},
        {"a ring, three scales", true, 0.8, Preset::NineParameter, 1e-9, true},
        {"a ring, twelve parameters", true, 2.0, Preset::TwelveParameter, 1e-3, true},
        {"points spread over the dish, twelve parameters", false, 25.4, Preset::TwelveParameter, 1e-3},
    };
    double ringHeldAtItsOwnSize = 0.0;  // of the first case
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
        if (ringHeldAtItsOwnSize == 0.0) ringHeldAtItsOwnSize = f.job.ScaleX();
        const double expected = !c.ring                   ? c.size
                                : c.heldWhereSpreadsMatch ? c.size * ringHeldAtItsOwnSize
                                                          : 1.0;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            EXPECT_NEAR(f.job.Params[at(slot)], expected, c.scaleTolerance * expected) << slot;
        // The noise's s0 (0.01 mm in the points' size, times the size the ring is held at against
        // its own), not a collapse's.
        const double noise = 0.01 * (c.ring ? expected / c.size : 1.0);
        EXPECT_GT(f.results().S0, 0.7 * noise);
        EXPECT_LT(f.results().S0, 1.5 * noise);
    }
}

// The same points in another unit (divided by k) end at the same fit, their scale times k: the same
// pose, with the turn about the axis where rot z'' is free, the same s0 and messages. A shallow dish
// (f 2000 mm, 20 points) tilted 15.9° at twice its points' size ended at scale 1 with the ring's
// message where the size was searched about the start's; and the axis starts, placed with the
// rotation the last fit had left instead of their own, made the free turn and the valley reached
// depend on the unit.
TEST(ParaboloidStartSearch, TheSamePointsInAnotherUnitEndAtTheSameFit) {
    DishRecipe recipe;
    recipe.focal = 2000.0;
    recipe.points = 20;
    recipe.noise = 0.02;
    recipe.seed = 4;
    recipe.truth.tra[0] = 10.0;
    recipe.truth.tra[1] = -5.0;
    recipe.truth.tra[2] = 3.0;
    recipe.truth.rot[0] = 15.9 * M_PI / 180.0;
    recipe.truth.rot[2] = 0.3;
    for (bool turnFree : {false, true}) {
        SCOPED_TRACE(turnFree ? "rot z'' free" : "rot z'' held");
        struct Fit {
            std::array<double, kParamCount + 1> params;
            double s0;
            std::vector<std::string> texts;
        };
        auto fitAt = [&](double k) {
            JobState job = testing::makeDishJob(recipe);
            testing::sizeDishPointsFor(job, 2.0 * k);
            CalculationFixture f(job);
            f.panel().selectPreset(Preset::SevenParameter);
            if (!turnFree) {
                f.panel().setEstimate(kRotZ, false);
                f.panel().setValueText(kRotZ, "17.188733854");
            }
            EXPECT_EQ(f.calculate(), CalcStatus::Solved);
            return Fit{f.job.Params, f.results().S0, f.prompter.texts()};
        };
        const Fit one = fitAt(1.0);
        EXPECT_NEAR(one.params[kScaleXYZ], 2.0, 0.01);
        for (double k : {2.0, 1.0 / 3.0, 25.4, 0.01, 100.0}) {
            SCOPED_TRACE(k);
            const Fit other = fitAt(k);
            EXPECT_NEAR(other.params[kScaleXYZ] / k, one.params[kScaleXYZ], 1e-8 * one.params[kScaleXYZ]);
            // The free turn is left where the fit's rounding leaves it (1e-7 rad), tra x and tra y
            // turning with it.
            const double turn = turnFree ? 1e-6 : 1e-8;
            for (int slot : {kTraX, kTraY, kTraZ})
                EXPECT_NEAR(other.params[at(slot)], one.params[at(slot)], 2e3 * turn) << slot;
            for (int slot : {kRotX, kRotY})
                EXPECT_NEAR(other.params[at(slot)], one.params[at(slot)], 1e-8) << slot;
            EXPECT_NEAR(other.params[kRotZ], one.params[kRotZ], turn);
            EXPECT_NEAR(other.s0, one.s0, 1e-7 * one.s0);
            EXPECT_EQ(other.texts, one.texts);
        }
    }
}

}  // namespace
}  // namespace kal
