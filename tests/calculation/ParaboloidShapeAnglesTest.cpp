// The paraboloid flow with the shape angles (xy, Azimuth z, z to xy) estimated: turned towards 90°
// they flatten the points onto a plane or a line, which lies on the surface more easily than the
// points themselves (a line on the cone past the profile's last vertex fits it exactly). The fit
// ends in the valley of the shape it starts from, names the changes of the shape that the points
// leave open, or is refused where it still runs flat; it never ends "Solved" flattened.
//
// The fits are checked against an independent fit in long double from several starts
// (DishScaleReferenceFit.h).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "results/ResultDisplay.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishScaleReferenceFit.h"
#include "support/ShownResults.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::ScalePose;

std::size_t at(int slot) { return static_cast<std::size_t>(slot); }

// rot z'' held at the truth's turn, as the panel's text gives it.
const std::string kHeldTurnText = testing::kPosedDishTurnText;
double heldTurn() { return testing::posedDishTurn(); }

ScalePose programPose(const JobState& job) {
    const auto& p = job.Params;
    return {p[kTraX],   p[kTraY],   p[kTraZ],   p[kRotX],  p[kRotY],    p[kRotZ],
            p[kScaleX], p[kScaleY], p[kScaleZ], p[kParXY], p[kAzimuth], p[kZtoXY]};
}

// The truth's pose with the given scales and shape angles.
ScalePose truthPose(const DishRecipe& r, const ScalePose& shape) {
    ScalePose p = shape;
    for (std::size_t i = 0; i < 3; ++i) p[i] = r.truth.tra[i];
    p[3] = r.truth.rot[0];
    p[4] = r.truth.rot[1];
    p[5] = heldTurn();
    return p;
}

// The shape angles estimated with the pose: all twelve parameters, or the six of the pose and the
// three shape angles; rot z'' held.
void shapeAnglesTurnHeld(CalculationFixture& f, bool scales) {
    if (scales) {
        f.panel().selectPreset(Preset::TwelveParameter);
    } else {
        f.panel().selectPreset(Preset::SixParameter);
        for (int slot : {kParXY, kAzimuth, kZtoXY}) f.panel().setEstimate(slot, true);
    }
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, kHeldTurnText);
}

// |cos xy · cos z to xy|: the volume the shape matrix's unit columns span, 0 where it flattens the
// points.
double shapeVolume(const JobState& job) {
    return std::fabs(std::cos(job.Params[kParXY]) * std::cos(job.Params[kZtoXY]));
}

const std::vector<int> kTwelve{kTraX,   kTraY,   kTraZ,  kRotX,    kRotY, kScaleX,
                               kScaleY, kScaleZ, kParXY, kAzimuth, kZtoXY};

// The 12-parameter preset on points of a paraboloid of revolution: the surface maps onto itself as
// it is shifted sideways with z sheared by x or y, and as x and y are scaled by a and z by a², and
// one ring about its axis fits it at any size and cannot tell a lean of its z axis from a shift.
// The fit ended "Solved" with the shape angles at ±90° and the points laid on one line (s0 1e-13
// against noise 0.01, rot y' 135°, tra z 571 mm, sigmas 0.000000), with no word or only the word
// about a coarse profile, or was refused as running towards scale 0. It names the changes the
// points leave open and every value that takes part, shows no sigma for them, keeps the shape near
// the one it started from (a ring's size where its spread matches the surface's, the points'
// whole dish at scale 1), the best pose of the independent fit at the shape shown, and s0 of the
// rank less the open changes. A ring leaves four or five changes open: the points fix the fifth
// (a lean of the ring against the axis scales) about as well as the share that tells it open.
TEST(ParaboloidShapeAngles, TheTwelveParameterPresetOnAParaboloidNamesTheOpenShapeInsteadOfFlatteningIt) {
    struct Case {
        const char* name;
        bool ring;
        std::uint64_t seed;
        double tilt;
        int open;  // changes the points leave open
    };
    const Case cases[] = {{"one ring", true, 9, 1.0, 5},
                          {"one ring, other points", true, 10, 1.0, 5},
                          {"points spread over the dish", false, 9, 1.0, 3},
                          {"points spread over the dish tilted 20 degrees", false, 11, 7.0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DishRecipe recipe = c.ring ? testing::posedRingDish(0.01) : testing::posedDish(40);
        recipe.seed = c.seed;
        recipe.truth.rot[0] *= c.tilt;
        recipe.truth.rot[1] *= c.tilt;
        CalculationFixture f(testing::makeDishJob(recipe));
        shapeAnglesTurnHeld(f, true);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
        auto opening = [](int open) {
            return "The used points cannot determine \"scale x\", \"scale y\", \"scale z\", \"xy\", "
                   "\"Azimuth z\", \"z to xy\", \"tra x\", \"tra y\", \"tra z\", \"rot x\" and \"rot y'\" "
                   "apart: "
                   "along " +
                   std::to_string(open) + " changes of the shape the others make it up";
        };
        const std::string text = f.prompter.texts()[0];
        const int open = c.ring && text.rfind(opening(c.open - 1), 0) == 0 ? c.open - 1 : c.open;
        EXPECT_EQ(text.rfind(opening(open), 0), 0u) << text;

        // Not flattened: the shape stays near the one it started from, and s0 is the noise's in the
        // size the points are held at.
        EXPECT_GT(shapeVolume(f.job), 0.999);
        const double size = c.ring ? f.job.ScaleX() : 1.0;
        if (c.ring) {
            EXPECT_GT(size, 1.2);  // the spreads match there, not at the start's 1
        }
        for (int slot = kScaleX; slot <= kScaleZ; ++slot)
            EXPECT_NEAR(f.job.Params[at(slot)], size, 1e-3 * size) << slot;
        EXPECT_GT(f.results().S0, 0.007 * size);
        EXPECT_LT(f.results().S0, 0.015 * size);

        const ResultDisplay d = testing::shownAfterCalculation(f);
        for (int slot : kTwelve) {
            EXPECT_TRUE(f.results().OpenByShapeTrade[at(slot)]) << slot;
            EXPECT_EQ(d.params[at(slot)].sigma, std::string()) << slot;
            EXPECT_EQ(d.params[at(slot)].sigmaTip, std::string(kOpenByShapeTradeTooltip)) << slot;
        }

        // The best pose at the shape shown, found apart from the program.
        DishScaleProblem problem{f.job};
        problem.threeScales = true;
        problem.scaleFree = false;
        const ScalePose shown = programPose(f.job);
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {shown, truthPose(recipe, shown)});
        const long double sum = problem.sum(shown);
        EXPECT_LE(static_cast<double>(sum), static_cast<double>(reference.sum * (1.0L + 1e-6L)));
        // s0 of the distances less the directions the points determine (11 less the open changes).
        const long double redundancy = f.job.IdenticalCount - (11 - open);
        EXPECT_NEAR(f.results().S0, static_cast<double>(std::sqrt(sum / redundancy)), 1e-4 * f.results().S0);
    }
}

// Where the points do determine the shape angles (the 12-parameter preset on a surface that is no
// paraboloid, a quartic term of 102 mm at r = 400 mm, or of 26 mm, which determines them by a share
// only twice the one below which the changes of the shape count as open; the shape angles alone on
// the paraboloid),
// they are solved in the valley of the shape the fit starts from, with the sigmas of the
// independent fit, and nothing is said. Both ended "Solved" flattened (s0 1e-12), or refused as
// running towards scale 0.
TEST(ParaboloidShapeAngles, ShapeAnglesThePointsDetermineAreSolvedWithTheirSigmas) {
    struct Case {
        const char* name;
        bool scales;
        double quartic;
        std::uint64_t seed;
        // The sigmas against the independent fit's: not where the points hold the shape only
        // weakly, where the kinks of the polyline stiffen the independent fit's Jacobian of its
        // residual vectors (along the axis scales' slide of a dish 3° off the axis its sigmas came
        // out 30 times smaller than the rise of its sum along the change gives).
        bool sigmas = true;
    };
    const Case cases[] = {{"12 parameters, no paraboloid", true, 4e-9, 9},
                          {"12 parameters, no paraboloid, other points", true, 4e-9, 11},
                          {"12 parameters, a quartic term of 26 mm", true, 1e-9, 9, false},
                          {"shape angles on a paraboloid", false, 0.0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DishRecipe recipe = testing::posedDish(40);
        recipe.seed = c.seed;
        recipe.quartic = c.quartic;
        CalculationFixture f(testing::makeDishJob(recipe));
        shapeAnglesTurnHeld(f, c.scales);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_EQ(f.results().OpenByShapeTrade, (std::array<bool, kParamCount + 1>{}));
        EXPECT_GT(shapeVolume(f.job), 0.999);

        DishScaleProblem problem{f.job};
        problem.threeScales = true;
        problem.scaleFree = c.scales;
        problem.shapeFree = true;
        ScalePose start{};
        start[6] = start[7] = start[8] = 1.0L;
        const DishScaleFit reference =
            testing::referenceScaleFitFromStarts(problem, {truthPose(recipe, start), programPose(f.job)});
        EXPECT_LE(static_cast<double>(problem.sum(programPose(f.job))),
                  static_cast<double>(reference.sum * (1.0L + 1e-6L)));
        const auto n = static_cast<long double>(f.job.IdenticalCount);
        const auto u = static_cast<long double>(problem.freeValues().size());
        EXPECT_NEAR(f.results().S0, static_cast<double>(std::sqrt(reference.sum / (n - u))),
                    1e-4 * f.results().S0);

        // Each value and its sigma against the independent fit's; Azimuth z, the direction of a lean
        // of 0.1° or so, only by the sum.
        const ResultDisplay d = testing::shownAfterCalculation(f);
        const std::vector<std::size_t> free = problem.freeValues();
        for (std::size_t i = 0; i < free.size(); ++i) {
            const int slot = free[i] < 5   ? kTraX + static_cast<int>(free[i])
                             : free[i] < 9 ? kScaleX + static_cast<int>(free[i]) - 6
                                           : kParXY + static_cast<int>(free[i]) - 9;
            if (slot == kAzimuth) continue;
            SCOPED_TRACE(parameterCaption(slot));
            const long double sigma = testing::referenceSigma(problem, reference, i);
            EXPECT_NEAR(f.job.Params[at(slot)], static_cast<double>(reference.pose[free[i]]),
                        static_cast<double>(0.05L * sigma));
            ASSERT_TRUE(d.paramSigma[at(slot)].has_value());
            if (!c.sigmas) continue;
            EXPECT_NEAR(*d.paramSigma[at(slot)], static_cast<double>(sigma),
                        0.03 * static_cast<double>(sigma));
        }
    }
}

// Points scattered through a ball of 100 mm lie on no surface: with the shape angles estimated the
// fit turns them towards 90°, where the points lie flat on one line of the surface. It ended
// "Solved" there; it is refused, saying so, and the job keeps its parameters.
TEST(ParaboloidShapeAngles, AFitRunningTowardsAFlatShapeIsRefusedSayingWhatHappened) {
    CalculationFixture f(testing::ballOfPointsJob());
    shapeAnglesTurnHeld(f, false);
    const auto before = f.job.Params;
    EXPECT_EQ(f.calculate(), CalcStatus::Refused);
    EXPECT_EQ(f.prompter.texts(),
              std::vector<std::string>{
                  "The fit ran towards a flat shape: the shape angles turned the axes of the points into one "
                  "plane or one line (xy or z to xy at 90°), which lies on the surface more easily than the "
                  "points themselves, and a shape that flattens the points is no transformation. Check that "
                  "the profile and the points describe the same surface, or hold xy, Azimuth z, z to xy (for "
                  "instance at 0) and calculate again."});
    EXPECT_EQ(f.job.Params, before);
    EXPECT_TRUE(f.view.windowEnabled);
}

}  // namespace
}  // namespace kal
