// The tilt of the surface's axis where the points leave it open. A sphere cap looks the same
// turned about its centre, so its points fix where the centre lies among them and their size,
// never the tilt; points on one ring slide over any surface of revolution turned about where the
// ring's axis meets the surface's, and on a flat surface fix that turn no better. The fit shows
// the pose whose axis runs through the middle of the points, the same in every unit and from every
// start, names the values that turn with it and shows no sigma for them; the scale keeps its sigma.
// Held at the tilt the message advises, the fit determines the rest; a ring on a steep surface
// keeps the tilt its points fix.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calculation/SphereTurn.h"
#include "calculation/SurfaceDistanceFit.h"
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

// `points` points of the surface between the radii (a profile vertex every 0.5 mm) with the given
// noise, the posed dish's pose tilted by `tilt` degrees towards `direction` (rad), drawn at 1/`scale`
// of the surface's size.
struct TiltedJob {
    std::int32_t points;
    double inner, outer, noise;
    std::uint64_t seed;
    double tilt, direction, scale;
};
JobState tiltedSurfaceJob(const testing::SurfaceShape& shape, const TiltedJob& t) {
    DishRecipe r = testing::posedDish(t.points);
    r.innerRadius = t.inner;
    r.outerRadius = t.outer;
    r.noise = t.noise;
    r.seed = t.seed;
    testing::tiltDish(r, t.tilt * M_PI / 180.0, t.direction);
    r.truth.rot[2] = testing::posedDishTurn();
    JobState job = testing::makeSurfaceJob(r, shape);
    testing::sizeDishPointsFor(job, t.scale);
    return job;
}

// 62 points of a sphere cap of radius 638.7 mm (r 50-330 mm), noise 0.02 mm, tilted 18.5°, drawn at
// 1/0.5 of its size.
JobState sphereCapJob() {
    return tiltedSurfaceJob(testing::sphereCapShape(kSphereRadius),
                            {62, 50.0, 330.0, 0.02, 315, 18.5, 1.1, 0.5});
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

// The ring the fit carries the job's identical points to: the normal of their best plane (z ≥ 0),
// and the centre of the circle that fits them best seen along the surface's axis.
struct RingFigure {
    std::array<double, 3> normal{};
    std::array<double, 2> centre{};
};
RingFigure carriedRing(JobState job, const std::array<double, kParamCount + 1>& params) {
    job.Params = params;
    syncWorkingRotation(job);
    std::vector<std::array<double, 3>> carried;
    std::array<double, 3> mean{};
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        std::array<double, 3> t{};
        transformPoint(job, job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)], t[0], t[1],
                       t[2]);
        carried.push_back(t);
        for (int i = 0; i < 3; ++i) mean[static_cast<std::size_t>(i)] += t[static_cast<std::size_t>(i)];
    }
    for (double& v : mean) v /= static_cast<double>(carried.size());
    SurfaceDistanceFit::Square spread{}, vectors{};
    for (const auto& t : carried)
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) spread[i + 1][j + 1] += (t[i] - mean[i]) * (t[j] - mean[j]);
    symmetricEigen(spread, vectors, 3);
    std::size_t least = 1;
    for (std::size_t k = 2; k <= 3; ++k)
        if (spread[k][k] < spread[least][least]) least = k;
    RingFigure figure;
    for (std::size_t i = 0; i < 3; ++i) figure.normal[i] = vectors[i + 1][least];
    if (figure.normal[2] < 0.0)
        for (double& v : figure.normal) v = -v;
    // x² + y² = 2a·x + 2b·y + c by least squares.
    double n[3][4] = {};
    for (const auto& t : carried) {
        const double row[3] = {2.0 * t[0], 2.0 * t[1], 1.0}, y = t[0] * t[0] + t[1] * t[1];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) n[i][j] += row[i] * row[j];
            n[i][3] += row[i] * y;
        }
    }
    for (int p = 0; p < 3; ++p)
        for (int r = p + 1; r < 3; ++r) {
            const double f = n[r][p] / n[p][p];
            for (int c = p; c < 4; ++c) n[r][c] -= f * n[p][c];
        }
    double x[3] = {};
    for (int p = 2; p >= 0; --p) {
        double v = n[p][3];
        for (int c = p + 1; c < 3; ++c) v -= n[p][c] * x[c];
        x[p] = v / n[p][p];
    }
    figure.centre = {x[0], x[1]};
    return figure;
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

// With the tilt held and rot z'' estimated only the turn about the axis is left open, as on every
// surface of revolution: named as that turn, not as the sphere's tilt.
TEST(SphereCapTiltHeld, WithTheTiltHeldOnlyTheTurnAboutTheAxisIsNamed) {
    CalculationFixture f(sphereCapJob());
    testing::estimateSurface(f, {7, true});
    for (int slot : {kRotX, kRotY}) {
        f.panel().setEstimate(slot, false);
        f.panel().setValueText(slot, "0");
    }
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    ASSERT_EQ(f.prompter.texts().size(), 1u) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.prompter.texts()[0].rfind("The points cannot determine the turn about the surface's axis", 0),
              0u)
        << f.prompter.texts()[0];
    EXPECT_FALSE(f.results().OpenBySphereTilt);
    EXPECT_EQ(f.results().OpenBySurface, slots({kTraX, kTraY, kRotZ}));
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

// 57 points on one ring (r 263.5-266.5 mm) of the paraboloid f 1595 mm, noise 0.029 mm, tilted
// 28.9°, drawn at 1/1.24 of its size. Before, its fit ended 200 mm apart in tra x in two units
// (3.6° of tilt), each with a sigma of 46 mm that claimed to know it.
JobState ringOfAFlatDish() {
    return tiltedSurfaceJob(testing::paraboloidShape(1595.0),
                            {57, 263.51, 266.52, 0.029, 300, 28.9, 2.2, 1.24});
}

TEST(RingTilt, ARingOnAFlatDishIsHeldWithItsAxisOnTheSurfacesInEveryUnit) {
    const JobState job = ringOfAFlatDish();
    const SurfacePreset preset{7, false};
    const SurfaceFit base = testing::fitSurfaceInUnit(job, 1.0, preset);
    ASSERT_EQ(base.shown.status, CalcStatus::Solved) << ::testing::PrintToString(base.shown.messages);
    EXPECT_EQ(base.openBySurface, slots({kTraX, kTraY, kTraZ, kRotX, kRotY}));
    ASSERT_FALSE(base.shown.messages.empty());
    EXPECT_EQ(
        base.shown.messages[0].rfind("The points cannot determine the tilt of the surface: they lie near "
                                     "one ring about its axis",
                                     0),
        0u)
        << base.shown.messages[0];
    for (int slot : {kTraX, kTraY, kTraZ, kRotX, kRotY})
        EXPECT_FALSE(base.shown.sigmas[static_cast<std::size_t>(slot)].has_value()) << parameterCaption(slot);
    // The ring lies about the surface's axis: its plane across it, its centre on it (to what the
    // noise and the ring's width let the fit tell).
    const RingFigure figure = carriedRing(job, base.shown.params);
    EXPECT_NEAR(figure.normal[0], 0.0, 1e-9);
    EXPECT_NEAR(figure.normal[1], 0.0, 1e-9);
    EXPECT_LT(std::hypot(figure.centre[0], figure.centre[1]), 0.5);
    for (double k : {25.4, 1e-3}) {
        const SurfaceFit other = testing::fitSurfaceInUnit(job, k, preset);
        SCOPED_TRACE(::testing::Message() << "points divided by " << k);
        EXPECT_EQ(other.shown.messages, base.shown.messages);
        for (int slot = kTraX; slot <= kRotZ; ++slot) {
            const auto at = static_cast<std::size_t>(slot);
            EXPECT_NEAR(other.shown.params[at], base.shown.params[at], slot <= kTraZ ? 1e-6 : 1e-9)
                << parameterCaption(slot);
        }
        testing::expectSameSurfaceFitInUnit(base, other, k);
    }
}

// On the steep posed dish (f 100 mm) the points of one ring fix its tilt well: it keeps the place
// they fix, with sigmas, and no value is named open for it.
TEST(RingTilt, ARingOnASteepDishKeepsTheTiltItsPointsFix) {
    CalculationFixture f(testing::makeDishJob(testing::posedRingDish(0.01)));
    testing::estimateSurface(f, {7, false});
    ASSERT_EQ(f.calculate(), CalcStatus::Solved) << ::testing::PrintToString(f.prompter.texts());
    EXPECT_EQ(f.results().OpenBySurface, (std::array<bool, kParamCount + 1>{}));
    for (const std::string& text : f.prompter.texts())
        EXPECT_EQ(text.find("tilt of the surface"), std::string::npos) << text;
    const auto shown = testing::shownAfterCalculation(f).paramSigma;
    for (int slot : {kTraX, kTraY, kRotX, kRotY})
        EXPECT_TRUE(shown[static_cast<std::size_t>(slot)].has_value()) << parameterCaption(slot);
}

// Points that fit a paraboloid exactly (as many as the values they determine, or fewer) have no
// noise to hide its departure from a sphere: it is never taken for one. They were: a 4-point dish
// with 7 parameters was named a sphere whose tilt the points cannot determine, its distances from
// the sphere taken for their noise.
TEST(RingTilt, PointsWithoutNoiseNeverTakeAParaboloidForASphere) {
    struct Case {
        const char* name;
        double inner, outer;
        SurfacePreset preset;
    };
    for (const Case& c : {Case{"dish, 7 parameters", 40.0, 350.0, {7, true}},
                          Case{"ring, 12 parameters", 150.0, 150.5, {12, false}}}) {
        SCOPED_TRACE(c.name);
        const JobState job = tiltedSurfaceJob(testing::paraboloidShape(1500.0),
                                              {4, c.inner, c.outer, 0.01, 44, 12.0, 0.6, 1.0});
        const SurfaceFit fit = testing::fitSurfaceInUnit(job, 1.0, c.preset);
        for (const std::string& text : fit.shown.messages)
            EXPECT_EQ(text.find("tilt of the surface"), std::string::npos) << text;
    }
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
