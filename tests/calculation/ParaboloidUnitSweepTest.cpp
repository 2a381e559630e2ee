// The paraboloid flow with free scales on generated dishes (f 100-2000 mm, 20 to 10^4 points, axes
// tilted 0-30° against the MCS z axis, noise 0.005-0.1 mm, profiles with a vertex every 0.5 to
// 50 mm, scale xyz or scale x, y and z free), each fitted with its MCS points in seven units (divided
// by 1, 2, 1/3, 25.4, 1e-3, 1e3 and 1e-5): every unit shows the same fit, the scales k times as
// large (in the units far from the points' own, thresholds fixed in MCS units chose other places on
// a valley's dimpled floor, tra x up to 1.4 mm apart). On profiles
// fine enough for their points the fit is the best one an independent least-squares fit finds
// from several starts (DishScaleReferenceFit.h), and its scales lie within 3 sigmas of it where the
// points determine them; where it names a change of the scales open, its pose is the best one at
// the scales it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/ParameterStates.h"
#include "support/DishUnitFits.h"

namespace kal {
namespace {

using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::DishScales;
using testing::ScalePose;
using testing::ShownDishFit;

struct SweepJob {
    DishRecipe recipe;
    DishScales scales = DishScales::One;
    double tiltDegrees = 0.0;
};

std::string describe(const SweepJob& j) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "f %.0f mm, %d points, tilt %.1f°, noise %.3f mm, step %.1f mm, %s, seed %llu",
                  j.recipe.focal, j.recipe.points, j.tiltDegrees, j.recipe.noise, j.recipe.profileStep,
                  j.scales == DishScales::One ? "scale xyz" : "scale x, y, z",
                  static_cast<unsigned long long>(j.recipe.seed));
    return text;
}

// The jobs, drawn from a fixed seed. The point counts are given so that few jobs are large: the
// time of the sweep goes with the points.
std::vector<SweepJob> sweepJobs() {
    const std::int32_t counts[] = {20,  20,  24,  30,  36,  40,  50,  60,  70,    80,   100,  120,
                                   150, 200, 250, 300, 400, 500, 600, 800, 10000, 1500, 1000, 700};
    const double steps[] = {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0};
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SweepJob> jobs;
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        SweepJob j;
        DishRecipe& r = j.recipe;
        r.points = counts[i];
        r.focal = 100.0 * std::pow(20.0, unit(rng));
        r.noise = 0.005 * std::pow(20.0, unit(rng));
        // Half the profiles fine, the others anything up to 50 mm.
        r.profileStep = i % 4 < 2 ? 0.5 : steps[static_cast<std::size_t>(unit(rng) * std::size(steps))];
        r.innerRadius = 10.0 + 90.0 * unit(rng);
        r.outerRadius = 300.0 + 100.0 * unit(rng);
        r.seed = 100 + i;
        for (double& t : r.truth.tra) t = 50.0 * (2.0 * unit(rng) - 1.0);
        // Two dishes stand on the MCS z axis, where the axis scales slide exactly.
        j.tiltDegrees = i == 5 || i == 9 ? 0.0 : 30.0 * unit(rng);
        testing::tiltDish(r, j.tiltDegrees * M_PI / 180.0, 2.0 * M_PI * unit(rng));
        r.truth.rot[2] = testing::posedDishTurn();
        j.scales = i % 2 == 0 ? DishScales::One : DishScales::Three;
        jobs.push_back(j);
    }
    return jobs;
}

// The fits of one job in two units agree to rounding where the valley of the optimum is narrow; in
// the flattest ones (a sigma of tra x above 100 mm on 20 points of a flat dish) they end within a
// few hundredths of their sigmas of each other, where the valley's curvature, and with it a sigma,
// differs by up to a third.
constexpr testing::UnitAgreement kAgreement{0.05};

// A profile whose chords sag below its surface by less than a hundredth of the noise.
bool fineProfile(const DishRecipe& r) {
    return r.profileStep * r.profileStep / (16.0 * r.focal) < 0.01 * r.noise;
}

// The job's fit against the independent one, at its own size (k = 1).
void expectTheBestFit(const JobState& job, const SweepJob& j, const ShownDishFit& shown) {
    DishScaleProblem problem{job};
    problem.threeScales = j.scales == DishScales::Three;
    problem.normalRows = true;
    problem.stallShare = 1e-9L;
    ScalePose fitted{};
    for (std::size_t i = 0; i < 6; ++i) fitted[i] = shown.params[kTraX + i];
    for (std::size_t i = 0; i < 3; ++i) fitted[6 + i] = shown.params[kScaleX + i];
    const bool open =
        std::any_of(shown.openByScaleTrade.begin(), shown.openByScaleTrade.end(), [](bool b) { return b; });
    // Points spread over the dish lie on no ring.
    if (j.scales == DishScales::One) {
        EXPECT_FALSE(open) << ::testing::PrintToString(shown.messages);
    }
    ScalePose truth = testing::truthScalePose(j.recipe, 1.0);
    if (open) {
        // Named open: the pose is the best one at the scales shown.
        problem.scaleFree = false;
        for (std::size_t i = 6; i < 9; ++i) truth[i] = fitted[i];
    }
    const DishScaleFit reference = testing::referenceScaleFitFromStarts(problem, {truth, fitted}, 0.5L);
    // The profile's vertices make dimples whose minima differ by a fraction of s0² where the points
    // slide along the surface in the valley of the optimum: the fit ends in one of the lowest.
    const long double sum = problem.sum(fitted);
    const auto redundancy =
        static_cast<long double>(job.IdenticalCount) - static_cast<long double>(problem.freeValues().size());
    EXPECT_LE(static_cast<double>(sum),
              static_cast<double>(reference.sum * (1.0L + 1e-6L) + 0.01L * reference.sum / redundancy))
        << "the sum " << static_cast<double>(sum / reference.sum - 1.0L) << " of itself above the best one's";
    if (open) return;
    // The sigma where the fit ends, independently: along a flat valley's floor the dimples' facets
    // change the curvature from place to place (20 points of a flat dish, tra x and y with sigmas
    // of 110 mm: a scale's sigma 11 % apart at places 0.02 of those sigmas apart, their sums 7e-6
    // of themselves apart).
    DishScaleFit there{fitted, sum, {}};
    std::vector<long double> gradient;
    problem.linearise(fitted, there.normal, gradient);
    const std::vector<std::size_t> free = problem.freeValues();
    for (std::size_t i = 0; i < free.size(); ++i) {
        if (free[i] < 6) continue;
        const int slot = j.scales == DishScales::One ? kScaleXYZ : kScaleX + static_cast<int>(free[i]) - 6;
        SCOPED_TRACE(parameterCaption(slot));
        const long double sigma = testing::referenceSigma(problem, reference, i);
        EXPECT_NEAR(shown.params[static_cast<std::size_t>(slot)],
                    static_cast<double>(reference.pose[free[i]]), static_cast<double>(3.0L * sigma));
        ASSERT_TRUE(shown.sigmas[static_cast<std::size_t>(slot)].has_value());
        const long double sigmaThere = testing::referenceSigma(problem, there, i);
        EXPECT_NEAR(*shown.sigmas[static_cast<std::size_t>(slot)], static_cast<double>(sigmaThere),
                    0.1 * static_cast<double>(sigmaThere));
    }
}

// The sweep's jobs that estimate the given scales (half of them each), in four units each.
void sweep(DishScales scales) {
    int jobs = 0, fine = 0, open = 0;
    for (const SweepJob& j : sweepJobs()) {
        if (j.scales != scales) continue;
        ++jobs;
        SCOPED_TRACE(describe(j));
        const JobState job = testing::makeDishJob(j.recipe);
        const ShownDishFit base = testing::fitDishInUnit(job, 1.0, j.scales);
        for (double k : {2.0, 1.0 / 3.0, 25.4, 1e-3, 1e3, 1e-5})
            testing::expectSameFitInUnit(base, testing::fitDishInUnit(job, k, j.scales), k, kAgreement);
        if (!fineProfile(j.recipe) || base.status != CalcStatus::Solved) continue;
        ++fine;
        if (base.openByScaleTrade[kScaleX] || base.openByScaleTrade[kScaleXYZ]) ++open;
        expectTheBestFit(job, j, base);
    }
    std::printf(
        "[ units    ] %d jobs in 7 units; %d on fine profiles against the independent fit, %d of them "
        "with a change of the scales named open\n",
        jobs, fine, open);
}

TEST(ParaboloidUnitSweep, WithScaleXyzEveryUnitShowsTheSameFitAndFineProfilesTheBestOne) {
    sweep(DishScales::One);
}

TEST(ParaboloidUnitSweep, WithAxisScalesEveryUnitShowsTheSameFitAndFineProfilesTheBestOne) {
    sweep(DishScales::Three);
}

}  // namespace
}  // namespace kal
