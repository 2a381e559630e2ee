// The paraboloid flow with a free scale, where the points' size is far from the start's: a scale the
// points determine is fitted at its size, however far from 1; one whose sum still falls as it
// shrinks towards 0 is refused, saying so; one the points cannot tell from tra z (one ring about
// the axis) is named open with what it trades against.
//
// The sizes and sigmas are checked against an independent fit in long double from several starts
// (DishScaleReferenceFit.h).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "calculation/SurfaceDistanceFit.h"
#include "engine/EngineContext.h"
#include "engine/FootPoint.h"
#include "results/ResultDisplay.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishReferenceFit.h"
#include "support/DishScaleReferenceFit.h"
#include "support/DishUnitFits.h"
#include "support/SurfaceProfileJobs.h"
#include "support/ShownResults.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::ScalePose;

// rot z'' held at the truth's turn, as the panel's text gives it.
const std::string kHeldTurnText = testing::kPosedDishTurnText;
double heldTurn() { return testing::posedDishTurn(); }

DishRecipe posedDish() { return testing::posedDish(40); }

void sevenParametersTurnHeld(CalculationFixture& f) {
    f.panel().selectPreset(Preset::SevenParameter);
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, kHeldTurnText);
}

ScalePose programPose(const JobState& job) {
    const auto& p = job.Params;
    return {p[kTraX], p[kTraY], p[kTraZ], p[kRotX], p[kRotY], p[kRotZ], p[kScaleX], p[kScaleY], p[kScaleZ]};
}

ScalePose truthPose(const DishRecipe& r, double scale) {
    return {r.truth.tra[0], r.truth.tra[1], r.truth.tra[2], r.truth.rot[0], r.truth.rot[1],
            heldTurn(),     scale,          scale,          scale};
}

// How the message of the axis scales' slide on a paraboloid about the points' z axis opens.
const std::string kSlideOpening =
    "The used points cannot tell \"scale x\", \"scale y\" and \"scale z\" apart: they fit as well with "
    "scale x by a factor a, scale y by a and scale z by a² for any a";

// The 9-parameter preset with rot z'' held at the truth's turn.
void nineParametersTurnHeld(CalculationFixture& f) {
    f.panel().selectPreset(Preset::NineParameter);
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, kHeldTurnText);
}

std::string collapseMessage(const std::string& held) {
    return "The fit ran towards scale 0: as the scale shrank, the points drew together towards one spot of "
           "the "
           "surface and the sum of their squared distances from it kept falling, so the fit found no size of "
           "the points to end at, and scale 0 is no transformation. Check that the profile and the points "
           "describe the same surface, or hold " +
           held + " (for instance at 1) and calculate again.";
}

// A dish whose points are 1/0.45 or 1/0.30 of its size, or read in mm against a profile in inch,
// was refused as running towards scale 0 ("The points cannot determine the scale"), though the
// sum has its minimum at that scale (0.55 was fitted as 0.550008). So was a dish whose points are a
// third of its size, or in inch against a profile in mm: from scale 1 the sum falls towards 0
// before it rises to the points' own size. Each ends at its size: its scale, s0 and the scale's
// sigma are those of the independent fit.
TEST(ParaboloidDishScale, AScaleFarFromTheStartThatThePointsSettleAtIsFittedThere) {
    struct Case {
        const char* name;
        double scale;
        std::uint64_t seed;
    };
    const Case cases[] = {{"0.45 of the start", 0.45, 9},
                          {"0.30 of the start", 0.30, 9},
                          {"points in mm against a profile in inch", 1.0 / 25.4, 9},
                          {"three times the start", 3.0, 9},
                          {"three times the start, other points", 3.0, 10},
                          {"points in inch against a profile in mm", 25.4, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DishRecipe recipe = posedDish();
        recipe.seed = c.seed;
        JobState job = testing::makeDishJob(recipe);
        testing::sizeDishPointsFor(job, c.scale);
        CalculationFixture f(job);
        sevenParametersTurnHeld(f);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());

        const DishScaleProblem problem{f.job};
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truthPose(recipe, c.scale), programPose(f.job)});
        const long double sigma = testing::referenceSigma(problem, reference, 5);  // the scale's
        const double scale = f.job.Params[kScaleXYZ];
        EXPECT_NEAR(scale, static_cast<double>(reference.pose[6]), static_cast<double>(0.02L * sigma));
        EXPECT_LE(static_cast<double>(problem.sum(programPose(f.job))),
                  static_cast<double>(reference.sum * (1.0L + 1e-6L)));
        const auto n = static_cast<long double>(f.job.IdenticalCount);
        EXPECT_NEAR(f.results().S0, static_cast<double>(std::sqrt(reference.sum / (n - 6))),
                    1e-4 * f.results().S0);

        const ResultDisplay d = testing::shownAfterCalculation(f);
        ASSERT_TRUE(d.paramSigma[kScaleXYZ].has_value());
        EXPECT_NEAR(*d.paramSigma[kScaleXYZ], static_cast<double>(sigma), 0.02 * static_cast<double>(sigma));
    }
}

// Points scattered through a ball of 100 mm lie on no surface: the smaller they get, the nearer
// they come to one spot of the dish, and the sum still falls as the scale runs towards 0, which is
// no transformation. Refused, saying what happened (not that the points cannot determine the
// scale); the job keeps its parameters.
TEST(ParaboloidDishScale, AFitRunningTowardsScaleZeroIsRefusedSayingWhatHappened) {
    struct Case {
        bool threeScales;
        const char* held;
    };
    for (const Case& c : {Case{false, "scale xyz"}, Case{true, "scale x, scale y, scale z"}}) {
        SCOPED_TRACE(c.held);
        CalculationFixture f(testing::ballOfPointsJob());
        f.panel().selectPreset(c.threeScales ? Preset::NineParameter : Preset::SevenParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, "0");
        const auto before = f.job.Params;
        EXPECT_EQ(f.calculate(), CalcStatus::Refused);
        EXPECT_EQ(f.prompter.texts(), std::vector<std::string>{collapseMessage(c.held)});
        EXPECT_EQ(f.job.Params, before);
        EXPECT_TRUE(f.view.windowEnabled);
    }
}

// The collapse of the ball's points ended by the step bound before it settled: 3 steps leave a
// scale just below 0, 5 steps the points on one spot (the fit of the ball gets there in 7). A fit
// that the bound ends is judged like one that converged: refused as a collapse, not kept with
// "did not converge". (A collapse that stops short of both is told only by the sum still falling
// as the scales shrink: the Gauss–Newton step along the scale lands at 0 at once, so no bound
// leaves one, and ScaleShrinkProbeTest checks that test directly.)
TEST(ParaboloidDishScale, ACollapseEndedByTheStepBoundIsRefused) {
    struct Case {
        bool threeScales;
        std::int32_t bound;
        const char* held;
    };
    for (const Case& c : {Case{false, 3, "scale xyz"}, Case{false, 5, "scale xyz"},
                          Case{true, 3, "scale x, scale y, scale z"}}) {
        SCOPED_TRACE(::testing::Message() << c.held << ", bound " << c.bound);
        CalculationFixture f(testing::ballOfPointsJob());
        f.flow->setLoopCap(c.bound);
        f.panel().selectPreset(c.threeScales ? Preset::NineParameter : Preset::SevenParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, "0");
        const auto before = f.job.Params;
        EXPECT_EQ(f.calculate(), CalcStatus::Refused);
        EXPECT_EQ(f.prompter.texts(), std::vector<std::string>{collapseMessage(c.held)});
        EXPECT_EQ(f.job.Params, before);
    }
}

// The posed dish turned so that its axis lies on the MCS z axis, its points scattered 0.7 to 1.5 mm:
// so scattered that the pose no longer makes up the slide of the axis scales (a, a, a²) and it is
// not held at first, yet along it the points still fit the dish as well while their scatter shrinks
// with them, so the fit runs along it towards 0. A uniform shrink raises the sum there: the size is
// fixed, and only the change of the axis scales the points determine least has no minimum in reach
// (without that judgement the fit ended "Solved" at 0.0077, 0.0077, 0.000058, with only the word
// about the coarse profile). The slide is held, from where the fit started, and named with why; the
// scales stay at the points' own size.
TEST(ParaboloidDishScale, AFitRunningTowardsZeroAlongTheSlideOfTheAxisScalesHoldsTheSlide) {
    struct Case {
        double noise;
        std::uint64_t seed;
    };
    for (const Case& c : {Case{0.7, 9}, Case{1.0, 9}, Case{1.5, 10}}) {
        SCOPED_TRACE(::testing::Message() << "noise " << c.noise << ", seed " << c.seed);
        DishRecipe recipe = posedDish();
        recipe.truth.rot[0] = recipe.truth.rot[1] = 0.0;
        recipe.noise = c.noise;
        recipe.seed = c.seed;
        CalculationFixture f(testing::makeDishJob(recipe));
        nineParametersTurnHeld(f);
        EXPECT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_FALSE(f.prompter.texts().empty());
        EXPECT_EQ(f.prompter.texts().front().rfind(kSlideOpening, 0), 0u) << f.prompter.texts().front();
        EXPECT_NE(f.prompter.texts().front().find("kept falling along that change"), std::string::npos);
        EXPECT_TRUE(f.results().ScaleTradeSlides);
        for (int slot : {kScaleX, kScaleY, kScaleZ}) {
            EXPECT_TRUE(f.results().OpenByScaleTrade[static_cast<std::size_t>(slot)]) << parameterCaption(slot);
            EXPECT_NEAR(f.job.Params[static_cast<std::size_t>(slot)], 1.0, 0.05) << parameterCaption(slot);
        }
    }
}

// Points on one ring leave their size open, whatever size the search for the points' size finds
// for them: the points of the ring twice or three times the dish's size (r = 400 or 600 mm at
// scale 1) fit it at scale 1 as well as at the search's 0.4 or 0.27, where their scatter is
// smaller. A ring given the search's size ends there, upside down (rot x −176.6°). The size is
// held where the points' spread matches the surface's, named open without a sigma, the dish the
// right way up: the size the ring of the dish's own size is held at, times the points' scale, as
// the points in another unit give (it stayed at 1, the start, in every unit).
TEST(ParaboloidDishScale, ARingsOpenSizeIsHeldWhereTheSpreadsMatchNotAtTheSearchedSize) {
    for (bool threeScales : {false, true}) {
        double heldAtItsOwnSize = 0.0;
        for (double size : {1.0, 0.5, 1.0 / 3.0}) {
            SCOPED_TRACE(::testing::Message()
                         << (threeScales ? "9" : "7") << " parameters, the points' scale " << size);
            const DishRecipe recipe = testing::posedRingDish(0.01);
            JobState job = testing::makeDishJob(recipe);
            testing::sizeDishPointsFor(job, size);
            CalculationFixture f(job);
            f.panel().selectPreset(threeScales ? Preset::NineParameter : Preset::SevenParameter);
            f.panel().setEstimate(kRotZ, false);
            f.panel().setValueText(kRotZ, kHeldTurnText);
            ASSERT_EQ(f.calculate(), CalcStatus::Solved);
            ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
            EXPECT_EQ(f.prompter.texts()[0].rfind("The used points cannot determine \"scale", 0), 0u)
                << f.prompter.texts()[0];
            const std::vector<int> scales =
                threeScales ? std::vector<int>{kScaleX, kScaleY, kScaleZ} : std::vector<int>{kScaleXYZ};
            const ResultDisplay d = testing::shownAfterCalculation(f);
            if (size == 1.0) heldAtItsOwnSize = f.job.Params[static_cast<std::size_t>(scales.front())];
            for (int slot : scales) {
                const auto at = static_cast<std::size_t>(slot);
                EXPECT_NEAR(f.job.Params[at], size * heldAtItsOwnSize, 1e-9 * heldAtItsOwnSize) << slot;
                // Far from the search's 0.8 of the points' scale.
                EXPECT_GT(f.job.Params[at] / size, 1.2) << slot;
                EXPECT_TRUE(f.results().OpenByScaleTrade[at]) << slot;
                EXPECT_EQ(d.params[at].sigma, std::string()) << slot;
            }
            EXPECT_GT(
                std::cos(f.job.RotX() - recipe.truth.rot[0]) * std::cos(f.job.RotY() - recipe.truth.rot[1]),
                std::cos(0.1));
        }
    }
}

// Points on one ring about the dish's axis (r = 200 mm) fit it at any size, tra z following the
// ring up and down: the scale trades against tra z. It was refused as running towards 0, told that
// the 0.5 mm profile is too coarse, or ended "ready" upside down (rot y' 176.6°, tra z 99). The
// scale is named open with what it trades against and held where the points' spread matches the
// surface's; the pose is the best fit at that size, the right way up, and the traded values show
// no sigma.
TEST(ParaboloidDishScale, PointsOnOneRingNameTheScaleOpenWithWhatItTradesAgainst) {
    struct Case {
        bool threeScales;
        double noise;
    };
    for (const Case& c : {Case{false, 0.01}, Case{false, 0.05}, Case{true, 0.01}}) {
        SCOPED_TRACE(::testing::Message() << (c.threeScales ? "9" : "7") << " parameters, noise " << c.noise);
        const DishRecipe recipe = testing::posedRingDish(c.noise);
        CalculationFixture f(testing::makeDishJob(recipe));
        f.panel().selectPreset(c.threeScales ? Preset::NineParameter : Preset::SevenParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, kHeldTurnText);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        const std::string text = f.prompter.texts()[0];
        EXPECT_EQ(text.rfind("The used points cannot determine \"scale", 0), 0u) << text;
        EXPECT_NE(text.find("\"tra z\""), std::string::npos) << text;
        EXPECT_EQ(text.find("coarse"), std::string::npos) << text;
        const auto& open = f.results().OpenByScaleTrade;
        EXPECT_TRUE(open[kTraZ]);
        EXPECT_NE(text.find("held at the size where the points spread as widely as the profile's surface"),
                  std::string::npos)
            << text;
        const double held = f.job.ScaleX();
        for (int slot :
             c.threeScales ? std::vector<int>{kScaleX, kScaleY, kScaleZ} : std::vector<int>{kScaleXYZ}) {
            EXPECT_TRUE(open[static_cast<std::size_t>(slot)]) << slot;
            EXPECT_EQ(f.job.Params[static_cast<std::size_t>(slot)], held) << slot;
        }
        // The right way up: the dish's axis within a few degrees of the truth's (a ring holds its
        // tilt about where its normals meet only weakly), never turned over.
        EXPECT_GT(std::cos(f.job.RotX() - recipe.truth.rot[0]) * std::cos(f.job.RotY() - recipe.truth.rot[1]),
                  std::cos(0.1));
        // The best pose at the size held, against the independent fit.
        DishScaleProblem problem{f.job};
        problem.threeScales = c.threeScales;
        problem.scaleFree = false;
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truthPose(recipe, held), programPose(f.job)});
        EXPECT_LE(static_cast<double>(problem.sum(programPose(f.job))),
                  static_cast<double>(reference.sum * (1.0L + 1e-3L)));
        const ResultDisplay d = testing::shownAfterCalculation(f);
        for (int slot = 1; slot <= kParamCount; ++slot) {
            if (!open[static_cast<std::size_t>(slot)]) continue;
            EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigma, std::string()) << slot;
            EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigmaTip,
                      std::string(kOpenByScaleTradeTooltip))
                << slot;
        }
    }
}

// A ring whose dish is tilted 88° against the MCS z axis, its size held where the spreads match:
// the calculation's start, carried to that size with its translations, put the ring on its other
// side (rot x 1.61 rad against the truth's −1.51), 60 % above the best fit there; placed for the
// size, it kept its own tilt on that side 0.2 % above the best one, as if it were the other side.
// It keeps the start's side and ends at the best pose at the size held.
TEST(ParaboloidDishScale, ARingNearTheGimbalKeepsItsSideAtTheSizeItIsHeldAt) {
    DishRecipe recipe = testing::posedRingDish(0.01);
    recipe.seed = 11;
    testing::tiltDish(recipe, 88.0 * M_PI / 180.0, 0.6);
    recipe.truth.rot[2] = testing::posedDishTurn();
    for (bool threeScales : {false, true}) {
        SCOPED_TRACE(threeScales ? "9 parameters" : "7 parameters");
        CalculationFixture f(testing::makeSurfaceJob(recipe, testing::paraboloidShape(recipe.focal)));
        f.panel().selectPreset(threeScales ? Preset::NineParameter : Preset::SevenParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, kHeldTurnText);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.results().OpenByScaleTrade[kTraZ]);
        EXPECT_GT(std::cos(f.job.RotX() - recipe.truth.rot[0]) * std::cos(f.job.RotY() - recipe.truth.rot[1]),
                  std::cos(0.1));
        DishScaleProblem problem{f.job};
        problem.threeScales = threeScales;
        problem.scaleFree = false;
        problem.normalRows = true;
        problem.stallShare = 1e-9L;
        const double held = f.job.ScaleX();
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truthPose(recipe, held), programPose(f.job)});
        EXPECT_LE(static_cast<double>(problem.sum(programPose(f.job))),
                  static_cast<double>(reference.sum * (1.0L + 1e-6L)));
    }
}

// A size the user gives the ring as a seed is one the calculation keeps where the points leave the
// size open: the ring of the dish twice its points' size, seeded at 1.25, stays there and says it
// keeps its start value.
TEST(ParaboloidDishScale, ARingSeededWithItsSizeKeepsTheSeed) {
    JobState job = testing::makeDishJob(testing::posedRingDish(0.01));
    testing::sizeDishPointsFor(job, 0.5);
    job.TrafoFormGeladen = true;  // the calculation window reads the seeds
    CalculationFixture f(job);
    f.panel().selectPreset(Preset::SevenParameter);
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, kHeldTurnText);
    ASSERT_TRUE(f.panel().setSeedCheck(kScaleXYZ, true));
    ASSERT_TRUE(f.panel().setSeedText(kScaleXYZ, "1.25"));
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_NE(f.prompter.texts()[0].find("The scale keeps its start value"), std::string::npos)
        << f.prompter.texts()[0];
    EXPECT_TRUE(f.results().OpenByScaleTrade[kScaleXYZ]);
    EXPECT_NEAR(f.job.Params[kScaleXYZ], 1.25, 1e-12);
}

// A flat dish (f 2000 mm) read against a coarse profile (a vertex every 50 mm) with scale x, y and
// z free: the dish stays itself under x and y scaled by a and z by a², so the points cannot tell
// the scales apart along that change. The fit keeps the points at their own size, names the slide
// (it ended "ready" somewhere along it, with only the word about the coarse profile), shows the
// scales nearest to one common scale and the best pose the independent fit finds at them; never
// refused as running towards 0.
TEST(ParaboloidDishScale, ACoarseFlatDishWithThreeAxisScalesIsSolvedWithItsScalesNearOne) {
    for (std::uint64_t seed : {2u}) {
        SCOPED_TRACE(seed);
        const DishRecipe recipe = testing::smallPoseDish(2000.0, 50.0, 40, 0.02, seed);
        CalculationFixture f(testing::makeDishJob(recipe));
        f.panel().selectPreset(Preset::NineParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, "0");
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        // The coarse profile's dimples turn the slide a little: a^2.1 for z.
        const std::string beforeZ = kSlideOpening.substr(0, kSlideOpening.find("a² for any a"));
        EXPECT_EQ(f.prompter.texts()[0].rfind(beforeZ, 0), 0u) << f.prompter.texts()[0];
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            EXPECT_NEAR(f.job.Params[static_cast<std::size_t>(slot)], 1.0, 0.01) << slot;
        DishScaleProblem problem{f.job};
        problem.threeScales = true;
        problem.scaleFree = false;
        const ScalePose truth{recipe.truth.tra[0],   recipe.truth.tra[1],   recipe.truth.tra[2],
                              recipe.truth.rot[0],   recipe.truth.rot[1],   0.0,
                              f.job.Params[kScaleX], f.job.Params[kScaleY], f.job.Params[kScaleZ]};
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truth, programPose(f.job)});
        const long double sum = problem.sum(programPose(f.job));
        EXPECT_LE(static_cast<double>(sum), static_cast<double>(reference.sum * (1.0L + 3e-3L)))
            << static_cast<double>(sum / reference.sum);
    }
}

// The 9-parameter preset on the posed dish, whose axis lies 3° off the MCS z axis: scale x and y
// changed by a and scale z by a² fit its points as well. It ended "Solved" collapsed (0.0029,
// 0.0027, 0.000023 with s0 4e-5 against noise 0.01, with only the word about the coarse profile),
// anywhere along that change (0.775, 0.775, 0.750 for a true 0.8) with nothing said, or refused as
// running towards 0. It names the slide and the values that follow it, shows the scales nearest
// to one common scale (the points' own size here) without sigmas, the best pose of the independent
// fit at those scales, and s0 of the rank less the slide.
TEST(ParaboloidDishScale, NineParametersNameTheSlideOfTheAxisScalesAndNeverCollapse) {
    struct Case {
        double scale;
        std::uint64_t seed;
    };
    const Case cases[] = {{1.6, 9}, {1.6, 10}, {3.0, 9}, {3.0, 10}, {0.3, 10}, {1.0 / 25.4, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "s " << c.scale << ", seed " << c.seed);
        DishRecipe recipe = posedDish();
        recipe.seed = c.seed;
        JobState job = testing::makeDishJob(recipe);
        testing::sizeDishPointsFor(job, c.scale);
        CalculationFixture f(job);
        nineParametersTurnHeld(f);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        const std::string text = f.prompter.texts()[0];
        EXPECT_EQ(text.rfind(kSlideOpening + ", \"tra x\", \"tra y\", \"tra z\" and \"rot x\" following", 0),
                  0u)
            << text;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            EXPECT_NEAR(f.job.Params[static_cast<std::size_t>(slot)] / c.scale, 1.0, 1e-3) << slot;
        const auto& open = f.results().OpenByScaleTrade;
        EXPECT_TRUE(f.results().ScaleTradeSlides);
        for (int slot : {kScaleX, kScaleY, kScaleZ, kTraX, kTraY, kTraZ, kRotX})
            EXPECT_TRUE(open[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_FALSE(open[kRotY]);
        const ResultDisplay d = testing::shownAfterCalculation(f);
        for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
            EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigma, std::string()) << slot;
            EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigmaTip,
                      std::string(kOpenByScaleSlideTooltip));
        }
        EXPECT_TRUE(d.paramSigma[kRotY].has_value());

        // The best pose at the scales shown, found apart from the program.
        DishScaleProblem problem{f.job};
        problem.threeScales = true;
        problem.scaleFree = false;
        ScalePose truth = truthPose(recipe, 1.0);
        for (std::size_t i = 6; i < 9; ++i) truth[i] = programPose(f.job)[i];
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truth, programPose(f.job)});
        const long double sum = problem.sum(programPose(f.job));
        EXPECT_LE(static_cast<double>(sum), static_cast<double>(reference.sum * (1.0L + 1e-6L)));
        // s0 of 40 distances less the 7 directions the points determine (5 of the pose, 3 scales,
        // less the slide).
        EXPECT_NEAR(f.results().S0, static_cast<double>(std::sqrt(sum / 33.0L)), 1e-4 * f.results().S0);
    }
}

// Where the dish is tilted 20° against the MCS z axis, or its profile is no paraboloid (a quartic
// term of 26 mm at r = 400 mm), the points do tell the axis scales apart: they are solved, with
// the sigmas of the independent fit, and nothing is said.
TEST(ParaboloidDishScale, ATiltedDishOrOneNoParaboloidDeterminesItsAxisScales) {
    struct Case {
        const char* name;
        double tilt, quartic, scale;
    };
    const Case cases[] = {{"tilted 20 degrees", 7.0, 0.0, 1.0},
                          {"tilted 20 degrees, three times the start", 7.0, 0.0, 3.0},
                          {"no paraboloid", 1.0, 1e-9, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DishRecipe recipe = posedDish();
        recipe.truth.rot[0] *= c.tilt;
        recipe.truth.rot[1] *= c.tilt;
        recipe.quartic = c.quartic;
        JobState job = testing::makeDishJob(recipe);
        testing::sizeDishPointsFor(job, c.scale);
        CalculationFixture f(job);
        nineParametersTurnHeld(f);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_EQ(f.results().OpenByScaleTrade, (std::array<bool, kParamCount + 1>{}));

        DishScaleProblem problem{f.job};
        problem.threeScales = true;
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truthPose(recipe, c.scale), programPose(f.job)});
        EXPECT_LE(static_cast<double>(problem.sum(programPose(f.job))),
                  static_cast<double>(reference.sum * (1.0L + 1e-6L)));
        const ResultDisplay d = testing::shownAfterCalculation(f);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto slot = static_cast<std::size_t>(kScaleX) + i;
            const long double sigma = testing::referenceSigma(problem, reference, 5 + i);
            EXPECT_NEAR(f.job.Params[slot], static_cast<double>(reference.pose[6 + i]),
                        static_cast<double>(0.05L * sigma))
                << slot;
            ASSERT_TRUE(d.paramSigma[slot].has_value()) << slot;
            EXPECT_NEAR(*d.paramSigma[slot], static_cast<double>(sigma), 0.03 * static_cast<double>(sigma))
                << slot;
        }
    }
}

// Points on one ring fit the dish at any size with tra z following; the values they tilt with
// (tra x, tra y, rot x, rot y') trade among themselves however the noise fell, not against the
// scale. Whatever the points, the trade names the scales and tra z, and nothing else.
TEST(ParaboloidDishScale, ARingsTradeNamesTheScalesAndTraZWhateverThePoints) {
    for (bool threeScales : {false, true})
        for (std::uint64_t seed : {9u, 10u, 11u, 12u}) {
            SCOPED_TRACE(::testing::Message() << (threeScales ? "9" : "7") << " parameters, seed " << seed);
            DishRecipe recipe = testing::posedRingDish(0.01);
            recipe.seed = seed;
            CalculationFixture f(testing::makeDishJob(recipe));
            f.panel().selectPreset(threeScales ? Preset::NineParameter : Preset::SevenParameter);
            f.panel().setEstimate(kRotZ, false);
            f.panel().setValueText(kRotZ, kHeldTurnText);
            ASSERT_EQ(f.calculate(), CalcStatus::Solved);
            std::array<bool, kParamCount + 1> expected{};
            for (int slot :
                 threeScales ? std::vector<int>{kScaleX, kScaleY, kScaleZ} : std::vector<int>{kScaleXYZ})
                expected[static_cast<std::size_t>(slot)] = true;
            expected[kTraZ] = true;
            EXPECT_EQ(f.results().OpenByScaleTrade, expected);
            ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
            const std::string names = threeScales ? "\"scale x\", \"scale y\", \"scale z\" and \"tra z\""
                                                  : "\"scale xyz\" and \"tra z\"";
            EXPECT_EQ(
                f.prompter.texts()[0].rfind("The used points cannot determine " + names + " apart: ", 0), 0u)
                << f.prompter.texts()[0];
        }
}

// On one ring the scales keep their start, and the pose is fitted at that size: the cofactors are
// those of that fit's distance rows, placed in the rows and columns the display reads for every
// estimated value, the scales' rows and columns 0. Checked against the cofactors of a fit of the
// same points with the scales held. (With the shape angles estimated as well, the 12-parameter
// preset, the ring's size is one of the changes of its shape it leaves open, held along that change
// with every column kept: ParaboloidShapeAnglesTest.)
TEST(ParaboloidDishScale, OnARingTheCofactorsAreThoseOfTheFitAtTheHeldScales) {
    struct Case {
        Preset preset;
        std::vector<int> estimated;  // in the cofactors' order
    };
    const Case cases[] = {
        {Preset::SevenParameter, {kTraX, kTraY, kTraZ, kRotX, kRotY, kScaleXYZ}},
        {Preset::NineParameter, {kTraX, kTraY, kTraZ, kRotX, kRotY, kScaleX, kScaleY, kScaleZ}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estimated.size());
        DishRecipe recipe = testing::posedRingDish(0.01);
        recipe.seed = 10;
        CalculationFixture f(testing::makeDishJob(recipe));
        f.panel().selectPreset(c.preset);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, kHeldTurnText);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        for (int slot : c.estimated) {
            if (slot < kScaleX) continue;
            EXPECT_TRUE(f.results().OpenByScaleTrade[static_cast<std::size_t>(slot)]) << slot;
        }
        const Matrix& Q = f.results().CofactorMatrix;
        ASSERT_EQ(Q.rows(), static_cast<std::int32_t>(c.estimated.size()));
        // The fit with the scales held: its cofactors in the order of the values it fits.
        JobState job = f.job;
        EngineContext engine;
        SurfaceDistanceFit held(job, engine, f.results().Weights, 1e-9);
        held.holdScales();
        Matrix H;
        const DistanceFitStatistics fitted = held.distanceCofactors(H);
        ASSERT_EQ(fitted.slots, (std::vector<int>{0, kTraX, kTraY, kTraZ, kRotX, kRotY}));
        auto heldRow = [&](int slot) {
            for (std::size_t i = 1; i < fitted.slots.size(); ++i)
                if (fitted.slots[i] == slot) return static_cast<std::int32_t>(i);
            return 0;
        };
        for (std::size_t i = 0; i < c.estimated.size(); ++i)
            for (std::size_t j = 0; j < c.estimated.size(); ++j) {
                const std::int32_t a = heldRow(c.estimated[i]), b = heldRow(c.estimated[j]);
                const double expected = a > 0 && b > 0 ? H(a, b) : 0.0;
                EXPECT_NEAR(Q(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j + 1)), expected,
                            1e-9 * std::fabs(expected))
                    << c.estimated[i] << " " << c.estimated[j];
            }
        // And the display shows their sigmas for every fitted value the trade leaves.
        const ResultDisplay d = testing::shownAfterCalculation(f);
        for (int slot : {kTraX, kTraY, kRotX, kRotY}) {
            ASSERT_FALSE(f.results().OpenByScaleTrade[static_cast<std::size_t>(slot)]) << slot;
            ASSERT_TRUE(d.paramSigma[static_cast<std::size_t>(slot)].has_value()) << slot;
            EXPECT_NEAR(*d.paramSigma[static_cast<std::size_t>(slot)],
                        f.results().S0 * std::sqrt(H(heldRow(slot), heldRow(slot))),
                        1e-9 * *d.paramSigma[static_cast<std::size_t>(slot)])
                << slot;
        }
    }
}

}  // namespace
}  // namespace kal
