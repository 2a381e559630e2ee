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
#include "engine/FootPoint.h"
#include "results/ResultDisplay.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishReferenceFit.h"
#include "support/DishScaleReferenceFit.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::ScalePose;

// rot z'' held at the truth's 0.4 rad, as the panel's text gives it.
const std::string kHeldTurnText = "22.918";
double heldTurn() { return std::stod(kHeldTurnText) * M_PI / 180.0; }

DishRecipe posedDish() { return testing::posedDish(40); }

// The job's MCS points divided by `scale` (so that scale fits them onto the dish), each OCS point
// the foot point of its raw MCS point, as after loading.
void sizePointsFor(JobState& job, double scale) {
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        const double m[3] = {job.MCS_X[k] / scale, job.MCS_Y[k] / scale, job.MCS_Z[kz] / scale};
        testing::placeDishPoint(job, k, m);
    }
}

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

ResultDisplay displayOf(CalculationFixture& f) {
    PrevStats prev;
    DisplayInput in;
    in.results = &f.results();
    in.ticks = ticksOf(f.panel());
    in.afterCalculation = true;
    return showResults(f.job, in, prev);
}

// A dish whose points are 1/0.45 or 1/0.30 of its size, or read in mm against a profile in inch,
// was refused as running towards scale 0 ("The points cannot determine the scale"), though the
// sum has its minimum at that scale (0.55 was fitted as 0.550008). It ends there: its scale, s0 and
// the scale's sigma are those of the independent fit.
TEST(ParaboloidDishScale, AScaleFarFromTheStartThatThePointsSettleAtIsFittedThere) {
    struct Case {
        const char* name;
        double scale;
    };
    const Case cases[] = {{"0.45 of the start", 0.45},
                          {"0.30 of the start", 0.30},
                          {"points in mm against a profile in inch", 1.0 / 25.4}};
    const DishRecipe recipe = posedDish();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobState job = testing::makeDishJob(recipe);
        sizePointsFor(job, c.scale);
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

        const ResultDisplay d = displayOf(f);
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
        JobState job = testing::makeDishJob(posedDish());
        std::mt19937_64 rng(3);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            double m[3];
            do {
                for (double& e : m) e = 100.0 * unit(rng);
            } while (std::hypot(m[0], m[1], m[2]) > 100.0);
            job.MCS_X.set(k, m[0]);
            job.MCS_Y.set(k, m[1]);
            job.MCS_Z[static_cast<std::size_t>(k)] = m[2] + 50.0;
        }
        sizePointsFor(job, 1.0);
        CalculationFixture f(job);
        f.panel().selectPreset(c.threeScales ? Preset::NineParameter : Preset::SevenParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, "0");
        const auto before = f.job.Params;
        EXPECT_EQ(f.calculate(), CalcStatus::Refused);
        EXPECT_EQ(
            f.prompter.texts(),
            std::vector<std::string>{
                "The fit ran towards scale 0: as the scale shrank, the points drew together towards one "
                "spot of the surface and the sum of their squared distances from it kept falling, so "
                "the fit found no size of the points to end at, and scale 0 is no transformation. "
                "Check that the profile and the points describe the same surface, or hold " +
                std::string(c.held) + " (for instance at 1) and calculate again."});
        EXPECT_EQ(f.job.Params, before);
        EXPECT_TRUE(f.view.windowEnabled);
    }
}

// Points on one ring about the dish's axis (r = 200 mm) fit it at any size, tra z following the
// ring up and down: the scale trades against tra z. It was refused as running towards 0, told that
// the 0.5 mm profile is too coarse, or ended "ready" upside down (rot y' 176.6°, tra z 99). The
// scale is named open with what it trades against and keeps its start value; the pose is the best
// fit at that size, the right way up, and the traded values show no sigma.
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
        for (int slot :
             c.threeScales ? std::vector<int>{kScaleX, kScaleY, kScaleZ} : std::vector<int>{kScaleXYZ}) {
            EXPECT_TRUE(open[static_cast<std::size_t>(slot)]) << slot;
            EXPECT_EQ(f.job.Params[static_cast<std::size_t>(slot)], 1.0) << slot;
        }
        // The right way up: the dish's axis within a few degrees of the truth's (a ring holds its
        // tilt about where its normals meet only weakly), never turned over.
        EXPECT_GT(std::cos(f.job.RotX() - recipe.truth.rot[0]) * std::cos(f.job.RotY() - recipe.truth.rot[1]),
                  std::cos(0.1));
        // The best pose at scale 1, against the independent fit.
        DishScaleProblem problem{f.job};
        problem.threeScales = c.threeScales;
        problem.scaleFree = false;
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truthPose(recipe, 1.0), programPose(f.job)});
        EXPECT_LE(static_cast<double>(problem.sum(programPose(f.job))),
                  static_cast<double>(reference.sum * (1.0L + 1e-3L)));
        const ResultDisplay d = displayOf(f);
        for (int slot = 1; slot <= kParamCount; ++slot) {
            if (!open[static_cast<std::size_t>(slot)]) continue;
            EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigma, std::string()) << slot;
            EXPECT_EQ(d.params[static_cast<std::size_t>(slot)].sigmaTip,
                      std::string(kOpenByScaleTradeTooltip))
                << slot;
        }
    }
}

// A flat dish (f 2000 mm) read against a coarse profile (a vertex every 50 mm) with scale x, y and
// z free: the dish stays itself under x and y scaled by a and z by a², so the scales lie in a
// shallow valley, and the polyline's dimples break its floor up. The fit keeps the points at their
// own size and ends at the best sum of that valley the independent fit finds, at most with the word
// about the coarse profile; never refused as running towards 0.
TEST(ParaboloidDishScale, ACoarseFlatDishWithThreeAxisScalesIsSolvedWithItsScalesNearOne) {
    for (std::uint64_t seed : {2u}) {
        SCOPED_TRACE(seed);
        const DishRecipe recipe = testing::smallPoseDish(2000.0, 50.0, 40, 0.02, seed);
        CalculationFixture f(testing::makeDishJob(recipe));
        f.panel().selectPreset(Preset::NineParameter);
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, "0");
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        for (const std::string& text : f.prompter.texts())
            EXPECT_EQ(text.rfind("The shape profile is too coarse for these points", 0), 0u) << text;
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            EXPECT_NEAR(f.job.Params[static_cast<std::size_t>(slot)], 1.0, 0.05) << slot;
        DishScaleProblem problem{f.job};
        problem.threeScales = true;
        const ScalePose truth{recipe.truth.tra[0],
                              recipe.truth.tra[1],
                              recipe.truth.tra[2],
                              recipe.truth.rot[0],
                              recipe.truth.rot[1],
                              0.0,
                              1.0,
                              1.0,
                              1.0};
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truth, programPose(f.job)});
        const long double sum = problem.sum(programPose(f.job));
        EXPECT_LE(static_cast<double>(sum), static_cast<double>(reference.sum * (1.0L + 3e-3L)))
            << static_cast<double>(sum / reference.sum);
    }
}

}  // namespace
}  // namespace kal
