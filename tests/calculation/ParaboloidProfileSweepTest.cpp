// The surface fit with free scales on every kind of profile the program reads (paraboloid, quartic
// dish, sphere cap, cone), on rings and on whole dishes, with the 7-, 9- and 12-parameter presets,
// rot z'' held and free, each job fitted with its MCS points in seven units (divided by 1, 2, 1/3,
// 25.4, 1e-3, 1e3 and 1e-5): every unit shows the same fit (status, messages, pose, shape, the
// scales k times as large, sigmas and s0), no fit is "Solved" with s0 below a tenth of the noise
// (the points drawn onto a spot or a line of the surface), and on profiles fine enough for their
// points every "Solved" fit has the lowest sum an independent least-squares fit finds from several
// starts (DishScaleReferenceFit.h), at the values the fit names open where it names any.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/ParameterStates.h"
#include "support/SurfaceProfileJobs.h"

namespace kal {
namespace {

using testing::DishRecipe;
using testing::DishScaleFit;
using testing::DishScaleProblem;
using testing::ProfileKind;
using testing::ScalePose;
using testing::ShownDishFit;
using testing::SurfaceFit;
using testing::SurfacePreset;
using testing::SurfaceShape;

struct SweepJob {
    DishRecipe recipe;
    SurfaceShape shape;
    SurfacePreset preset;
    double tiltDegrees = 0.0;
    double scale = 1.0;  // the points drawn at 1/scale of the surface's size
    bool ring = false;
};

std::string describe(const SweepJob& j) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "%s %.4g (q %.3g), %s r %.2f-%.2f mm, %d points, tilt %.1f°, noise %.4f mm, step %.2f mm, "
                  "scale %.4g, %d parameters, rot z'' %s, seed %llu",
                  testing::profileName(j.shape.kind), j.shape.size, j.shape.quartic, j.ring ? "ring" : "dish",
                  j.recipe.innerRadius, j.recipe.outerRadius, j.recipe.points, j.tiltDegrees, j.recipe.noise,
                  j.recipe.profileStep, j.scale, j.preset.parameters, j.preset.turnFree ? "free" : "held",
                  static_cast<unsigned long long>(j.recipe.seed));
    return text;
}

// The largest sag of the profile's chords below the surface they sample (mm): a chord of step h
// sags by h²·z''/8 where the surface is flat (the paraboloid's z'' is 1/(2f), the quartic's at most
// 1/(2f) + 12·q·r² at the reach), a chord of the sphere by L²/(8R), L = h/cos of its slope (largest
// at the reach); the cone's chords lie on it.
double chordSag(const SweepJob& j) {
    const double h = j.recipe.profileStep, reach = j.recipe.profileReach;
    switch (j.shape.kind) {
        case ProfileKind::Paraboloid:
            return h * h / (16.0 * j.shape.size);
        case ProfileKind::Quartic:
            return h * h / 8.0 * (1.0 / (2.0 * j.shape.size) + 12.0 * j.shape.quartic * reach * reach);
        case ProfileKind::SphereCap: {
            const double R = j.shape.size, c = std::sqrt(R * R - reach * reach) / R;
            return h * h / (8.0 * R * c * c);
        }
        case ProfileKind::Cone:
            return 0.0;
    }
    return 0.0;
}

// A profile whose chords sag below its surface by less than a hundredth of the noise.
bool fineProfile(const SweepJob& j) { return chordSag(j) < 0.01 * j.recipe.noise; }

// The jobs, drawn from a fixed seed: each kind of profile on a ring and on a whole dish, with each
// preset, rot z'' free on every other job (on the other half of them on the next kind); two
// profiles in three fine (a vertex every 0.5 mm), the others anything up to 20 mm.
std::vector<SweepJob> sweepJobs() {
    const double steps[] = {1.0, 2.0, 5.0, 10.0, 20.0};
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SweepJob> jobs;
    int index = 0;
    for (ProfileKind kind :
         {ProfileKind::Paraboloid, ProfileKind::Quartic, ProfileKind::SphereCap, ProfileKind::Cone})
        for (bool ring : {true, false})
            for (int parameters : {7, 9, 12}) {
                SweepJob j;
                j.ring = ring;
                j.preset = {parameters, (index + index / 6) % 2 == 1};
                DishRecipe& r = j.recipe;
                r.seed = 300 + static_cast<std::uint64_t>(index);
                switch (kind) {
                    case ProfileKind::Paraboloid:
                        j.shape = testing::paraboloidShape(100.0 * std::pow(20.0, unit(rng)));
                        break;
                    case ProfileKind::Quartic:
                        // A quartic term of 1 to 30 mm at the profile's reach of 400 mm.
                        j.shape = testing::quarticShape(100.0 * std::pow(20.0, unit(rng)),
                                                        std::pow(30.0, unit(rng)) / 2.56e10);
                        break;
                    case ProfileKind::SphereCap:
                        j.shape = testing::sphereCapShape(450.0 * std::pow(4.0, unit(rng)));
                        break;
                    case ProfileKind::Cone:
                        j.shape = testing::coneShape(10.0 + 30.0 * unit(rng));
                        break;
                }
                r.noise = 0.005 * std::pow(10.0, unit(rng));
                r.profileStep =
                    index % 3 < 2 ? 0.5 : steps[static_cast<std::size_t>(unit(rng) * std::size(steps))];
                if (ring) {
                    // One ring about the axis, from a hundredth of a millimetre to 10 mm wide.
                    r.innerRadius = 100.0 + 250.0 * unit(rng);
                    r.outerRadius = r.innerRadius + std::pow(10.0, -2.0 + 3.0 * unit(rng));
                    r.points = 30 + static_cast<std::int32_t>(30.0 * unit(rng));
                } else {
                    r.innerRadius = 10.0 + 90.0 * unit(rng);
                    r.outerRadius = 300.0 + 95.0 * unit(rng);
                    r.points = 30 + static_cast<std::int32_t>(std::pow(10.0, unit(rng)) * 20.0);
                }
                for (double& t : r.truth.tra) t = 50.0 * (2.0 * unit(rng) - 1.0);
                j.tiltDegrees = 30.0 * unit(rng);
                testing::tiltDish(r, j.tiltDegrees * M_PI / 180.0, 2.0 * M_PI * unit(rng));
                r.truth.rot[2] = testing::posedDishTurn();
                j.scale = 0.5 * std::pow(4.0, unit(rng));
                jobs.push_back(j);
                ++index;
            }
    return jobs;
}

// As the unit sweep allows: to rounding where the valley is narrow, within a few hundredths of the
// sigmas along the flattest floors.
constexpr testing::UnitAgreement kAgreement{0.05};

bool anyOf(const std::array<bool, kParamCount + 1>& a) {
    return std::any_of(a.begin(), a.end(), [](bool b) { return b; });
}

// A "Solved" fit at k = 1 on a fine profile against the independent fit: where it names no value
// open, the best sum over every estimated value; where it names a change of the scales or the shape
// open, the best sum of the pose at the scales and shape it shows.
void expectTheBestFit(const JobState& job, const SweepJob& j, const SurfaceFit& fit) {
    DishScaleProblem problem{job};
    problem.threeScales = j.preset.parameters != 7;
    problem.turnFree = j.preset.turnFree;
    problem.shapeFree = j.preset.parameters == 12;
    problem.normalRows = true;
    problem.stallShare = 1e-9L;
    const ScalePose fitted = testing::scalePoseWithShape(fit.shown.params);
    ScalePose truth = testing::truthScalePose(j.recipe, j.scale);
    truth[9] = truth[10] = truth[11] = 0.0L;
    const bool open = anyOf(fit.shown.openByScaleTrade) || anyOf(fit.openByShapeTrade);
    if (open) {
        problem.scaleFree = false;
        problem.shapeFree = false;
        for (std::size_t i = 6; i < 12; ++i) truth[i] = fitted[i];
    }
    // A sphere's tilt the points leave open: the best sum of the pose at the angles it shows.
    const bool tilted = fit.openBySurface[kRotX] || fit.openBySurface[kRotY];
    if (tilted) {
        problem.tiltFree = false;
        problem.turnFree = false;
        for (std::size_t i = 3; i < 6; ++i) truth[i] = fitted[i];
    }
    const DishScaleFit reference = testing::referenceScaleFitFromStarts(problem, {truth, fitted}, 0.5L);
    const long double sum = problem.sum(fitted);
    const auto redundancy =
        static_cast<long double>(job.IdenticalCount) - static_cast<long double>(problem.freeValues().size());
    // The profile's vertices make dimples whose minima differ by a fraction of s0² along a flat
    // valley's floor: the fit ends in one of the lowest.
    EXPECT_LE(static_cast<double>(sum),
              static_cast<double>(reference.sum * (1.0L + 1e-6L) + 0.01L * reference.sum / redundancy))
        << "the sum " << static_cast<double>(sum / reference.sum - 1.0L) << " of itself above the best one's"
        << (open || tilted ? " at the values named open" : "");
}

// The sweep's jobs on one kind of profile that `chosen` takes, each in seven units.
template <class Chosen>
void sweep(ProfileKind kind, Chosen chosen) {
    int jobs = 0, solved = 0, checked = 0;
    for (const SweepJob& j : sweepJobs()) {
        if (j.shape.kind != kind || !chosen(j)) continue;
        ++jobs;
        SCOPED_TRACE(describe(j));
        JobState job = testing::makeSurfaceJob(j.recipe, j.shape);
        testing::sizeDishPointsFor(job, j.scale);
        // A fit that drew the points onto a spot or a line of the surface fits them far closer than
        // their noise: never "Solved", in any unit.
        auto expectNoCollapseSolved = [&](const SurfaceFit& fit, double k) {
            if (fit.shown.status != CalcStatus::Solved) return;
            EXPECT_GE(fit.shown.s0, 0.1 * j.recipe.noise)
                << "points divided by " << k << ": " << ::testing::PrintToString(fit.shown.messages);
        };
        const SurfaceFit base = testing::fitSurfaceInUnit(job, 1.0, j.preset);
        expectNoCollapseSolved(base, 1.0);
        for (double k : {2.0, 1.0 / 3.0, 25.4, 1e-3, 1e3, 1e-5}) {
            const SurfaceFit other = testing::fitSurfaceInUnit(job, k, j.preset);
            expectNoCollapseSolved(other, k);
            testing::expectSameSurfaceFitInUnit(base, other, k, kAgreement);
        }
        if (base.shown.status != CalcStatus::Solved) continue;
        ++solved;
        if (!fineProfile(j)) continue;
        ++checked;
        expectTheBestFit(job, j, base);
    }
    std::printf(
        "[ profiles ] %s: %d jobs in 7 units; %d solved, %d of them on fine profiles against the "
        "independent fit\n",
        testing::profileName(kind), jobs, solved, checked);
}

// Whole dishes of a paraboloid, with every preset; and cones, rings and dishes, with the size or the
// axis scales free (a cone maps onto itself scaled about its apex: its size is held where the
// points' spread matches the surface's).
bool wholeDish(const SweepJob& j) { return !j.ring; }
bool scalesWithoutShape(const SweepJob& j) { return j.preset.parameters != 12; }

TEST(ParaboloidProfileSweep, ParaboloidDishesGiveTheSameFitInEveryUnitAndNeverSolveACollapse) {
    sweep(ProfileKind::Paraboloid, wholeDish);
}

TEST(ParaboloidProfileSweep, ConesWithoutShapeAnglesGiveTheSameFitInEveryUnitAndNeverSolveACollapse) {
    sweep(ProfileKind::Cone, scalesWithoutShape);
}

// Rings of a paraboloid, whose tilt the points of a ring on a flat dish leave open as well.
TEST(ParaboloidProfileSweep, ParaboloidRingsGiveTheSameFitInEveryUnitAndNeverSolveACollapse) {
    sweep(ProfileKind::Paraboloid, [](const SweepJob& j) { return !wholeDish(j); });
}

// Sphere caps, whose tilt the points leave open (SphereTurn.h): whole dishes with every preset, and
// rings with the size alone free.
TEST(ParaboloidProfileSweep, SphereCapsGiveTheSameFitInEveryUnitAndNeverSolveACollapse) {
    sweep(ProfileKind::SphereCap, [](const SweepJob& j) { return wholeDish(j) || j.preset.parameters == 7; });
}

TEST(ParaboloidProfileSweep, SphereCapRingsWithAxisScalesGiveTheSameFitInEveryUnitAndNeverSolveACollapse) {
    sweep(ProfileKind::SphereCap,
          [](const SweepJob& j) { return !wholeDish(j) && j.preset.parameters != 7; });
}

TEST(ParaboloidProfileSweep, ConesWithShapeAnglesGiveTheSameFitInEveryUnitAndNeverSolveACollapse) {
    sweep(ProfileKind::Cone, [](const SweepJob& j) { return !scalesWithoutShape(j); });
}

// Quartic dishes and rings. A 9-parameter ring (seed 307) ended "did not converge within 1000
// steps" at k = 1 alone, 0.35 mm away from the other units' fit; a 12-parameter ring (seed 308)
// ended 4e-5 mm apart by unit along the changes of the shape it leaves open; a 7-parameter ring
// (seed 306), held at the size where its spread matches the surface's, fits best tilted there, on
// either side of the tilt that puts it about the surface's axis: it ended on the higher side, 0.017
// s0² above the other.
TEST(ParaboloidProfileSweep, QuarticDishesGiveTheSameFitInEveryUnitAndNeverSolveACollapse) {
    sweep(ProfileKind::Quartic, [](const SweepJob&) { return true; });
}

}  // namespace
}  // namespace kal
