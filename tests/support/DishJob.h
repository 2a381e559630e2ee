#pragma once
// Paraboloid jobs for the tests and benchmarks of the paraboloid flow: the nominal surface is the
// dish z = r²/(4f), profiled with a vertex every 0.5 mm (or a coarser step) up to a radius of
// 400 mm or another reach (the profile's vertices lie on the dish, its segments inside it); the
// MCS points lie on it between two radii at random azimuths, carried into the MCS by a known
// transformation (MCS = Rᵀ·(OCS - T), x-y'-z'' rotation), with optional normal noise on the MCS
// coordinates. As after loading, each OCS point is the foot point of its raw MCS point.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "KnownTransformJob.h"
#include "engine/FootPoint.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"
#include "shared/Rotations.h"

namespace kal::testing {

struct DishRecipe {
    double focal = 100.0;  // f of z = r²/(4f), mm
    std::int32_t points = 24;
    KnownTransform truth;  // OCS = T + R·MCS (scale 1)
    double noise = 0.0;    // σ of the MCS noise per coordinate, mm
    double innerRadius = 20.0, outerRadius = 400.0;
    std::uint64_t seed = 9;
    double profileStep = 0.5;     // mm between the profile's vertices, a divisor of the reach
    double profileReach = 400.0;  // mm, the radius of the profile's last vertex
    // k of a surface z = r²/(4f) + k·r⁴ that is no paraboloid (1/mm³); 0: the paraboloid.
    double quartic = 0.0;
    // The points on the profile's chords (its polyline) instead of on the surface it samples.
    bool onChords = false;
};

// The height of the recipe's surface at radius r.
inline double dishHeight(double focal, double quartic, double r) {
    return r * r / (4 * focal) + quartic * r * r * r * r;
}

inline Matrix dishProfile(double focal, double step = 0.5, double quartic = 0.0, double reach = 400.0) {
    const auto rows = static_cast<std::int32_t>(std::lround(reach / step)) + 1;
    Matrix profile(rows, 2);
    for (std::int32_t i = 1; i <= rows; ++i) {
        const double r = step * (i - 1);
        profile(i, 1) = r;
        profile(i, 2) = dishHeight(focal, quartic, r);
    }
    return profile;
}

// Point k's MCS point (and its transformed copy) at m, its OCS point the foot point of m, as after
// loading.
inline void placeDishPoint(JobState& job, std::int32_t k, const double (&m)[3]) {
    const auto kz = static_cast<std::size_t>(k);
    job.MCS_X.set(k, m[0]);
    job.MCS_Y.set(k, m[1]);
    job.MCS_Z[kz] = m[2];
    job.MCSt_X.set(k, m[0]);
    job.MCSt_Y.set(k, m[1]);
    job.MCSt_Z[kz] = m[2];
    double f[3];
    paraboloidFootPoint(job.ShapeProfile, m[0], m[1], m[2], f[0], f[1], f[2]);
    job.OCS_X.set(k, f[0]);
    job.OCS_Y.set(k, f[1]);
    job.OCS_Z[kz] = f[2];
}

// The job's MCS points divided by `scale` (so that scale fits them onto the dish), each OCS point
// the foot point of its raw MCS point, as after loading.
inline void sizeDishPointsFor(JobState& job, double scale) {
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        const auto kz = static_cast<std::size_t>(k);
        const double m[3] = {job.MCS_X[k] / scale, job.MCS_Y[k] / scale, job.MCS_Z[kz] / scale};
        placeDishPoint(job, k, m);
    }
}

// The dish f 200 mm on a 0.5 mm profile, `points` points between r = 20 and 400 mm, posed by
// T (30, 12, -8) mm and rot (0.05, -0.03, 0.4) rad, noise 0.01 mm.
inline DishRecipe posedDish(std::int32_t points) {
    DishRecipe r;
    r.focal = 200.0;
    r.points = points;
    r.noise = 0.01;
    r.truth.tra[0] = 30.0;
    r.truth.tra[1] = 12.0;
    r.truth.tra[2] = -8.0;
    r.truth.rot[0] = 0.05;
    r.truth.rot[1] = -0.03;
    r.truth.rot[2] = 0.4;
    return r;
}

// The posed dish's turn about its axis (0.4 rad) as the panel's text gives it, to hold rot z'' at,
// and that text's value in rad.
inline constexpr const char* kPosedDishTurnText = "22.918";
inline double posedDishTurn() { return std::stod(kPosedDishTurnText) * M_PI / 180.0; }

// 30 points of the posed dish on one ring about its axis (r from 199.99 to 200 mm), noise `noise`.
inline DishRecipe posedRingDish(double noise) {
    DishRecipe r = posedDish(30);
    r.innerRadius = 199.99;
    r.outerRadius = 200.0;
    r.noise = noise;
    return r;
}

// `points` points on the dish of focal length `focal` read against a profile of step `step`,
// noise `noise`, under a pose of up to ±20 mm and ±0.05 rad (rot z'' 0) drawn from the seed.
inline DishRecipe smallPoseDish(double focal, double step, std::int32_t points, double noise,
                                std::uint64_t seed) {
    std::mt19937_64 rng(seed * 31 + static_cast<std::uint64_t>(focal));
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    DishRecipe r;
    r.focal = focal;
    r.points = points;
    r.profileStep = step;
    r.noise = noise;
    r.seed = seed;
    for (double& t : r.truth.tra) t = 20.0 * unit(rng);
    r.truth.rot[0] = 0.05 * unit(rng);
    r.truth.rot[1] = 0.05 * unit(rng);
    return r;
}

// The height of the profile polyline at radius r (its last segment carried on).
inline double polylineHeight(const Matrix& profile, double r) {
    std::int32_t i = 1;
    while (i + 2 <= profile.rows() && profile(i + 1, 1) < r) ++i;
    const double r0 = profile(i, 1), r1 = profile(i + 1, 1);
    return profile(i, 2) + (profile(i + 1, 2) - profile(i, 2)) * (r - r0) / (r1 - r0);
}

// The recipe's job with its points drawn on the surface of revolution whose height at radius r is
// `height(r)` (on the chords of `profile` with recipe.onChords), `profile` its shape profile.
template <class Height>
JobState makeJobOnSurface(const DishRecipe& recipe, const Matrix& profile, Height height) {
    JobState job;
    setMillimetreDegree(job);
    const std::int32_t n = recipe.points;
    sizeIdentical(job, n);
    job.ShapeProfile = profile;
    Matrix M(3, 3);
    matFromAnglesXYZ(recipe.truth.rot[0], recipe.truth.rot[1], recipe.truth.rot[2], M);
    std::mt19937_64 rng(recipe.seed);
    std::uniform_real_distribution<double> radius(recipe.innerRadius, recipe.outerRadius),
        azimuth(-M_PI, M_PI);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (std::int32_t k = 1; k <= n; ++k) {
        const double r = radius(rng), phi = azimuth(rng);
        const double o[3] = {r * std::cos(phi), r * std::sin(phi),
                             recipe.onChords ? polylineHeight(job.ShapeProfile, r) : height(r)};
        double m[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i] += M(j + 1, i + 1) * (o[j] - recipe.truth.tra[j]);
        if (recipe.noise > 0.0)
            for (double& c : m) c += recipe.noise * noise(rng);
        placeDishPoint(job, k, m);
    }
    job.SeedPointIndex = {0, 1, 2, 3};
    job.SeedPointNames = {"", "P1", "P2", "P3"};
    job.ScaleX() = job.ScaleY() = job.ScaleZ() = job.ScaleXYZ() = 1.0;
    job.MaxIteration = 100;
    job.NormMode = kNormL2;
    job.ParaboloidMode = true;
    job.TrafoFormGeladen = true;
    job.RichtungMCStoOCS = true;
    job.DataLoaded = true;
    return job;
}

inline JobState makeDishJob(const DishRecipe& recipe) {
    return makeJobOnSurface(
        recipe, dishProfile(recipe.focal, recipe.profileStep, recipe.quartic, recipe.profileReach),
        [&recipe](double r) { return dishHeight(recipe.focal, recipe.quartic, r); });
}

// The posed dish's job with its 40 MCS points scattered through a ball of 100 mm about (0, 0, 50),
// each OCS point the foot point of its MCS point: they lie on no surface.
inline JobState ballOfPointsJob() {
    JobState job = makeDishJob(posedDish(40));
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        double m[3];
        do {
            for (double& e : m) e = 100.0 * unit(rng);
        } while (std::hypot(m[0], m[1], m[2]) > 100.0);
        m[2] += 50.0;
        placeDishPoint(job, k, m);
    }
    return job;
}

}  // namespace kal::testing
