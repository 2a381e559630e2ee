// The surface fit on a sphere cap: the sphere looks the same turned about its centre, so its points
// fix where the centre lies among them and their size, never the tilt of the axis. The fit shows
// the pose whose axis runs through the middle of the points, the same in every unit and from every
// start, names the values that turn with the sphere and shows no sigma for them; the scale keeps
// its sigma. Held at the tilt the message advises, the fit determines the rest.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calculation/SphereTurn.h"
#include "details/DetailsFigures.h"
#include "engine/ParameterStates.h"
#include "engine/TransformModel.h"
#include "shared/Statistics.h"
#include "support/SurfaceProfileJobs.h"

namespace kal {
namespace {

using testing::CalculationFixture;
using testing::DishRecipe;
using testing::SurfaceFit;
using testing::SurfacePreset;

constexpr double kSphereRadius = 638.7;

// 62 points of a sphere cap of radius 638.7 mm (r 50-330 mm, a vertex every 0.5 mm), noise 0.02 mm,
// the posed dish's pose tilted 18.5°, drawn at 1/0.5 of its size.
JobState sphereCapJob() {
    DishRecipe r = testing::posedDish(62);
    r.innerRadius = 50.0;
    r.outerRadius = 330.0;
    r.noise = 0.02;
    r.seed = 315;
    testing::tiltDish(r, 18.5 * M_PI / 180.0, 1.1);
    r.truth.rot[2] = testing::posedDishTurn();
    JobState job = testing::makeSurfaceJob(r, testing::sphereCapShape(kSphereRadius));
    testing::sizeDishPointsFor(job, 0.5);
    return job;
}

// The centroid of the job's identical points carried by the fit's parameters (OCS).
std::array<double, 3> carriedCentroid(JobState job, const std::array<double, kParamCount + 1>& params) {
    job.Params = params;
    syncWorkingRotation(job);
    std::array<double, 3> sum{};
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        double x, y, z;
        transformPoint(job, job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)], x, y, z);
        sum[0] += x;
        sum[1] += y;
        sum[2] += z;
    }
    for (double& v : sum) v /= job.IdenticalCount;
    return sum;
}

std::array<bool, kParamCount + 1> slots(std::initializer_list<int> list) {
    std::array<bool, kParamCount + 1> out{};
    for (int slot : list) out[static_cast<std::size_t>(slot)] = true;
    return out;
}

struct TiltCase {
    const char* name;
    SurfacePreset preset;
    std::array<bool, kParamCount + 1> open;
};

class SphereCapTilt : public ::testing::TestWithParam<TiltCase> {};

// Before, the fit ended wherever along the turns the rounding of the points left it: tra z 45.34
// mm at k = 1 and 46.12 at k = 25.4, rot y' 0.1017 and 0.1083 rad at 1e-3, each with a sigma
// (0.024 rad for rot y') that claimed to know it.
TEST_P(SphereCapTilt, TheAxisRunsThroughThePointsMiddleInEveryUnitWithoutSigmasForTheTilt) {
    const TiltCase& c = GetParam();
    const JobState job = sphereCapJob();
    const SurfaceFit base = testing::fitSurfaceInUnit(job, 1.0, c.preset);
    ASSERT_EQ(base.shown.status, CalcStatus::Solved) << ::testing::PrintToString(base.shown.messages);
    EXPECT_EQ(base.openBySurface, c.open);
    ASSERT_EQ(base.shown.messages.size(), 1u) << ::testing::PrintToString(base.shown.messages);
    EXPECT_NE(
        base.shown.messages[0].find("its profile is a sphere, which looks the same turned about its centre"),
        std::string::npos)
        << base.shown.messages[0];
    for (int slot = kTraX; slot <= kRotZ; ++slot) {
        if (c.open[static_cast<std::size_t>(slot)]) {
            EXPECT_FALSE(base.shown.sigmas[static_cast<std::size_t>(slot)].has_value())
                << parameterCaption(slot);
        }
    }
    EXPECT_TRUE(base.shown.sigmas[kScaleXYZ].has_value());
    // The truth's scale, to its sigma.
    EXPECT_NEAR(base.shown.params[kScaleXYZ], 0.5, 4.0 * base.shown.sigmas[kScaleXYZ].value_or(0.0));
    EXPECT_GE(base.shown.s0, 0.5 * 0.02);

    // The axis runs through the points' middle, on the cap's side of the centre.
    const std::array<double, 3> middle = carriedCentroid(job, base.shown.params);
    EXPECT_NEAR(middle[0], 0.0, 1e-9 * kSphereRadius);
    EXPECT_NEAR(middle[1], 0.0, 1e-9 * kSphereRadius);
    EXPECT_LT(middle[2], kSphereRadius);

    for (double k : {25.4, 1e-3}) {
        const SurfaceFit other = testing::fitSurfaceInUnit(job, k, c.preset);
        SCOPED_TRACE(::testing::Message() << "points divided by " << k);
        EXPECT_EQ(other.shown.messages, base.shown.messages);
        EXPECT_EQ(other.openBySurface, base.openBySurface);
        // The values the turns move are the same too: the place the points name.
        for (int slot = kTraX; slot <= kRotZ; ++slot) {
            const auto at = static_cast<std::size_t>(slot);
            EXPECT_NEAR(other.shown.params[at], base.shown.params[at], slot <= kTraZ ? 1e-6 : 1e-9)
                << parameterCaption(slot);
        }
        testing::expectSameSurfaceFitInUnit(base, other, k);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, SphereCapTilt,
    ::testing::Values(TiltCase{"TurnHeld", {7, false}, slots({kTraX, kTraY, kTraZ, kRotX, kRotY})},
                      TiltCase{"TurnFree", {7, true}, slots({kTraX, kTraY, kTraZ, kRotX, kRotY, kRotZ})}),
    [](const ::testing::TestParamInfo<TiltCase>& info) { return std::string(info.param.name); });

// The message's advice: with rot x and rot y' held the points fix every other value, with sigmas.
TEST(SphereCapTiltHeld, HoldingTheTiltTheMessageNamesDeterminesTheRest) {
    CalculationFixture f(sphereCapJob());
    testing::estimateSurface(f, {7, false});
    for (int slot : {kRotX, kRotY}) {
        f.panel().setEstimate(slot, false);
        f.panel().setValueText(slot, "0");
    }
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_TRUE(f.prompter.texts().empty()) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.results().OpenBySurface, (std::array<bool, kParamCount + 1>{}));
    const auto shown = testing::shownAfterCalculation(f).paramSigma;
    for (int slot : {kTraX, kTraY, kTraZ, kScaleXYZ})
        EXPECT_TRUE(shown[static_cast<std::size_t>(slot)].has_value()) << parameterCaption(slot);
    EXPECT_EQ(f.job.RotX(), 0.0);
    EXPECT_EQ(f.job.RotY(), 0.0);
}

// Each run of a Monte Carlo series ends at the pose its own points name: the runs of the values the
// tilt moves scatter with the points' middle, not with what the points determine, and give no
// Monte Carlo sigma; the scale keeps its.
TEST(SphereCapTiltHeld, AMonteCarloSeriesGivesNoSigmaForTheValuesTheTiltMoves) {
    JobState job = sphereCapJob();
    job.MonteCarloRuns = 4;
    job.sigmaX = job.sigmaY = job.sigmaZ = 0.02;
    CalculationFixture f(job);
    testing::estimateSurface(f, {7, false});
    f.panel().setMonteCarlo(true);
    programRandom().reseed();
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    ASSERT_TRUE(f.job.McCompleted);
    EXPECT_EQ(f.job.McOpenBySurface, slots({kTraX, kTraY, kTraZ, kRotX, kRotY}));
    const DetailsFigures figures = computeDetails(f.job);
    const TextTable& grid = figures.monteCarloGrid;
    for (std::int32_t row : {0, 1, 2, 3, 4}) EXPECT_EQ(grid.cell(row, 1), "") << grid.cell(row, 0);
    bool scaleShown = false;
    for (std::int32_t row = 0; row < grid.rowCount(); ++row)
        if (grid.cell(row, 0) == "Scale xyz") scaleShown = !grid.cell(row, 1).empty();
    EXPECT_TRUE(scaleShown);
}

// Which profiles are a sphere: the cap's vertices lie on one, to rounding; a paraboloid, a quartic
// dish or a cone do not, and a flat profile lies on none about the axis.
TEST(ProfileSphere, OnlyASphereCapsVerticesLieOnASphereAboutTheAxis) {
    const auto sphere = profileSphere(testing::surfaceProfile(testing::sphereCapShape(745.0), 5.0, 400.0));
    ASSERT_TRUE(sphere.has_value());
    EXPECT_NEAR(sphere->centre, 745.0, 1e-9);
    EXPECT_NEAR(sphere->radius, 745.0, 1e-9);
    EXPECT_LT(sphere->deviation, 1e-10);

    struct Other {
        const char* name;
        testing::SurfaceShape shape;
        double deviationAbove;  // mm
    };
    for (const Other& o : {Other{"paraboloid f 2000", testing::paraboloidShape(2000.0), 0.01},
                           Other{"quartic dish", testing::quarticShape(500.0, 1e-10), 0.1},
                           Other{"cone", testing::coneShape(20.0), 1.0}}) {
        const auto fitted = profileSphere(testing::surfaceProfile(o.shape, 0.5, 400.0));
        if (fitted) {
            EXPECT_GT(fitted->deviation, o.deviationAbove) << o.name;
        }
    }
    Matrix flat(5, 2);
    for (std::int32_t i = 1; i <= 5; ++i) flat(i, 1) = 100.0 * (i - 1);
    EXPECT_FALSE(profileSphere(flat).has_value());
}

}  // namespace
}  // namespace kal
