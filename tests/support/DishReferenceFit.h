#pragma once
// An independent orthogonal-distance fit of a dish job's pose, for tests that check the program's
// paraboloid fit against a best fit found apart from it: its distances come from a foot point
// found here by trying every segment of the profile, not from the program's search.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "shared/JobState.h"
#include "shared/Matrix.h"
#include "shared/Rotations.h"

namespace kal::testing {

// tra x, tra y, tra z (mm), rot x, rot y', rot z'' (rad).
using DishPose = std::array<double, 6>;

// The nearest point of the profile polyline to (ρ, z) in the half-plane, by trying every segment
// that can hold it: each segment with its ends, the first one carried on inwards as far as the
// axis where the profile does not start on it, the last one outwards. The segments tried are all those whose
// radii come within B of ρ, B the distance of a vertex next to ρ in radius (radii grow along the rows).
inline void bruteForceProfileFoot(const Matrix& profile, double rho, double z, double& footR, double& footZ) {
    const std::int32_t n = profile.rows();
    std::int32_t lo = 1, hi = n;  // the first vertex with a radius ≥ ρ, or n
    while (lo < hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (profile(mid, 1) < rho)
            lo = mid + 1;
        else
            hi = mid;
    }
    double bound = std::hypot(profile(lo, 1) - rho, profile(lo, 2) - z);
    if (lo > 1) bound = std::min(bound, std::hypot(profile(lo - 1, 1) - rho, profile(lo - 1, 2) - z));
    double best = INFINITY;
    std::int32_t first = lo;  // back to the first segment that reaches ρ − B
    while (first > 1 && profile(first, 1) >= rho - bound) --first;
    for (std::int32_t j = first; j < n && profile(j, 1) <= rho + bound; ++j) {
        if (profile(j + 1, 1) < rho - bound) continue;
        const double r0 = profile(j, 1), z0 = profile(j, 2);
        const double dr = profile(j + 1, 1) - r0, dz = profile(j + 1, 2) - z0;
        const double l2 = dr * dr + dz * dz;
        double t = l2 > 0 ? ((rho - r0) * dr + (z - z0) * dz) / l2 : 0.0;
        if (t < 0 && !(j == 1 && r0 != 0.0)) t = 0;
        // Carried on inwards, the first segment ends on the axis (past it, it runs in the mirrored
        // half-plane, off the surface).
        if (j == 1 && r0 > 0.0 && dr > 0.0) t = std::max(t, -r0 / dr);
        if (t > 1 && j + 1 != n) t = 1;
        const double fr = r0 + t * dr, fz = z0 + t * dz;
        const double d = std::hypot(rho - fr, z - fz);
        if (d < best) best = d, footR = fr, footZ = fz;
    }
}

// The foot point of a point (x, y, z) on the surface of revolution, found by bruteForceProfileFoot;
// a point on the axis takes the azimuth-0 half-plane.
inline void bruteForceSurfaceFoot(const Matrix& profile, const double p[3], double f[3]) {
    const double rho = std::hypot(p[0], p[1]);
    double fr = 0, fz = 0;
    bruteForceProfileFoot(profile, rho, p[2], fr, fz);
    const double c = rho > 0 ? p[0] / rho : 1.0, s = rho > 0 ? p[1] / rho : 0.0;
    f[0] = c * fr;
    f[1] = s * fr;
    f[2] = fz;
}

// Σ |t − foot(t)|² over the identical points t = T + R·diag(scale)·m of the job, the foot found by
// trying every segment; the residual vectors into `residuals`.
inline double footDistanceSum(const JobState& job, const double tra[3], const Matrix& R,
                              const double scale[3], std::vector<double>* residuals) {
    double s = 0.0;
    if (residuals) residuals->clear();
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        const double m[3] = {scale[0] * job.MCS_X[k], scale[1] * job.MCS_Y[k],
                             scale[2] * job.MCS_Z[static_cast<std::size_t>(k)]};
        double t[3];
        for (int i = 0; i < 3; ++i) {
            t[i] = tra[i];
            for (int j = 0; j < 3; ++j) t[i] += R(i + 1, j + 1) * m[j];
        }
        double f[3];
        bruteForceSurfaceFoot(job.ShapeProfile, t, f);
        for (int i = 0; i < 3; ++i) {
            s += (t[i] - f[i]) * (t[i] - f[i]);
            if (residuals) residuals->push_back(t[i] - f[i]);
        }
    }
    return s;
}

// The sum of squared distances of the MCS points, carried by a pose, from their foot points on the
// job's surface profile: what an orthogonal-distance fit of the dish minimises.
struct DishSurface {
    const JobState& job;
    bool turnFree;               // rot z'' estimated
    std::array<bool, 6> held{};  // further values held where a fit starts

    // The pose's entries a fit moves.
    std::vector<std::size_t> freeValues() const {
        std::vector<std::size_t> out;
        for (std::size_t c = 0; c < (turnFree ? 6u : 5u); ++c)
            if (!held[c]) out.push_back(c);
        return out;
    }
    int unknowns() const { return static_cast<int>(freeValues().size()); }

    double sum(const DishPose& p, std::vector<double>* residuals = nullptr) const {
        Matrix M(3, 3);
        matFromAnglesXYZ(p[3], p[4], p[5], M);
        const double unit[3] = {1.0, 1.0, 1.0};
        return footDistanceSum(job, p.data(), M, unit, residuals);
    }
};

// Solves a·x = b (u unknowns) by elimination with partial pivoting.
template <std::size_t N>
std::array<double, N> solveSystem(std::array<std::array<double, N>, N> a, std::array<double, N> b, int u) {
    for (int c = 0; c < u; ++c) {
        int pivot = c;
        for (int r = c + 1; r < u; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r < u; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < u; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    std::array<double, N> x{};
    for (int c = u - 1; c >= 0; --c) {
        double s = b[c];
        for (int k = c + 1; k < u; ++k) s -= a[c][k] * x[k];
        x[c] = s / a[c][c];
    }
    return x;
}

inline DishPose solveDishSystem(std::array<std::array<double, 6>, 6> a, DishPose b, int u) {
    return solveSystem<6>(a, b, u);
}

// Levenberg–Marquardt (diagonal damping) from p over the surface's free values (translations
// first, in mm; the others in rad or as factors); returns the pose it ends at. Written apart from
// the program's surface fit, so that tests can check that fit against it.
template <class Surface, std::size_t N>
std::array<double, N> levenbergMarquardt(const Surface& s, std::array<double, N> p) {
    using Pose = std::array<double, N>;
    const std::vector<std::size_t> free = s.freeValues();
    const int u = static_cast<int>(free.size());
    const auto uz = free.size();
    double lambda = 1e-3;
    std::vector<double> r, rp, rm;
    double sum = s.sum(p, &r);
    for (int iteration = 0; iteration < 300; ++iteration) {
        std::vector<std::vector<double>> J(N);
        for (std::size_t c = 0; c < uz; ++c) {
            const double h = free[c] < 3 ? 1e-5 : 1e-8;
            Pose a = p, b = p;
            a[free[c]] += h;
            b[free[c]] -= h;
            s.sum(a, &rp);
            s.sum(b, &rm);
            J[c].resize(r.size());
            for (std::size_t i = 0; i < r.size(); ++i) J[c][i] = (rp[i] - rm[i]) / (2 * h);
        }
        std::array<std::array<double, N>, N> normal{};
        Pose g{};
        for (std::size_t c = 0; c < uz; ++c) {
            for (std::size_t i = 0; i < r.size(); ++i) g[c] -= J[c][i] * r[i];
            for (std::size_t e = 0; e < uz; ++e)
                for (std::size_t i = 0; i < r.size(); ++i) normal[c][e] += J[c][i] * J[e][i];
        }
        bool taken = false;
        double largest = 0.0;
        while (lambda < 1e14) {
            auto damped = normal;
            for (std::size_t c = 0; c < uz; ++c) damped[c][c] = normal[c][c] * (1.0 + lambda) + 1e-12;
            const Pose x = solveSystem<N>(damped, g, u);
            Pose q = p;
            largest = 0.0;
            for (std::size_t c = 0; c < uz; ++c) {
                q[free[c]] += x[c];
                largest = std::max(largest, std::fabs(x[c]));
            }
            const double trial = s.sum(q, &rp);
            if (trial < sum) {
                p = q;
                sum = trial;
                r = rp;
                lambda = std::max(lambda * 0.1, 1e-12);
                taken = true;
                break;
            }
            if (largest < 1e-11) break;
            lambda *= 10.0;
        }
        if (!taken || largest < 1e-11) break;
    }
    return p;
}

inline DishPose dishLevenbergMarquardt(const DishSurface& s, DishPose p) { return levenbergMarquardt(s, p); }

// tra x, tra y, tra z (mm), rot x, rot y', rot z'' (rad), scale x, scale y, scale z.
using ScaledDishPose = std::array<double, 9>;

// The same sum with the points scaled before they are turned, t = T + R·diag(s)·m, as the
// program's model scales them: with one scale (scale xyz, in entry 6) or three axis scales.
struct ScaledDishSurface {
    const JobState& job;
    bool turnFree;            // rot z'' estimated
    bool threeScales;         // scale x, scale y, scale z estimated apart
    bool scalesHeld = false;  // the scales stay where a fit starts

    std::vector<std::size_t> freeValues() const {
        std::vector<std::size_t> out{0, 1, 2, 3, 4};
        if (turnFree) out.push_back(5);
        if (scalesHeld) return out;
        out.push_back(6);
        if (threeScales) out.insert(out.end(), {7, 8});
        return out;
    }

    double sum(const ScaledDishPose& p, std::vector<double>* residuals = nullptr) const {
        const double scale[3] = {p[6], threeScales ? p[7] : p[6], threeScales ? p[8] : p[6]};
        Matrix M(3, 3);
        matFromAnglesXYZ(p[3], p[4], p[5], M);
        return footDistanceSum(job, p.data(), M, scale, residuals);
    }
};

// The lowest sum of squares from several starts: the given ones, the identity (with the held
// values of the first) and starts shifted and tilted from the first by up to ±shift mm and ±tilt
// rad (turned anywhere about the axis where the turn is free). Deterministic.
inline DishPose dishBestFitFromStarts(const DishSurface& s, std::vector<DishPose> starts, double shift = 20.0,
                                      double tilt = 0.05, int randomStarts = 4) {
    const DishPose first = starts.front();
    DishPose identity{};
    for (std::size_t c = 0; c < 6; ++c)
        if (s.held[c] || (c == 5 && !s.turnFree)) identity[c] = first[c];
    starts.push_back(identity);
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < randomStarts; ++i) {
        DishPose p = first;
        for (std::size_t c = 0; c < 5; ++c)
            if (!s.held[c]) p[c] += (c < 3 ? shift : tilt) * unit(rng);
        if (s.turnFree) p[5] += M_PI * unit(rng);
        starts.push_back(p);
    }
    DishPose best{};
    double bestSum = INFINITY;
    for (const DishPose& start : starts) {
        const DishPose p = dishLevenbergMarquardt(s, start);
        const double sum = s.sum(p);
        if (sum < bestSum) {
            bestSum = sum;
            best = p;
        }
    }
    return best;
}

}  // namespace kal::testing
