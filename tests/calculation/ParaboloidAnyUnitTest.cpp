// The paraboloid flow with a free scale gives one fit of the points whatever the unit they are
// given in: the size of the points against the dish is found from the points, not from where the
// scale starts, so points at half the dish's size, or divided by 3 or by 25.4, end where the
// points themselves do, with the scale that carries them there.
//
// The sizes and sigmas are checked against an independent fit in long double from several starts
// (DishScaleReferenceFit.h).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ParameterStates.h"
#include "shared/NumberText.h"
#include "support/DishUnitFits.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::DishScales;

// A shallow dish (f 2000 mm) with 20 points from r = 20 to 400 mm, noise 0.02 mm, its axis tilted
// against the MCS z axis.
DishRecipe shallowDish(double tiltDegrees, std::int32_t points, std::uint64_t seed) {
    DishRecipe r = testing::posedDish(points);
    r.focal = 2000.0;
    r.noise = 0.02;
    r.seed = seed;
    testing::tiltDish(r, tiltDegrees * M_PI / 180.0, 0.6);
    r.truth.rot[2] = testing::posedDishTurn();
    return r;
}

// The shallow dish's points drawn at half its size are fitted at their scale, 2: its sigma, s0 and
// sum those of the independent fit, and nothing said.
void expectFittedAtScaleTwo(const DishRecipe& recipe) {
    JobState job = testing::makeDishJob(recipe);
    testing::sizeDishPointsFor(job, 2.0);
    CalculationFixture f(job);
    testing::estimateDishScales(f, DishScales::One);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.results().OpenByScaleTrade, (std::array<bool, kParamCount + 1>{}));

    DishScaleProblem problem{f.job};
    problem.normalRows = true;
    const DishScaleFit reference = testing::referenceScaleFitFromStarts(
        problem, {testing::truthScalePose(recipe, 2.0), testing::scalePoseOf(f.job)}, 0.5L);
    const long double sigma = testing::referenceSigma(problem, reference, 5);  // the scale's
    EXPECT_NEAR(f.job.Params[kScaleXYZ], static_cast<double>(reference.pose[6]),
                static_cast<double>(0.05L * sigma));
    EXPECT_LE(static_cast<double>(problem.sum(testing::scalePoseOf(f.job))),
              static_cast<double>(reference.sum * (1.0L + 1e-6L)));
    const auto n = static_cast<long double>(f.job.IdenticalCount);
    EXPECT_NEAR(f.results().S0, static_cast<double>(std::sqrt(reference.sum / (n - 6))),
                1e-4 * f.results().S0);
    const ResultDisplay d = testing::shownAfterCalculation(f);
    ASSERT_TRUE(d.paramSigma[kScaleXYZ].has_value());
    EXPECT_NEAR(*d.paramSigma[kScaleXYZ], static_cast<double>(sigma), 0.05 * static_cast<double>(sigma));
}

// Points drawn at half the size of a shallow dish were held at scale 1 with "cannot determine
// "scale xyz" and "tra z" apart ... as where the points lie on one ring", s0 1.4-1.6 mm against a
// noise of 0.02 mm (the independent fit: 2.0016 ± 0.0016, s0 0.018 mm): the fit stayed at the size
// it started from and took the flat valley there for a ring's. The points lie from r = 20 to
// 400 mm, on no ring.
TEST(ParaboloidAnyUnit, AShallowDishAtTwiceThePointsSizeIsFittedAtItsScale) {
    struct Case {
        double tiltDegrees;
        std::int32_t points;
        std::uint64_t seed;
    };
    for (const Case& c : {Case{15.9, 20, 1}, Case{0.5, 20, 2}, Case{30.0, 300, 3}}) {
        SCOPED_TRACE(::testing::Message()
                     << "tilt " << c.tiltDegrees << "°, " << c.points << " points, seed " << c.seed);
        expectFittedAtScaleTwo(shallowDish(c.tiltDegrees, c.points, c.seed));
    }
}

// A flat dish (f 2000 mm) read against a coarse profile (a vertex every 50 mm): the same 40 points
// divided by 3 or by 25.4 ended at other scales (1.0008 against 1.0021 and 1.0004 against 1.0020
// once divided), rot x up to 0.7° apart against a sigma of 0.01°, with s0 up to 2.5 times as
// large, and nothing said. Divided by k they show the fit of the points themselves, the scale k
// times as large.
TEST(ParaboloidAnyUnit, ACoarseDishGivesTheSameFitWhateverTheUnitOfItsPoints) {
    for (std::uint64_t seed : {6u, 9u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        DishRecipe recipe = testing::posedDish(40);
        recipe.focal = 2000.0;
        recipe.profileStep = 50.0;
        recipe.seed = seed;
        const JobState job = testing::makeDishJob(recipe);
        const testing::ShownDishFit base = testing::fitDishInUnit(job, 1.0, DishScales::One);
        ASSERT_EQ(base.status, CalcStatus::Solved);
        for (double k : {3.0, 25.4})
            testing::expectSameFitInUnit(base, testing::fitDishInUnit(job, k, DishScales::One), k);
    }
}

// The fit runs on the points divided by their own size, its scales that many times as large: the
// scale boxes, during the steps as at the end, show the scales of the points as they came, and the
// points and the cofactors are back in their unit. Points a thousandth of the dish's size: the
// scale box shows about 1000, never the scale of the points' own size.
TEST(ParaboloidAnyUnit, TheScaleBoxesAndSigmasShowTheScalesOfThePointsAsTheyCame) {
    DishRecipe recipe = shallowDish(15.9, 40, 4);
    const JobState job = testing::makeDishJob(recipe);
    JobState sized = job;
    testing::sizeDishPointsFor(sized, 1000.0);
    CalculationFixture f(sized);
    testing::estimateDishScales(f, DishScales::One);
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_NEAR(f.job.Params[kScaleXYZ], 1000.0, 5.0);
    EXPECT_EQ(f.panel().row(kScaleXYZ).valueText, formatNumber(f.job.Params[kScaleXYZ], f.job.ScaleFormat));
    // The points themselves are given back to the last digit.
    for (std::int32_t k = 1; k <= sized.McsCount; ++k) {
        EXPECT_EQ(f.job.MCS_X[k], sized.MCS_X[k]);
        EXPECT_EQ(f.job.MCS_Z[static_cast<std::size_t>(k)], sized.MCS_Z[static_cast<std::size_t>(k)]);
    }
    // The sigma of the scale is that of the points as they came: a thousand times that of the same
    // points at the dish's own size (to the few percent a sigma changes along this flat dish's
    // valley floor; a sigma left in the points' own size would be off by that size, a quarter).
    const testing::ShownDishFit base = testing::fitDishInUnit(job, 1.0, DishScales::One);
    const ResultDisplay shown = testing::shownAfterCalculation(f);
    ASSERT_TRUE(shown.paramSigma[kScaleXYZ].has_value() && base.sigmas[kScaleXYZ].has_value());
    EXPECT_NEAR(*shown.paramSigma[kScaleXYZ] / 1000.0, *base.sigmas[kScaleXYZ], 0.05 * *base.sigmas[kScaleXYZ]);
}

}  // namespace
}  // namespace kal
