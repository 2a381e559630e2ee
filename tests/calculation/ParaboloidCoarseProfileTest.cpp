// The paraboloid flow on profiles coarse for their points: it ends at the best fit of the
// distances of all points, not of the sample its starts and its walk along the valley's floor ran
// on, and it says when the profile's dimples make the sigmas misdescribe the result.
//
// The best fit is found here without the code under test: a Levenberg–Marquardt fit of the residual
// vectors to foot points found by trying every profile segment (DishReferenceFit.h), from the
// truth, the flow's result, the identity and four shifted and tilted starts.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "calculation/ProfileCoarseness.h"
#include "engine/EngineContext.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishReferenceFit.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishPose;
using testing::DishRecipe;
using testing::DishSurface;

const std::string kTooCoarse = "The shape profile is too coarse for these points";

// Points on the dish z = r²/(4f) between the radii 20 and 400 mm, read against a profile of the
// given step, under a pose of up to ±20 mm and ±0.05 rad (rot z'' 0).
DishRecipe dish(double focal, double step, std::int32_t points, double noise, std::uint64_t seed) {
    return testing::smallPoseDish(focal, step, points, noise, seed);
}

// The flow with rot z'' held at 0.
void fit(CalculationFixture& f) {
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, "0");
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
}

DishPose resultPose(const JobState& job) {
    const auto& p = job.Params;
    return {p[kTraX], p[kTraY], p[kTraZ], p[kRotX], p[kRotY], p[kRotZ]};
}

// Flat dishes on 20 and 50 mm profiles whose lowest dimple of all points is not the lowest of the
// sample: they ended "...ready" 0.02 to 40 % above the best sum, the last one's fit 60 mm along the
// floor of its valley from the best.
TEST(ParaboloidCoarseProfile, FlatDishesEndAtTheBestSumOfAllPoints) {
    struct Case {
        double focal, step;
        std::int32_t points;
        double noise;
        std::uint64_t seed;
    };
    const Case cases[] = {
        {500.0, 20.0, 200, 0.005, 1},  {1000.0, 50.0, 200, 0.005, 1}, {2000.0, 20.0, 200, 0.005, 1},
        {2000.0, 50.0, 200, 0.005, 1}, {1000.0, 20.0, 200, 0.02, 1},  {2000.0, 50.0, 40, 0.02, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "f " << c.focal << ", step " << c.step << ", " << c.points
                                          << " points, noise " << c.noise << ", seed " << c.seed);
        const DishRecipe r = dish(c.focal, c.step, c.points, c.noise, c.seed);
        CalculationFixture f(testing::makeDishJob(r));
        fit(f);
        const DishSurface s{f.job, false};
        const DishPose result = resultPose(f.job);
        const DishPose truth{r.truth.tra[0], r.truth.tra[1], r.truth.tra[2],
                             r.truth.rot[0], r.truth.rot[1], 0.0};
        const double best = s.sum(testing::dishBestFitFromStarts(s, {truth, result}));
        EXPECT_LE(s.sum(result), best * (1.0 + 1e-6)) << s.sum(result) / best - 1.0;
    }
}

// Dishes whose profile polyline stiffens their fit by more than 1.05 and less than 1.4 (its
// dimples make minima of their own along the valley's floor, but do not yet break it up), where
// the walk along the floor runs on the sample alone: f 1000 mm on a 2 mm profile, f 500 mm on a
// 10 mm one, f 2000 mm on a 0.5 mm one, 200 points each. The fit ends at the best sum of all points
// that the independent fit finds (without that walk these ended 1e-4 to 4e-4 above it).
TEST(ParaboloidCoarseProfile, ADishWhoseDimplesStiffenItsFitSomewhatEndsAtTheBestSum) {
    struct Case {
        double focal, step;
    };
    for (const Case& c : {Case{1000.0, 2.0}, Case{500.0, 10.0}, Case{2000.0, 0.5}}) {
        SCOPED_TRACE(::testing::Message() << "f " << c.focal << ", step " << c.step);
        const DishRecipe r = dish(c.focal, c.step, 200, 0.005, 1);
        CalculationFixture f(testing::makeDishJob(r));
        fit(f);
        const DishPose result = resultPose(f.job);
        // The fixture lies in that band: the stiffening at the fit.
        {
            EngineContext engine;
            const double stiffening = dimpleStiffening(f.job, engine, f.results().Weights, 1e-9);
            EXPECT_GT(stiffening, 1.05);
            EXPECT_LT(stiffening, 1.4);
        }
        const DishSurface s{f.job, false};
        const DishPose truth{r.truth.tra[0], r.truth.tra[1], r.truth.tra[2],
                             r.truth.rot[0], r.truth.rot[1], 0.0};
        const double best = s.sum(testing::dishBestFitFromStarts(s, {truth, result}));
        EXPECT_LE(s.sum(result), best * (1.0 + 1e-6)) << s.sum(result) / best - 1.0;
    }
}

// The step the message suggests, in millimetres ("... a step of 0.2 millimeter or finer ...").
double suggestedStep(const std::string& text) {
    const std::string before = "A profile with a step of ";
    const std::size_t at = text.find(before);
    if (at == std::string::npos) return NAN;
    return std::stod(text.substr(at + before.size()));
}

// Where the profile's dimples make the sigmas misdescribe the result, the fit ends with a message
// that names the profile's step, one that would suit and the Monte Carlo series: on a flat dish
// (f 2000 mm) whose fit slides from dimple to dimple further than its sigmas say (they were 7 to 29
// times smaller than a series' scatter), and on a steep one (f 50 mm) whose s0 measures the chords'
// sag (its sigmas were 5 times too large). The dish read against the step the message suggests
// gets no such message, and neither do the fine profiles, whose sigmas hold.
TEST(ParaboloidCoarseProfile, AProfileTooCoarseForItsPointsIsSaidSoAndAFineOneIsNot) {
    struct Case {
        double focal, step, noise;
        bool tooCoarse;
    };
    const Case cases[] = {
        {2000.0, 20.0, 0.02, true}, {2000.0, 50.0, 0.005, true}, {50.0, 20.0, 0.02, true},
        {2000.0, 0.5, 0.02, false}, {50.0, 0.5, 0.005, false},   {200.0, 5.0, 0.005, false},
        {50.0, 5.0, 0.02, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "f " << c.focal << ", step " << c.step << ", noise " << c.noise);
        CalculationFixture f(testing::makeDishJob(dish(c.focal, c.step, 40, c.noise, 7)));
        fit(f);
        const std::vector<std::string>& texts = f.prompter.texts();
        if (!c.tooCoarse) {
            EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
        const std::string& text = texts[0];
        char opening[120];
        std::snprintf(opening, sizeof opening, "%s: its step of %g millimeter makes dimples",
                      kTooCoarse.c_str(), c.step);
        EXPECT_EQ(text.rfind(opening, 0), 0u) << text;
        EXPECT_NE(
            text.find("so the sigmas shown do not describe how the result scatters. A Monte Carlo series "
                      "shows its scatter."),
            std::string::npos)
            << text;
        const double suits = suggestedStep(text);
        ASSERT_LT(suits, c.step) << text;
        EXPECT_NE(text.find(" millimeter or finer suits these points."), std::string::npos) << text;
        // Read against the step suggested, the same points get no such word.
        DishRecipe finer = dish(c.focal, suits, 40, c.noise, 7);
        CalculationFixture g(testing::makeDishJob(finer));
        fit(g);
        EXPECT_TRUE(g.prompter.texts().empty())
            << suits << ": " << ::testing::PrintToString(g.prompter.texts());
    }
}

// Points that lie on the chords of a coarse profile of a steep dish (f 50 mm, a vertex every 20 mm)
// fit its polyline far more closely than the smooth surface through its vertices: there s0 falls
// below the points' scatter by the chords' sag, the other way round from points on the surface,
// and the sigmas misdescribe the result as much. Said, as for points on the surface.
TEST(ParaboloidCoarseProfile, PointsOnTheChordsOfACoarseProfileAreToldItIsTooCoarse) {
    for (bool onChords : {true, false}) {
        SCOPED_TRACE(onChords ? "on the chords" : "on the surface");
        DishRecipe r = dish(50.0, 20.0, 40, 0.005, 7);
        r.onChords = onChords;
        CalculationFixture f(testing::makeDishJob(r));
        fit(f);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_EQ(f.prompter.texts()[0].rfind(kTooCoarse + ": its step of 20 millimeter makes dimples", 0),
                  0u)
            << f.prompter.texts()[0];
    }
}

// The walk along the valley's floor with all points fits each place it tries with every point, for
// seconds on a job of some thousand points: the stop window ends it at the next place, and the fit
// ends "stopped" at the lowest place found. It went on walking to its end (as long again as the
// fit up to the stop, or longer) before it looked.
TEST(ParaboloidCoarseProfile, TheStopWindowEndsTheWalkAlongTheValleyAtTheNextPlace) {
    CalculationFixture f(testing::makeDishJob(dish(2000.0, 50.0, 1000, 0.02, 1)));
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, "0");
    // Events come at every look, whatever the machine's speed. A step of the fit moves the
    // parameters once; the walk, between two steps, moves them at place after place: the stop
    // window is pressed at the second move without a step between.
    f.flow->setEventInterval(std::chrono::milliseconds(0));
    std::int32_t lastStep = 0;
    std::array<double, kParamCount + 1> lastParams{};
    int moved = 0, stoppedAt = 0, movesAfterStop = 0;
    f.events.onEvents([&](int calls) {
        const std::int32_t step = f.results().ParaIteration;
        const bool movedWithoutStep = step > 3 && step == lastStep && f.job.Params != lastParams;
        moved = step == lastStep ? moved + (movedWithoutStep ? 1 : 0) : 0;
        lastStep = step;
        lastParams = f.job.Params;
        if (stoppedAt > 0) {
            movesAfterStop += movedWithoutStep ? 1 : 0;
            return;
        }
        if (moved >= 2) {
            stoppedAt = calls;
            f.flow->stopParaboloidLoop();
        }
    });
    EXPECT_EQ(f.calculate(), CalcStatus::Stopped);
    ASSERT_GT(stoppedAt, 0);
    // At most the rest of the place it was trying (its fit of up to 30 steps); a walk that went on
    // to its end moved the parameters hundreds of times more.
    EXPECT_LE(movesAfterStop, 30) << "the walk went on after the stop";
    ASSERT_FALSE(f.prompter.texts().empty());
    EXPECT_EQ(f.prompter.texts()[0].rfind("The paraboloid iteration was stopped after ", 0), 0u)
        << f.prompter.texts()[0];
    EXPECT_FALSE(f.job.ParaStopFlag);
    EXPECT_TRUE(f.view.windowEnabled);
}

}  // namespace
}  // namespace kal
