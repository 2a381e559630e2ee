#pragma once
// Independent L1 and minimax optima of the R Dist model with scale 1 (every OCS point at one common
// distance R from its turned and shifted MCS point), for checking the program's reweighting loops:
// its own model and algebra in long double, nothing of the engine.
//
// The unknowns are the translation T, R and the rotation, taken as a turn about the OCS axes applied
// to the rotation reached so far: no angle sequence, so no singular position at rot y' ±90°, where
// rot x and rot z'' turn about one axis. From each start (the multi-start L2 fit of ToolReferenceFit
// and turned copies of it):
// - reweighted least squares towards the optimum (L1: weights 1 / max(|r|, δ) with δ shrinking to
//   1e-9 mm; minimax: Lawson's weights w·|r|, normalised), each weighted fit a damped Gauss–Newton
//   iteration to its end;
// - a vertex polish: the optimum of either norm generically lies where as many residuals as unknowns
//   vanish (L1), or one more than the unknowns reach the largest size with their signs (minimax);
//   Newton solves such a set of equations, neighbouring sets are tried while one lowers the norm;
// - Nelder–Mead on the norm itself, restarted until it gains nothing.
// The lowest value over all starts and stages is the reference.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "support/ToolReferenceFit.h"

namespace kal::testing {

using LD = long double;
using Mat3L = std::array<std::array<LD, 3>, 3>;
constexpr int kNormUnknowns = 7;  // T (3), the turn (3), R
using NormStep = std::array<LD, kNormUnknowns>;

struct NormPose {
    std::array<LD, 3> T{};
    Mat3L Q{};  // the point rotation: OCS ≈ T + Q·MCS
    LD R = 0;
};

enum class NormKind { L1, Minimax };

struct NormPoints {
    std::vector<std::array<LD, 3>> m, o;
};

inline NormPoints normPoints(const ToolPoints& pts) {
    NormPoints p;
    for (std::size_t i = 0; i < pts.m.size(); ++i) {
        p.m.push_back({pts.m[i][0], pts.m[i][1], pts.m[i][2]});
        p.o.push_back({pts.o[i][0], pts.o[i][1], pts.o[i][2]});
    }
    return p;
}

inline NormPose poseOf(const RefParams& p) {
    NormPose pose;
    const Mat3 Q = pointRotation(p[kRefA], p[kRefA + 1], p[kRefA + 2]);
    for (int i = 0; i < 3; ++i) {
        pose.T[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(kRefT + i)];
        for (int j = 0; j < 3; ++j) pose.Q[i][j] = Q[i][j];
    }
    pose.R = p[kRefR];
    return pose;
}

// The pose moved by a step: T and R added, Q turned about the OCS axes.
inline NormPose moved(const NormPose& p, const NormStep& d) {
    NormPose q = p;
    for (std::size_t i = 0; i < 3; ++i) q.T[i] += d[i];
    q.Q = times3(turnByVector<LD>(d[3], d[4], d[5]), p.Q);
    q.R += d[6];
    return q;
}

inline std::vector<LD> normResiduals(const NormPoints& pts, const NormPose& p) {
    std::vector<LD> r(pts.m.size());
    for (std::size_t i = 0; i < pts.m.size(); ++i) {
        LD d2 = 0;
        for (int a = 0; a < 3; ++a) {
            LD q = p.T[static_cast<std::size_t>(a)];
            for (int b = 0; b < 3; ++b) q += p.Q[a][b] * pts.m[i][static_cast<std::size_t>(b)];
            const LD e = pts.o[i][static_cast<std::size_t>(a)] - q;
            d2 += e * e;
        }
        r[i] = std::sqrt(d2) - p.R;
    }
    return r;
}

inline LD normValue(NormKind kind, const std::vector<LD>& r) {
    LD v = 0;
    for (LD x : r) v = kind == NormKind::L1 ? v + std::fabs(x) : std::max(v, std::fabs(x));
    return v;
}

inline LD normValue(NormKind kind, const NormPoints& pts, const NormPose& p) {
    return normValue(kind, normResiduals(pts, p));
}

// d r_i / d step (central differences at the pose): J[i][k].
inline std::vector<NormStep> normJacobian(const NormPoints& pts, const NormPose& p) {
    std::vector<NormStep> J(pts.m.size());
    for (int k = 0; k < kNormUnknowns; ++k) {
        const LD h = k >= 3 && k < 6 ? 1e-8L : 1e-6L;
        NormStep up{}, down{};
        up[static_cast<std::size_t>(k)] = h, down[static_cast<std::size_t>(k)] = -h;
        const auto ru = normResiduals(pts, moved(p, up)), rd = normResiduals(pts, moved(p, down));
        for (std::size_t i = 0; i < J.size(); ++i)
            J[i][static_cast<std::size_t>(k)] = (ru[i] - rd[i]) / (2 * h);
    }
    return J;
}

// The weighted least-squares fit Σ w r² from p: Levenberg–Marquardt to its end.
inline NormPose weightedNormFit(const NormPoints& pts, const std::vector<LD>& w, NormPose p) {
    auto squares = [&](const NormPose& q) {
        const auto r = normResiduals(pts, q);
        LD s = 0;
        for (std::size_t i = 0; i < r.size(); ++i) s += w[i] * r[i] * r[i];
        return s;
    };
    LD base = squares(p), lambda = 1e-6L;
    for (int it = 0; it < 200; ++it) {
        const auto J = normJacobian(pts, p);
        const auto r = normResiduals(pts, p);
        std::vector<std::vector<LD>> N(kNormUnknowns, std::vector<LD>(kNormUnknowns, 0));
        std::vector<LD> g(kNormUnknowns, 0);
        for (std::size_t i = 0; i < r.size(); ++i)
            for (std::size_t a = 0; a < kNormUnknowns; ++a) {
                g[a] -= w[i] * J[i][a] * r[i];
                for (std::size_t b = 0; b < kNormUnknowns; ++b) N[a][b] += w[i] * J[i][a] * J[i][b];
            }
        bool accepted = false;
        while (lambda < 1e12L) {
            auto D = N;
            for (std::size_t a = 0; a < kNormUnknowns; ++a) D[a][a] += lambda * N[a][a] + 1e-30L;
            std::vector<LD> dx;
            if (solveDense(D, g, dx)) {
                NormStep d{};
                std::copy(dx.begin(), dx.end(), d.begin());
                const NormPose trial = moved(p, d);
                const LD s = squares(trial);
                if (s < base) {
                    const bool tiny = base - s <= 1e-24L * base;
                    p = trial, base = s, lambda = std::max(1e-12L, lambda / 10), accepted = true;
                    if (tiny) return p;
                    break;
                }
            }
            lambda *= 10;
        }
        if (!accepted) break;
    }
    return p;
}

// Newton on a square system of residual equations: r_i(p) − s_i·t = 0 for i in `set` (minimax, with
// t the last unknown), or r_i(p) = 0 (L1). Returns false when it does not converge.
inline bool solveActiveSet(const NormPoints& pts, NormKind kind, const std::vector<std::size_t>& set,
                           const std::vector<LD>& signs, NormPose& p) {
    LD t = 0;
    if (kind == NormKind::Minimax) {
        const auto r = normResiduals(pts, p);
        for (std::size_t k = 0; k < set.size(); ++k) t += signs[k] * r[set[k]];
        t /= static_cast<LD>(set.size());
    }
    const std::size_t n = set.size();
    for (int it = 0; it < 40; ++it) {
        const auto r = normResiduals(pts, p);
        const auto J = normJacobian(pts, p);
        std::vector<std::vector<LD>> A(n, std::vector<LD>(n, 0));
        std::vector<LD> b(n);
        LD size = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = set[k];
            for (std::size_t a = 0; a < kNormUnknowns; ++a) A[k][a] = J[i][a];
            if (kind == NormKind::Minimax) A[k][kNormUnknowns] = -signs[k];
            b[k] = -(r[i] - (kind == NormKind::Minimax ? signs[k] * t : 0));
            size = std::max(size, std::fabs(b[k]));
        }
        if (size < 1e-15L) return true;
        std::vector<LD> dx;
        if (!solveDense(A, b, dx)) return false;
        NormStep d{};
        std::copy(dx.begin(), dx.begin() + kNormUnknowns, d.begin());
        p = moved(p, d);
        if (kind == NormKind::Minimax) t += dx[kNormUnknowns];
    }
    return false;
}

// The vertex polish: the active set of the residuals nearest to their optimum role, then neighbouring
// sets (one member exchanged) while one lowers the norm.
inline NormPose polishVertex(const NormPoints& pts, NormKind kind, NormPose best) {
    const std::size_t size = kind == NormKind::L1 ? kNormUnknowns : kNormUnknowns + 1;
    if (pts.m.size() < size) return best;
    LD bestValue = normValue(kind, pts, best);
    auto activeOf = [&](const NormPose& p) {
        const auto r = normResiduals(pts, p);
        std::vector<std::size_t> order(r.size());
        std::iota(order.begin(), order.end(), 0);
        // L1: the smallest |r| (they vanish at the optimum); minimax: the largest.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return kind == NormKind::L1 ? std::fabs(r[a]) < std::fabs(r[b])
                                        : std::fabs(r[a]) > std::fabs(r[b]);
        });
        return order;
    };
    auto attempt = [&](const std::vector<std::size_t>& set, const NormPose& from) {
        const auto r = normResiduals(pts, from);
        std::vector<LD> signs;
        for (std::size_t i : set) signs.push_back(r[i] < 0 ? -1.0L : 1.0L);
        NormPose p = from;
        if (!solveActiveSet(pts, kind, set, signs, p)) return false;
        const LD v = normValue(kind, pts, p);
        if (v < bestValue) {
            bestValue = v, best = p;
            return true;
        }
        return false;
    };
    for (int pass = 0; pass < 20; ++pass) {
        const auto order = activeOf(best);
        std::vector<std::size_t> set(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(size));
        bool gained = attempt(set, best);
        for (std::size_t out = 0; out < size && !gained; ++out)
            for (std::size_t in = size; in < order.size() && !gained; ++in) {
                auto other = set;
                other[out] = order[in];
                gained = attempt(other, best);
            }
        if (!gained) break;
    }
    return best;
}

// Nelder–Mead on the norm about p, restarted while it gains.
inline NormPose polishNelderMead(const NormPoints& pts, NormKind kind, NormPose p, LD lengthStep) {
    const int n = kNormUnknowns;
    LD value = normValue(kind, pts, p);
    for (int restart = 0; restart < 30; ++restart) {
        const NormPose base = p;
        std::vector<NormStep> x(static_cast<std::size_t>(n + 1));
        std::vector<LD> f(static_cast<std::size_t>(n + 1));
        for (int k = 1; k <= n; ++k)
            x[static_cast<std::size_t>(k)][static_cast<std::size_t>(k - 1)] =
                k - 1 >= 3 && k - 1 < 6 ? lengthStep / 1000 : lengthStep;
        auto eval = [&](const NormStep& d) { return normValue(kind, pts, moved(base, d)); };
        for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) f[k] = eval(x[k]);
        for (int it = 0; it < 4000; ++it) {
            std::vector<std::size_t> o(static_cast<std::size_t>(n + 1));
            std::iota(o.begin(), o.end(), 0);
            std::sort(o.begin(), o.end(), [&](std::size_t a, std::size_t b) { return f[a] < f[b]; });
            if (f[o.back()] - f[o.front()] <= 1e-17L * (1 + f[o.front()])) break;
            NormStep c{};
            for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
                for (int j = 0; j < n; ++j)
                    c[static_cast<std::size_t>(j)] += x[o[k]][static_cast<std::size_t>(j)] / n;
            auto along = [&](LD s) {
                NormStep y{};
                for (int j = 0; j < n; ++j)
                    y[static_cast<std::size_t>(j)] =
                        c[static_cast<std::size_t>(j)] +
                        s * (x[o.back()][static_cast<std::size_t>(j)] - c[static_cast<std::size_t>(j)]);
                return y;
            };
            const NormStep r = along(-1);
            const LD fr = eval(r);
            if (fr < f[o.front()]) {
                const NormStep e = along(-2);
                const LD fe = eval(e);
                if (fe < fr)
                    x[o.back()] = e, f[o.back()] = fe;
                else
                    x[o.back()] = r, f[o.back()] = fr;
            } else if (fr < f[o[static_cast<std::size_t>(n - 1)]]) {
                x[o.back()] = r, f[o.back()] = fr;
            } else {
                const NormStep k = along(0.5L);
                const LD fk = eval(k);
                if (fk < f[o.back()]) {
                    x[o.back()] = k, f[o.back()] = fk;
                } else {
                    for (std::size_t q = 1; q <= static_cast<std::size_t>(n); ++q) {
                        for (int j = 0; j < n; ++j)
                            x[o[q]][static_cast<std::size_t>(j)] = (x[o[q]][static_cast<std::size_t>(j)] +
                                                                    x[o[0]][static_cast<std::size_t>(j)]) /
                                                                   2;
                        f[o[q]] = eval(x[o[q]]);
                    }
                }
            }
        }
        const std::size_t lowest = static_cast<std::size_t>(std::min_element(f.begin(), f.end()) - f.begin());
        if (!(f[lowest] < value * (1 - 1e-15L))) break;
        value = f[lowest];
        p = moved(base, x[lowest]);
        lengthStep = std::max(lengthStep / 4, 1e-7L);
    }
    return p;
}

// Reweighted least squares towards the norm's optimum from p, keeping the best pose seen.
inline NormPose reweightTowards(const NormPoints& pts, NormKind kind, NormPose p) {
    const std::size_t n = pts.m.size();
    std::vector<LD> w(n, 1);
    p = weightedNormFit(pts, w, p);
    NormPose best = p;
    LD bestValue = normValue(kind, pts, p);
    if (kind == NormKind::L1) {
        for (LD delta = 1e-3L; delta >= 1e-9L; delta /= 10) {
            for (int step = 0; step < 60; ++step) {
                const auto r = normResiduals(pts, p);
                for (std::size_t i = 0; i < n; ++i) w[i] = 1 / std::max(std::fabs(r[i]), delta);
                p = weightedNormFit(pts, w, p);
                const LD v = normValue(kind, pts, p);
                const bool gained = v < bestValue * (1 - 1e-12L);
                if (v < bestValue) bestValue = v, best = p;
                if (!gained) break;
            }
            p = best;
        }
    } else {
        for (int step = 0; step < 400; ++step) {
            const auto r = normResiduals(pts, p);
            LD sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += (w[i] *= std::fabs(r[i]));
            if (!(sum > 0)) break;
            for (LD& x : w) x = std::max(x / sum, 1e-30L);
            p = weightedNormFit(pts, w, p);
            const LD v = normValue(kind, pts, p);
            if (v < bestValue) bestValue = v, best = p;
        }
    }
    return best;
}

struct NormReference {
    NormPose pose;
    LD value = std::numeric_limits<LD>::infinity();
};

// The reference optimum of the norm from the L2 fit `l2` (a RefParams of ToolReferenceFit) and turned
// copies of it (`starts` in all, seeded).
inline NormReference referenceNormOptimum(const ToolPoints& tool, NormKind kind, const RefParams& l2,
                                          int starts = 4, std::uint64_t seed = 7) {
    const NormPoints pts = normPoints(tool);
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> g(0.0, 0.02);
    NormReference ref;
    for (int s = 0; s < starts; ++s) {
        NormPose start = poseOf(l2);
        if (s > 0) {
            start.Q = times3(turnByVector<LD>(g(rng), g(rng), g(rng)), start.Q);
            start = weightedNormFit(pts, std::vector<LD>(pts.m.size(), 1), start);
        }
        NormPose p = reweightTowards(pts, kind, start);
        p = polishVertex(pts, kind, p);
        p = polishNelderMead(pts, kind, p, 1e-3L);
        p = polishVertex(pts, kind, p);
        const LD v = normValue(kind, pts, p);
        if (v < ref.value) ref.value = v, ref.pose = p;
    }
    return ref;
}

// The independent optimum of the norm for an R Dist job: the pose and R Dist estimated, the scale
// held at 1, from the L2 fit of several starts.
inline double rDistNormOptimum(const ToolPoints& pts, NormKind kind) {
    std::vector<bool> isFree(kRefU, false);
    for (std::size_t k = 0; k < 6; ++k) isFree[k] = true;
    isFree[kRefR] = true;
    RefParams held{};
    held[kRefS] = 1.0;
    const ReferenceFit l2 = referenceToolFit(pts, held, isFree, 0.3, 11, ReferenceRotation::Turns);
    return static_cast<double>(referenceNormOptimum(pts, kind, l2.best).value);
}

// rot y' of a pose (degrees): the x-y'-z'' triple's middle angle of its rotation.
inline double rotYDegrees(const NormPose& p) {
    // Q is the transpose of Rx(a)·Ry(b)·Rz(c), whose (0, 2) entry is sin b.
    const LD s = p.Q[2][0];
    return static_cast<double>(std::asin(std::clamp(s, -1.0L, 1.0L)) * 180 / 3.14159265358979323846L);
}

// The program's fit as a pose: tra x, y, z, rot x, y', z'' (rad) and R Dist.
inline NormPose poseOfProgram(const std::array<double, 7>& fit) {
    RefParams p{};
    for (int k = 0; k < 6; ++k) p[static_cast<std::size_t>(k)] = fit[static_cast<std::size_t>(k)];
    p[kRefS] = 1.0;
    p[kRefR] = fit[6];
    return poseOf(p);
}

}  // namespace kal::testing
