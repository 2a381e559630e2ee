#pragma once
// An independent fit of a dish job's pose and scale to the distances of its points from the profile
// polyline, in long double, for tests that check the program's surface fit with a free scale: its
// foot points come from trying the profile's segments near each point, its steps from a
// Levenberg–Marquardt iteration on the residual vectors (t − foot) with a Jacobian by central
// differences, and its answer is the lowest sum it reaches from several starts. Nothing of the program's fit
// is used; the rotation and the shape are built here as the program's model defines them, t = T + (Rx(rot
// x)·Ry(rot y')·Rz(rot z''))ᵀ·K· diag(scale)·m, K the shape matrix of the angles xy, Azimuth z and z to xy
// (rows (1, sin xy, sin zt· cos az), (0, cos xy, sin zt·sin az), (0, 0, cos zt)).
//
// Differencing the residuals goes wrong on jobs of many points: where a point crosses the bisector
// of two segments its foot jumps from one to the other, and a step small enough to be a derivative
// elsewhere turns that jump into a slope (one such point in a thousand made a sigma a hundred times
// too small). Such jobs take the Jacobian of the orthogonal distances instead (normalRows): each
// residual vector lies along the surface's normal n at its foot and moves with the point only along
// n, so its rows are nᵀ·∂t/∂p, ∂t/∂p by central differences of the transformed point alone.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shared/JobState.h"
#include "shared/Matrix.h"
#include "support/ReferenceAlgebra.h"

namespace kal::testing {

// tra x, tra y, tra z (mm), rot x, rot y', rot z'' (rad), scale x, scale y, scale z, xy, Azimuth z,
// z to xy (rad).
using ScalePose = std::array<long double, 12>;

// The nearest point of the profile polyline to (ρ, z) in the half-plane: every segment whose radii
// come within B of ρ is tried (B the distance from a vertex next to ρ, an upper bound of the
// answer), the last one carried on outwards. The normal of the nearest segment into `normalR`,
// `normalZ` where asked for.
inline long double referenceProfileDistance(const Matrix& profile, long double rho, long double z,
                                            long double& footR, long double& footZ,
                                            long double* normalR = nullptr, long double* normalZ = nullptr) {
    const std::int32_t n = profile.rows();
    std::int32_t next = 1;  // the first vertex with a radius ≥ ρ, or n
    {
        std::int32_t lo = 1, hi = n;
        while (lo < hi) {
            const std::int32_t mid = (lo + hi) / 2;
            if (profile(mid, 1) < rho)
                lo = mid + 1;
            else
                hi = mid;
        }
        next = lo;
    }
    long double bound = std::hypot(static_cast<long double>(profile(next, 1)) - rho,
                                   static_cast<long double>(profile(next, 2)) - z);
    if (next > 1)
        bound = std::min(bound, std::hypot(static_cast<long double>(profile(next - 1, 1)) - rho,
                                           static_cast<long double>(profile(next - 1, 2)) - z));
    long double best = INFINITY;
    std::int32_t first = 1;  // the vertex before the first one with a radius ≥ ρ − B
    {
        std::int32_t lo = 1, hi = n;
        while (lo < hi) {
            const std::int32_t mid = (lo + hi) / 2;
            if (profile(mid, 1) < rho - bound)
                lo = mid + 1;
            else
                hi = mid;
        }
        first = std::max<std::int32_t>(1, lo - 1);
    }
    for (std::int32_t j = first; j < n; ++j) {
        const long double r0 = profile(j, 1), z0 = profile(j, 2);
        const long double r1 = profile(j + 1, 1), z1 = profile(j + 1, 2);
        if (r1 < rho - bound && j + 1 != n) continue;
        if (r0 > rho + bound) break;
        const long double dr = r1 - r0, dz = z1 - z0, l2 = dr * dr + dz * dz;
        long double t = l2 > 0 ? ((rho - r0) * dr + (z - z0) * dz) / l2 : 0.0L;
        t = std::max(t, 0.0L);
        if (j + 1 != n) t = std::min(t, 1.0L);
        const long double fr = r0 + t * dr, fz = z0 + t * dz;
        const long double d = std::hypot(rho - fr, z - fz);
        if (d < best) {
            best = d, footR = fr, footZ = fz;
            // The segment's normal, upwards (out of the dish's hollow).
            const long double length = std::sqrt(l2);
            if (normalR && length > 0) *normalR = -dz / length, *normalZ = dr / length;
        }
    }
    return best;
}

// The map of a pose: t = T + map·m for every MCS point m.
struct ScalePoseMap {
    long double tra[3];
    long double map[3][3];  // (Rx·Ry·Rz)ᵀ·K·diag(scale)
};

struct DishScaleProblem {
    const JobState& job;
    bool turnFree = false;     // rot z'' estimated
    bool tiltFree = true;      // rot x and rot y' estimated; otherwise they stay where the start has them
    bool threeScales = false;  // scale x, y, z apart; otherwise one scale in entry 6
    bool scaleFree = true;     // false: the scales stay where the start has them
    bool shapeFree = false;    // the shape angles estimated; otherwise they stay where the start has them
    // The Jacobian from the surface's normals (normalEquations); otherwise by differencing the
    // residual vectors, which the foot's jumps between segments can spoil on jobs of many points.
    bool normalRows = false;
    // Where the profile's dimples make the floor of a flat valley rough, the iteration creeps from
    // dimple to dimple at a sum that hardly falls: it ends where 10 steps lowered the sum by less
    // than this share of it (0: only at the step bound).
    long double stallShare = 0.0L;

    std::vector<std::size_t> freeValues() const {
        std::vector<std::size_t> out{0, 1, 2};
        if (tiltFree) out.insert(out.end(), {3, 4});
        if (turnFree) out.push_back(5);
        if (scaleFree) out.push_back(6);
        if (scaleFree && threeScales) out.insert(out.end(), {7, 8});
        if (shapeFree) out.insert(out.end(), {9, 10, 11});
        return out;
    }

    ScalePoseMap mapOf(const ScalePose& p) const {
        const auto xyz = xyzFrame(p[3], p[4], p[5]);
        const long double scale[3] = {p[6], threeScales ? p[7] : p[6], threeScales ? p[8] : p[6]};
        const long double sxy = std::sin(p[9]), cxy = std::cos(p[9]), szt = std::sin(p[11]),
                          czt = std::cos(p[11]);
        const long double shape[3][3] = {
            {1, sxy, szt * std::cos(p[10])}, {0, cxy, szt * std::sin(p[10])}, {0, 0, czt}};
        ScalePoseMap out{{p[0], p[1], p[2]}, {}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    out.map[i][j] += xyz[k][i] * shape[k][j] * scale[j];  // the transpose
        return out;
    }

    // Point k carried by the map.
    void carry(const ScalePoseMap& f, std::int32_t k, long double t[3]) const {
        const long double m[3] = {job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)]};
        for (int i = 0; i < 3; ++i)
            t[i] = f.tra[i] + f.map[i][0] * m[0] + f.map[i][1] * m[1] + f.map[i][2] * m[2];
    }

    // The residual vector v = t − foot of a carried point, and the unit normal n of the surface along
    // it (the segment's, where t lies on the profile).
    void residual(const long double t[3], long double v[3], long double n[3]) const {
        const long double rho = std::hypot(t[0], t[1]);
        long double fr = 0.0L, fz = 0.0L, nr = 0.0L, nz = 1.0L;
        const long double d = referenceProfileDistance(job.ShapeProfile, rho, t[2], fr, fz, &nr, &nz);
        const long double c = rho > 0 ? t[0] / rho : 1.0L, s = rho > 0 ? t[1] / rho : 0.0L;
        v[0] = t[0] - c * fr;
        v[1] = t[1] - s * fr;
        v[2] = t[2] - fz;
        if (d > 0) {
            for (int i = 0; i < 3; ++i) n[i] = v[i] / d;
        } else {
            n[0] = c * nr;
            n[1] = s * nr;
            n[2] = nz;
        }
    }

    // The residual vectors t − foot of every identical point into `r` (if given); their square sum.
    long double sum(const ScalePose& p, std::vector<long double>* r = nullptr) const {
        const ScalePoseMap f = mapOf(p);
        if (r) r->clear();
        long double total = 0.0L;
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            long double t[3], v[3], n[3];
            carry(f, k, t);
            residual(t, v, n);
            for (long double e : v) {
                total += e * e;
                if (r) r->push_back(e);
            }
        }
        return total;
    }

    // The normal equations of the orthogonal distances at p over the free values: N = Σ aᵀa and
    // g = −Σ aᵀ·d, a = nᵀ·∂t/∂p and d = nᵀ·v of each point; the sum of squares.
    long double normalEquations(const ScalePose& p, std::vector<std::vector<long double>>& N,
                                std::vector<long double>& g) const {
        const std::vector<std::size_t> free = freeValues();
        const std::size_t u = free.size();
        // The transformation is linear in the translations and scales and smooth in the angles.
        std::vector<ScalePoseMap> ahead(u), behind(u);
        std::vector<long double> steps(u);
        for (std::size_t c = 0; c < u; ++c) {
            steps[c] = free[c] < 3 || (free[c] >= 6 && free[c] < 9) ? 1e-3L : 1e-6L;
            ScalePose a = p, b = p;
            a[free[c]] += steps[c];
            b[free[c]] -= steps[c];
            ahead[c] = mapOf(a);
            behind[c] = mapOf(b);
        }
        const ScalePoseMap at = mapOf(p);
        N.assign(u, std::vector<long double>(u, 0.0L));
        g.assign(u, 0.0L);
        std::vector<long double> a(u);
        long double total = 0.0L;
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
            long double t[3], v[3], n[3];
            carry(at, k, t);
            residual(t, v, n);
            const long double d = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
            total += v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            for (std::size_t c = 0; c < u; ++c) {
                long double tp[3], tm[3];
                carry(ahead[c], k, tp);
                carry(behind[c], k, tm);
                a[c] = 0.0L;
                for (int i = 0; i < 3; ++i) a[c] += n[i] * (tp[i] - tm[i]) / (2 * steps[c]);
            }
            for (std::size_t c = 0; c < u; ++c) {
                g[c] -= a[c] * d;
                for (std::size_t e = 0; e < u; ++e) N[c][e] += a[c] * a[e];
            }
        }
        return total;
    }

    // The same by central differences of the residual vectors over the free values (steps of 1e-6 mm
    // and 1e-9).
    long double differencedEquations(const ScalePose& p, std::vector<std::vector<long double>>& N,
                                     std::vector<long double>& g) const {
        const std::vector<std::size_t> free = freeValues();
        const std::size_t u = free.size();
        std::vector<long double> r, rp, rm;
        const long double total = sum(p, &r);
        std::vector<std::vector<long double>> J(u);
        for (std::size_t c = 0; c < u; ++c) {
            const long double h = free[c] < 3 ? 1e-6L : 1e-9L;
            ScalePose a = p, b = p;
            a[free[c]] += h;
            b[free[c]] -= h;
            sum(a, &rp);
            sum(b, &rm);
            J[c].resize(r.size());
            for (std::size_t i = 0; i < r.size(); ++i) J[c][i] = (rp[i] - rm[i]) / (2 * h);
        }
        N.assign(u, std::vector<long double>(u, 0.0L));
        g.assign(u, 0.0L);
        for (std::size_t c = 0; c < u; ++c) {
            for (std::size_t e = 0; e < u; ++e)
                for (std::size_t i = 0; i < r.size(); ++i) N[c][e] += J[c][i] * J[e][i];
            for (std::size_t i = 0; i < r.size(); ++i) g[c] -= J[c][i] * r[i];
        }
        return total;
    }

    long double linearise(const ScalePose& p, std::vector<std::vector<long double>>& N,
                          std::vector<long double>& g) const {
        return normalRows ? normalEquations(p, N, g) : differencedEquations(p, N, g);
    }
};

// The fit's end: the pose, its sum, and the normal matrix JᵀJ of the free values there.
struct DishScaleFit {
    ScalePose pose{};
    long double sum = INFINITY;
    std::vector<std::vector<long double>> normal;
};

// Levenberg–Marquardt from `p` over the problem's free values.
inline DishScaleFit referenceScaleFit(const DishScaleProblem& s, ScalePose p) {
    const std::vector<std::size_t> free = s.freeValues();
    const std::size_t u = free.size();
    std::vector<std::vector<long double>> N;
    std::vector<long double> g;
    long double sum = s.linearise(p, N, g), lambda = 1e-3L;
    std::vector<long double> history{sum};  // the sum after each step
    for (int iteration = 0; iteration < 400; ++iteration) {
        bool taken = false;
        long double largest = 0.0L;
        while (lambda < 1e16L) {
            std::vector<std::vector<long double>> a = N;
            for (std::size_t c = 0; c < u; ++c) a[c][c] = N[c][c] * (1.0L + lambda) + 1e-30L;
            std::vector<long double> x;
            if (!solveDense(a, g, x)) {
                lambda *= 10.0L;
                continue;
            }
            ScalePose q = p;
            largest = 0.0L;
            for (std::size_t c = 0; c < u; ++c) {
                q[free[c]] += x[c];
                largest = std::max(largest, std::fabs(x[c]));
            }
            const long double trial = s.sum(q);
            if (trial < sum) {
                p = q;
                sum = trial;
                lambda = std::max(lambda * 0.1L, 1e-12L);
                taken = true;
                break;
            }
            if (largest < 1e-13L) break;
            lambda *= 10.0L;
        }
        if (!taken || largest < 1e-13L) break;
        sum = s.linearise(p, N, g);
        history.push_back(sum);
        const std::size_t window = 10;
        if (s.stallShare > 0 && history.size() > window &&
            history[history.size() - 1 - window] - sum < s.stallShare * sum)
            break;
    }
    return {p, sum, N};
}

// The lowest sum from the given starts, each also tried with its scales 10 % larger and smaller
// where they are free. A fit whose scales end below `smallestShare` of where they started ran
// towards scale 0, drawing the points onto one spot of the surface, and does not count.
inline DishScaleFit referenceScaleFitFromStarts(const DishScaleProblem& s,
                                                const std::vector<ScalePose>& starts,
                                                long double smallestShare = 0.0L) {
    DishScaleFit best;
    for (const ScalePose& start : starts)
        for (long double factor : {1.0L, 1.1L, 0.9L}) {
            if (factor != 1.0L && !s.scaleFree) continue;
            ScalePose p = start;
            for (std::size_t c = 6; c < 9; ++c) p[c] *= factor;
            const DishScaleFit fit = referenceScaleFit(s, p);
            bool shrunk = false;
            for (std::size_t c = 6; c < 9; ++c) shrunk = shrunk || fit.pose[c] < smallestShare * p[c];
            if (!shrunk && fit.sum < best.sum) best = fit;
        }
    return best;
}

// The sigma of free value `index` (of freeValues) at a fit: s0·√(N⁻¹)_ii, s0² = sum / (n − u) over
// the n points (each point's residual vector lies along its normal: one distance per point).
inline long double referenceSigma(const DishScaleProblem& s, const DishScaleFit& fit, std::size_t index) {
    const std::size_t u = fit.normal.size();
    // Column `index` of N⁻¹ by Gauss–Jordan on a copy.
    std::vector<std::vector<long double>> a = fit.normal;
    std::vector<long double> e(u, 0.0L);
    e[index] = 1.0L;
    for (std::size_t c = 0; c < u; ++c) {
        std::size_t pivot = c;
        for (std::size_t q = c + 1; q < u; ++q)
            if (std::fabs(a[q][c]) > std::fabs(a[pivot][c])) pivot = q;
        std::swap(a[c], a[pivot]);
        std::swap(e[c], e[pivot]);
        for (std::size_t q = 0; q < u; ++q) {
            if (q == c) continue;
            const long double f = a[q][c] / a[c][c];
            for (std::size_t k = c; k < u; ++k) a[q][k] -= f * a[c][k];
            e[q] -= f * e[c];
        }
    }
    const long double qii = e[index] / a[index][index];
    const long double n = s.job.IdenticalCount;
    return std::sqrt(fit.sum / (n - static_cast<long double>(u)) * qii);
}

}  // namespace kal::testing
