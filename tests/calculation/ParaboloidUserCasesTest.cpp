// The surface fit with free scales on jobs where the size of the points decided the answer: a ring
// on a coarse profile, a cone (which maps onto itself scaled about its apex), a quartic dish whose
// points determine their scale, a flat dish of many thousand points, a steep dish on a coarse
// profile and a flat one in very small and very large units. The sound answer: a fit whose sum,
// measured in the points' own size, keeps falling as they shrink is refused or held, never
// "Solved"; a scale whose sum has a minimum with a sound sigma is solved there; more points never
// turn a held or solved fit into a refusal; and the unit of the points changes nothing but the
// scales (DishUnitFits.h), nor does any fit end "Solved" with s0 below a tenth of the noise.
//
// Optima are checked against an independent least-squares fit from several starts
// (DishScaleReferenceFit.h).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ParameterStates.h"
#include "support/SurfaceProfileJobs.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::DishScales;
using testing::ScalePose;
using testing::ShownDishFit;
using testing::SurfaceFit;
using testing::SurfacePreset;

const std::string kCollapse = "The fit ran towards scale 0";
const std::string kTooCoarse = "The shape profile is too coarse for these points";
const std::string kNotConverged = "did not converge";

bool anyMessageHolds(const ShownDishFit& fit, const std::string& part) {
    for (const std::string& m : fit.messages)
        if (m.find(part) != std::string::npos) return true;
    return false;
}

// A recipe on the posed dish's translations (30, 12, −8) mm and turn, its axis tilted by `tilt`
// degrees towards `direction` (rad from the MCS x axis), `points` points between the radii.
DishRecipe tiltedRecipe(std::int32_t points, double inner, double outer, double noise, double tilt,
                        double direction, std::uint64_t seed) {
    DishRecipe r = testing::posedDish(points);
    r.innerRadius = inner;
    r.outerRadius = outer;
    r.noise = noise;
    r.seed = seed;
    testing::tiltDish(r, tilt * M_PI / 180.0, direction);
    r.truth.rot[2] = testing::posedDishTurn();
    return r;
}

// 40 points of the paraboloid f 300 mm on one ring (r 240-250 mm), noise 0.01 mm, tilted 18.75°,
// drawn at 1/0.534 of its size, read against a profile with a vertex every `step` mm.
JobState ringOfTheSteepDish(double step) {
    DishRecipe r = tiltedRecipe(40, 240.0, 250.0, 0.01, 18.75, 0.6, 9);
    r.focal = 300.0;
    r.profileStep = step;
    JobState job = testing::makeDishJob(r);
    testing::sizeDishPointsFor(job, 0.534);
    return job;
}

constexpr double kRingScale = 0.534;
constexpr SurfacePreset kTwelveTurnHeld{12, false};

// The ring's size is left open by its points (it fits the paraboloid at any size, tra z
// following): held, at the size its points give, in every unit. On a 20 mm profile it ended
// "Solved" with scales 0.85/0.95/1.19 at k = 1, 0.51 at k = 2, 0.038/0.041/0.012 at k = 25.4 (s0
// 0.015 mm) and 585/931/1511 with s0 27 mm at k = 1e-3, each under the message that the shape is
// held "where the calculation started it". On a 0.5 mm profile the same points gave 0.531 in every
// unit, but at k = 1e-3 with "did not converge within 1000 steps". The 20 mm profile's chords are
// cones: the ring lies on one or two of them, which fit it over a range of sizes, scale z making
// up their slope, so there it is held within half again of that size (at 0.62/0.63/0.74).
TEST(ParaboloidUserCases, ARingIsHeldAtTheSizeItsPointsGiveInEveryUnit) {
    const double bound = 0.2;  // the chords of the 20 mm profile sag by 0.083 mm
    for (double step : {20.0, 0.5}) {
        SCOPED_TRACE(::testing::Message() << "profile step " << step << " mm");
        const JobState job = ringOfTheSteepDish(step);
        const SurfaceFit base = testing::fitSurfaceInUnit(job, 1.0, kTwelveTurnHeld);
        for (double k : {1.0, 2.0, 25.4, 1e-3}) {
            SCOPED_TRACE(::testing::Message() << "points divided by " << k);
            const SurfaceFit other = k == 1.0 ? base : testing::fitSurfaceInUnit(job, k, kTwelveTurnHeld);
            const ShownDishFit& fit = other.shown;
            EXPECT_EQ(fit.status, CalcStatus::Solved);
            EXPECT_FALSE(anyMessageHolds(fit, kNotConverged)) << ::testing::PrintToString(fit.messages);
            // Held at the size the points give: the ring's radius on the surface, 0.534 of theirs.
            const double share = step > 1.0 ? 0.5 : 0.05;
            for (int slot : {kScaleX, kScaleY, kScaleZ})
                EXPECT_NEAR(fit.params[static_cast<std::size_t>(slot)] / k, kRingScale, share * kRingScale)
                    << parameterCaption(slot);
            EXPECT_GE(fit.s0, 0.1 * 0.01);
            EXPECT_LE(fit.s0, bound);
            if (k == 1.0) continue;
            testing::expectSameSurfaceFitInUnit(base, other, k, {0.05});
        }
    }
}

// 81 points of the cone z = r·tan 20.8° (a vertex every 70.9 mm) at r 53-380 mm, noise 0.0076 mm,
// tilted 4.25°, drawn at 1/2.866 of its size.
DishRecipe coneRecipe() {
    DishRecipe r = tiltedRecipe(81, 53.0, 380.0, 0.0076, 4.25, 0.6, 9);
    r.profileStep = 70.9;
    r.profileReach = 6 * 70.9;
    return r;
}
JobState coneJob(const DishRecipe& r) {
    JobState job = testing::makeSurfaceJob(r, testing::coneShape(20.8));
    testing::sizeDishPointsFor(job, 2.866);
    return job;
}

// A cone maps onto itself scaled about its apex: its points fit it at any size, tra z following,
// so the sum measured in their own size neither falls nor rises along the scale. Held, the same in
// every unit; never "Solved" shrunk (it ended with scales 0.0146 and s0 4.4e-5 mm against a noise of
// 0.0076 at k = 1/3 and 25.4, the points drawn onto a tenth of their size) and never refused as a
// collapse (at k = 1, 2 and 1e-3).
TEST(ParaboloidUserCases, AConeIsHeldAtASizeNotSolvedShrunkNorRefused) {
    const DishRecipe r = coneRecipe();
    const JobState job = coneJob(r);
    const SurfacePreset preset{12, true};
    const SurfaceFit base = testing::fitSurfaceInUnit(job, 1.0, preset);
    for (double k : {1.0, 2.0, 1.0 / 3.0, 25.4, 1e-3}) {
        SCOPED_TRACE(::testing::Message() << "points divided by " << k);
        const SurfaceFit other = k == 1.0 ? base : testing::fitSurfaceInUnit(job, k, preset);
        const ShownDishFit& fit = other.shown;
        EXPECT_EQ(fit.status, CalcStatus::Solved) << ::testing::PrintToString(fit.messages);
        EXPECT_FALSE(anyMessageHolds(fit, kCollapse)) << ::testing::PrintToString(fit.messages);
        EXPECT_GE(fit.s0, 0.1 * r.noise);
        // Held at a size of the points: far from a spot on the cone.
        for (int slot : {kScaleX, kScaleY, kScaleZ})
            EXPECT_GT(fit.params[static_cast<std::size_t>(slot)] / k, 0.1 * 2.866) << parameterCaption(slot);
        if (k == 1.0) continue;
        testing::expectSameSurfaceFitInUnit(base, other, k, {0.05});
    }
}

// The same cone with scale xyz or scale x, y and z free and rot z'' held: its size is open, so it
// is held where the points' spread matches the surface's, named open, and the same in every unit
// with the scales times k. It was refused as running towards scale 0 in every unit: the smoothed
// surface the open changes are judged on rounded the cone's apex over its whole first segment, so
// that its points no longer fitted it at any size.
TEST(ParaboloidUserCases, AConeWithItsSizeFreeIsHeldAtTheSizeItsPointsGiveInEveryUnit) {
    const DishRecipe r = coneRecipe();
    const JobState job = coneJob(r);
    for (int parameters : {7, 9}) {
        SCOPED_TRACE(::testing::Message() << parameters << " parameters");
        const SurfacePreset preset{parameters, false};
        const SurfaceFit base = testing::fitSurfaceInUnit(job, 1.0, preset);
        ASSERT_EQ(base.shown.status, CalcStatus::Solved) << ::testing::PrintToString(base.shown.messages);
        ASSERT_EQ(base.shown.messages.size(), 1u) << ::testing::PrintToString(base.shown.messages);
        EXPECT_EQ(base.shown.messages[0].rfind("The used points cannot determine \"scale", 0), 0u)
            << base.shown.messages[0];
        EXPECT_NE(base.shown.messages[0].find("held at the size where the points spread"), std::string::npos)
            << base.shown.messages[0];
        EXPECT_TRUE(base.shown.openByScaleTrade[kTraZ]);
        // At the noise, in the size the points are held at (not shrunk onto the apex).
        const double held = base.shown.params[kScaleX];
        EXPECT_GT(held, 0.5 * 2.866);
        EXPECT_NEAR(base.shown.s0, r.noise * held / 2.866, 0.3 * r.noise * held / 2.866);
        for (double k : {2.0, 1.0 / 3.0, 25.4, 1e-3, 1e3, 1e-5}) {
            SCOPED_TRACE(::testing::Message() << "points divided by " << k);
            testing::expectSameSurfaceFitInUnit(base, testing::fitSurfaceInUnit(job, k, preset), k);
        }
    }
}

// 20 points of the dish z = r²/2000 + 1.373e-9·r⁴ from r = 127 to 380 mm, on a 0.5 mm profile,
// drawn at 1/1.634 of its size, 7 parameters, rot z'' held. Least squares has a sound minimum at
// their size (a sigma of the scale of some 1e-5), which the fit must find: it ended "Solved" at
// other sizes (1.43 to 1.65) with s0 1.6 to 2.5 mm against a noise of 0.0039 mm, far from the
// pose, and once held the scale at its start, 1, as "fixed only to ±27 %" (s0 6.2 mm), and at 1000
// in a unit 1000 times larger (s0 9507 mm).
struct QuarticCase {
    double tilt, noise;
    std::uint64_t seed;
    double direction;
    std::array<double, 3> tra;
    double focal = 500.0, quartic = 1.373e-9;
    std::int32_t points = 20;
    double innerRadius = 127.0, outerRadius = 380.0;
    double scale = 1.634;
};

void expectQuarticDishAtItsOptimum(const std::vector<QuarticCase>& cases) {
    for (const QuarticCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.points << " points of f " << c.focal << ", tilt " << c.tilt
                                          << "°, noise " << c.noise << ", seed " << c.seed << ", towards "
                                          << c.direction << ", tra x " << c.tra[0]);
        const double scale = c.scale;
        DishRecipe r =
            tiltedRecipe(c.points, c.innerRadius, c.outerRadius, c.noise, c.tilt, c.direction, c.seed);
        for (std::size_t i = 0; i < 3; ++i) r.truth.tra[i] = c.tra[i];
        r.focal = c.focal;
        r.quartic = c.quartic;
        JobState job = testing::makeDishJob(r);
        testing::sizeDishPointsFor(job, scale);
        CalculationFixture f(job);
        testing::estimateDishScales(f, DishScales::One);
        ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
        EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());

        DishScaleProblem problem{f.job};
        problem.normalRows = true;
        const DishScaleFit reference = testing::referenceScaleFitFromStarts(
            problem, {testing::truthScalePose(r, scale), testing::scalePoseOf(f.job)}, 0.5L);
        const long double sigma = testing::referenceSigma(problem, reference, 5);  // the scale's
        EXPECT_NEAR(f.job.Params[kScaleXYZ], static_cast<double>(reference.pose[6]),
                    static_cast<double>(3.0L * sigma));
        EXPECT_LE(static_cast<double>(problem.sum(testing::scalePoseOf(f.job))),
                  static_cast<double>(reference.sum * (1.0L + 1e-6L)));
        const auto n = static_cast<long double>(f.job.IdenticalCount);
        EXPECT_NEAR(f.results().S0, static_cast<double>(std::sqrt(reference.sum / (n - 6))),
                    1e-3 * f.results().S0);
        // The reference's own answer is sound: s0 at the noise.
        EXPECT_LT(static_cast<double>(std::sqrt(reference.sum / (n - 6))), 2.0 * c.noise);
    }
}

TEST(ParaboloidUserCases, AQuarticDishThatDeterminesItsScaleIsSolvedAtItsOptimum) {
    // The last three are drawn so that a fit held at a size some 20 % from theirs tilts the dish over
    // to make up for it, and freed there ended in that tilt's valley, "Solved" at s0 600 times the
    // noise (scales 1.64 to 1.65), near the MCS origin as far from it.
    expectQuarticDishAtItsOptimum({{29.4, 0.0039, 9, 0.6, {30, 12, -8}},
                                   {0.0, 0.0039, 9, 0.6, {30, 12, -8}},
                                   {10.0, 0.0039, 9, 0.6, {30, 12, -8}},
                                   {29.4, 0.05, 9, 0.6, {30, 12, -8}},
                                   {29.4, 0.0039, 2, 2.0, {30, 12, -8}},
                                   {0.0, 0.0039, 3, 0.6, {30, 12, -8}},
                                   {29.4, 0.0039, 3, 0.6, {-300, 200, 50}},
                                   {29.4, 0.0039, 5, 0.6, {100, -50, 200}}});
}

// 16 points of a flatter quartic dish (f 1400 mm, 1e-9·r⁴, r 78-358 mm) tilted 9°, noise 0.005
// mm, at 1/1.1 of its size. Held at the sizes the start search tried, a factor of 2 apart, the dish
// tilted over to make up for the size, into valleys of those tilts that freeing the size did not
// leave, and the fit was refused as running towards scale 0.
TEST(ParaboloidUserCases, AFewPointsOfADishBetweenTheSearchedSizesAreSolvedAtTheirOptimum) {
    QuarticCase few{9.0, 0.005, 1015, 1.0, {120, -200, 60}};
    few.focal = 1400.0;
    few.quartic = 1.0e-9;
    few.points = 16;
    few.innerRadius = 78.0;
    few.outerRadius = 358.0;
    few.scale = 1.1;
    expectQuarticDishAtItsOptimum({few});
}

// 8 points of a dish (f 600 mm, r 60-370 mm, tilted 15°, noise 0.01 mm) with the 9-parameter
// preset, rot z'' held: 8 distances for 8 values, so the fit runs through every point and nothing
// is left over to tell its accuracy by. It showed s0 and every sigma as 0, as if the points fixed
// the values exactly; like a calculation with as many observations as unknowns, it shows none.
// With the size alone free (6 values) the points leave two over, and the sigmas are shown.
TEST(ParaboloidUserCases, AsManyPointsAsEstimatedValuesShowNoSigma) {
    DishRecipe r = tiltedRecipe(8, 60.0, 370.0, 0.01, 15.0, 0.6, 21);
    r.focal = 600.0;
    for (double& t : r.truth.tra) t *= 3.0;
    JobState job = testing::makeDishJob(r);
    testing::sizeDishPointsFor(job, 1.3);
    for (int parameters : {7, 9}) {
        SCOPED_TRACE(::testing::Message() << parameters << " parameters");
        const SurfaceFit fit = testing::fitSurfaceInUnit(job, 1.0, SurfacePreset{parameters, false});
        ASSERT_EQ(fit.shown.status, CalcStatus::Solved) << ::testing::PrintToString(fit.shown.messages);
        const bool leftOver = parameters == 7;
        for (int slot : {kTraX, kTraY, kTraZ, kRotX, kRotY, kScaleX, kScaleXYZ}) {
            const bool estimated = slot == kScaleXYZ ? parameters == 7 : slot != kScaleX || parameters == 9;
            if (!estimated) continue;
            EXPECT_EQ(fit.shown.sigmas[static_cast<std::size_t>(slot)].has_value(), leftOver)
                << parameterCaption(slot);
        }
        if (leftOver) {
            EXPECT_GT(fit.shown.s0, 0.3 * r.noise);
        }
    }
}

// 9000 points of a flat dish (f 700 mm, r 20-400 mm, 0.5 mm profile) tilted 2°, noise 0.02 mm, 9
// parameters, rot z'' held: 8000 such points hold the axis scales' slide with its message, 9000
// were refused as "ran towards scale 0" (least squares on the surface has no minimum there, nor
// does the sum fall towards 0 in the points' own size). More points never turn a held or solved
// fit into a refusal.
TEST(ParaboloidUserCases, MorePointsOnAFlatDishNeverTurnItsSlideIntoARefusal) {
    DishRecipe r = tiltedRecipe(9000, 20.0, 400.0, 0.02, 2.0, 0.6, 9);
    r.focal = 700.0;
    const JobState job = testing::makeDishJob(r);
    const ShownDishFit fit = testing::fitDishInUnit(job, 1.0, DishScales::Three);
    EXPECT_EQ(fit.status, CalcStatus::Solved);
    EXPECT_FALSE(anyMessageHolds(fit, kCollapse)) << ::testing::PrintToString(fit.messages);
    // A fit of the points, neither drawn together nor left off the surface.
    EXPECT_GE(fit.s0, 0.5 * r.noise);
    EXPECT_LE(fit.s0, 2.0 * r.noise);
    // Held, the slide named, at the points' own size (the common scale nearest to the axis scales),
    // with why: at their own size the points fix the slide to better than 1 %, but the sum falls
    // along it as far as the fit goes.
    EXPECT_TRUE(fit.slides);
    EXPECT_TRUE(anyMessageHolds(fit, "the sum of their squared distances kept falling along that change"))
        << ::testing::PrintToString(fit.messages);
    if (fit.slides) {
        for (int slot : {kScaleX, kScaleY, kScaleZ})
            EXPECT_NEAR(fit.params[static_cast<std::size_t>(slot)], 1.0, 0.1) << parameterCaption(slot);
    }
}

// 746 points of a steep dish (f 54.3 mm, r 20-390 mm, noise 0.001 mm) on a profile with a vertex
// every 4.13 mm, whose chords sag by 0.02 mm: s0 measures the sag, and the fit says the profile is
// too coarse. With the points in a unit 33 times smaller the message was gone; the unit changes
// nothing of what is said.
TEST(ParaboloidUserCases, ACoarseProfileIsSaidSoInEveryUnit) {
    DishRecipe r = tiltedRecipe(746, 20.0, 390.0, 0.001, 5.0, 0.6, 9);
    r.focal = 54.3;
    r.profileStep = 4.13;
    r.profileReach = 97 * 4.13;
    const JobState job = testing::makeDishJob(r);
    const ShownDishFit base = testing::fitDishInUnit(job, 1.0, DishScales::One);
    ASSERT_EQ(base.status, CalcStatus::Solved);
    ASSERT_EQ(base.messages.size(), 1u) << ::testing::PrintToString(base.messages);
    EXPECT_EQ(base.messages[0].rfind(kTooCoarse + ": its step of 4.13 millimeter makes dimples", 0), 0u)
        << base.messages[0];
    for (double k : {1.0 / 33.0, 33.0})
        testing::expectSameFitInUnit(base, testing::fitDishInUnit(job, k, DishScales::One), k);
}

// 525 points of a flat dish (f 987 mm, 1.22 mm profile) tilted 16.4°, noise 0.0465 mm, 9
// parameters: at k = 1e-3 it ended "Solved" elsewhere on the floor of its flat valley than at
// k = 1 (tra x 0.07 mm, rot x 4e-5 rad and the scales 6e-6 off). Every unit, however small or
// large, ends at the fit of k = 1, the least-squares optimum.
TEST(ParaboloidUserCases, AFlatDishInAVerySmallOrLargeUnitEndsAtTheSameOptimum) {
    DishRecipe r = tiltedRecipe(525, 20.0, 400.0, 0.0465, 16.4, 2.0, 3);
    r.focal = 987.0;
    r.profileStep = 1.22;
    r.profileReach = 328 * 1.22;
    const JobState job = testing::makeDishJob(r);
    const ShownDishFit base = testing::fitDishInUnit(job, 1.0, DishScales::Three);
    ASSERT_EQ(base.status, CalcStatus::Solved);
    EXPECT_TRUE(base.messages.empty()) << ::testing::PrintToString(base.messages);
    DishScaleProblem problem{job};
    problem.threeScales = true;
    problem.normalRows = true;
    problem.stallShare = 1e-9L;
    const DishScaleFit reference = testing::referenceScaleFitFromStarts(
        problem, {testing::truthScalePose(r, 1.0), testing::scalePoseWithShape(base.params)}, 0.5L);
    const auto redundancy = static_cast<long double>(job.IdenticalCount - 8);
    for (double k : {1.0, 1e-3, 1e3, 1e-5}) {
        SCOPED_TRACE(::testing::Message() << "points divided by " << k);
        const ShownDishFit fit = k == 1.0 ? base : testing::fitDishInUnit(job, k, DishScales::Three);
        // The fit carried back to the points' own unit, against the optimum: the profile's dimples
        // make minima that differ by a fraction of s0² along the valley's floor.
        ScalePose fitted = testing::scalePoseWithShape(fit.params);
        for (std::size_t i = 6; i < 9; ++i) fitted[i] /= k;
        const long double sum = problem.sum(fitted);
        EXPECT_LE(static_cast<double>(sum),
                  static_cast<double>(reference.sum * (1.0L + 1e-6L) + 0.01L * reference.sum / redundancy))
            << "the sum " << static_cast<double>(sum / reference.sum - 1.0L)
            << " of itself above the optimum's";
        // Within a hundredth of each sigma of the fit at k = 1 (the valley's floor is flat: tra x
        // has a sigma of 4.5 mm).
        if (k != 1.0) testing::expectSameFitInUnit(base, fit, k, {0.01});
    }
}

}  // namespace
}  // namespace kal
