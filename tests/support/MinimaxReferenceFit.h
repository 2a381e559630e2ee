#pragma once
// An independent minimax (L∞) fit of the ordinary transformation, OCS ≈ T + s·Q·MCS with 6 or 7
// parameters (the common scale s estimated or 1), and of the offset-vector model, OCS ≈ T + Q·MCS + F·v
// with each point's robot frame F and the offset vector v: the least largest |residual| over the used
// coordinates. Its own model and algebra in long double, nothing of the program, and none of its
// method: the program takes linear programmes in a trust region from its reweighting loop; this
// takes, from several starts (the closed-form least-squares fit of Horn's quaternion,
// SimilarityReferenceFit.h, then a least-squares fit of every unknown, and copies of it turned by a few
// hundredths of a radian), the logarithmic barrier of the problem min t subject to −t ≤ r_i(p) ≤ t:
//     t − μ·Σ_i [log(t − r_i) + log(t + r_i)],
// minimised by Newton's method with the residuals' exact first and second derivatives and a line
// search that keeps every point inside, for μ falling tenfold until 2·m·μ (m rows), a bound of what
// the barrier's minimum lies above the optimum, is below 1e-10 of t, or the barriers become too steep
// for long double to minimise. It needs no guess of which residuals hold the optimum, so it finds
// optima held by fewer residuals than unknowns + 1 as well (a translation that no largest residual
// constrains, curvature of the rotation). The lowest over all starts is the reference; `certified`
// says that a barrier whose bound is below 1e-6 of t was minimised to its end.
// The rotation is taken as turns about the OCS axes (no angle sequence, so no singular position).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "support/ReferenceAlgebra.h"
#include "support/SimilarityReferenceFit.h"

namespace kal::testing {

namespace minimax_reference {
using LD = long double;
using M3 = std::array<std::array<LD, 3>, 3>;
using V3 = std::array<LD, 3>;

}  // namespace minimax_reference

struct MinimaxData {
    std::vector<std::array<long double, 3>> m, o;  // MCS and OCS points (mm)
    std::vector<std::array<bool, 3>> used;         // per point x, y, z; empty: all used
    std::vector<minimax_reference::M3> frames;     // the offset-vector model: each point's robot frame
    bool scale = false;                            // the common scale is estimated
    bool offset() const { return !frames.empty(); }
    bool isUsed(std::size_t i, int a) const { return used.empty() || used[i][static_cast<std::size_t>(a)]; }
    // T (3), the turn (3), then s, then v (3).
    int unknowns() const { return 6 + (scale ? 1 : 0) + (offset() ? 3 : 0); }
};

struct MinimaxPose {
    minimax_reference::V3 T{};
    minimax_reference::M3 Q{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // the point rotation
    long double s = 1;
    minimax_reference::V3 v{};
};

// The pose of a program's parameters: tra x, y, z (mm), rot x, y', z'' (rad), the common scale and the
// offset vector.
inline MinimaxPose poseOfParameters(const std::array<double, 3>& tra, const std::array<double, 3>& rot,
                                    double scale = 1.0, const std::array<double, 3>& vec = {0, 0, 0}) {
    MinimaxPose p;
    const auto frame = xyzFrame<long double>(rot[0], rot[1], rot[2]);
    for (int i = 0; i < 3; ++i) {
        p.T[static_cast<std::size_t>(i)] = tra[static_cast<std::size_t>(i)];
        p.v[static_cast<std::size_t>(i)] = vec[static_cast<std::size_t>(i)];
        for (int j = 0; j < 3; ++j)
            p.Q[i][j] = frame[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
    }
    p.s = scale;
    return p;
}

namespace minimax_reference {

struct Row {
    std::size_t point;
    int axis;
};

inline std::vector<Row> usedRows(const MinimaxData& d) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < d.m.size(); ++i)
        for (int a = 0; a < 3; ++a)
            if (d.isUsed(i, a)) rows.push_back({i, a});
    return rows;
}

// The residual of each used row: transformed point less the OCS point.
inline std::vector<LD> residuals(const MinimaxData& d, const std::vector<Row>& rows, const MinimaxPose& p) {
    std::vector<LD> r(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t i = rows[k].point;
        const int a = rows[k].axis;
        LD x = p.T[static_cast<std::size_t>(a)] - d.o[i][static_cast<std::size_t>(a)];
        for (int b = 0; b < 3; ++b) x += p.s * p.Q[a][b] * d.m[i][static_cast<std::size_t>(b)];
        if (d.offset())
            for (int b = 0; b < 3; ++b) x += d.frames[i][a][b] * p.v[static_cast<std::size_t>(b)];
        r[k] = x;
    }
    return r;
}

inline LD largest(const std::vector<LD>& r) {
    LD m = 0;
    for (LD x : r) m = std::max(m, std::fabs(x));
    return m;
}

// The derivatives of each used row's residual by the step (T, turn, [s], [v]), exact.
inline std::vector<std::vector<LD>> jacobian(const MinimaxData& d, const std::vector<Row>& rows,
                                             const MinimaxPose& p) {
    const int u = d.unknowns();
    std::vector<std::vector<LD>> J(rows.size(), std::vector<LD>(static_cast<std::size_t>(u), 0));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t i = rows[k].point;
        const int a = rows[k].axis;
        V3 qm{};  // Q·m
        for (int r = 0; r < 3; ++r)
            for (int b = 0; b < 3; ++b)
                qm[static_cast<std::size_t>(r)] += p.Q[r][b] * d.m[i][static_cast<std::size_t>(b)];
        const V3 q{p.s * qm[0], p.s * qm[1], p.s * qm[2]};
        auto& row = J[k];
        row[static_cast<std::size_t>(a)] = 1;
        // e_c × q, component a.
        const LD cross[3][3] = {{0, q[2], -q[1]}, {-q[2], 0, q[0]}, {q[1], -q[0], 0}};
        for (int c = 0; c < 3; ++c) row[static_cast<std::size_t>(3 + c)] = cross[a][c];
        int next = 6;
        if (d.scale) row[static_cast<std::size_t>(next++)] = qm[static_cast<std::size_t>(a)];
        if (d.offset())
            for (int b = 0; b < 3; ++b) row[static_cast<std::size_t>(next + b)] = d.frames[i][a][b];
    }
    return J;
}

inline MinimaxPose moved(const MinimaxData& d, const MinimaxPose& p, const std::vector<LD>& x) {
    MinimaxPose q = p;
    for (std::size_t a = 0; a < 3; ++a) q.T[a] += x[a];
    q.Q = times3(turnByVector<LD>(x[3], x[4], x[5]), p.Q);
    std::size_t next = 6;
    if (d.scale) q.s += x[next++];
    if (d.offset())
        for (std::size_t b = 0; b < 3; ++b) q.v[b] += x[next + b];
    return q;
}

// The weighted least-squares fit Σ w·r² from p: Gauss–Newton, each step halved until the sum falls.
inline MinimaxPose weightedFit(const MinimaxData& d, const std::vector<Row>& rows, const std::vector<LD>& w,
                               MinimaxPose p) {
    const auto u = static_cast<std::size_t>(d.unknowns());
    auto squares = [&](const MinimaxPose& q) {
        const auto r = residuals(d, rows, q);
        LD s = 0;
        for (std::size_t k = 0; k < r.size(); ++k) s += w[k] * r[k] * r[k];
        return s;
    };
    LD base = squares(p);
    for (int it = 0; it < 60; ++it) {
        const auto r = residuals(d, rows, p);
        const auto J = jacobian(d, rows, p);
        std::vector<std::vector<LD>> N(u, std::vector<LD>(u, 0));
        std::vector<LD> g(u, 0);
        for (std::size_t k = 0; k < r.size(); ++k)
            for (std::size_t a = 0; a < u; ++a) {
                g[a] -= w[k] * J[k][a] * r[k];
                for (std::size_t b = 0; b < u; ++b) N[a][b] += w[k] * J[k][a] * J[k][b];
            }
        for (std::size_t a = 0; a < u; ++a) N[a][a] *= 1 + 1e-15L;
        std::vector<LD> x;
        if (!solveDense(N, g, x)) break;
        bool taken = false;
        for (int half = 0; half < 40 && !taken; ++half) {
            const MinimaxPose trial = moved(d, p, x);
            const LD s = squares(trial);
            if (s < base) {
                const bool tiny = base - s <= 1e-26L * base;
                p = trial, base = s, taken = true;
                if (tiny) return p;
            }
            for (LD& e : x) e /= 2;
        }
        if (!taken) break;
    }
    return p;
}

// The second derivatives of each row's residual by the step (T, turn, [s], [v]) at the step 0: the
// turn's ½(e_i × (e_j × q) + e_j × (e_i × q)) with q = s·Q·m, and e_i × Q·m between the turn and s.
inline std::vector<std::vector<std::vector<LD>>> hessians(const MinimaxData& d, const std::vector<Row>& rows,
                                                          const MinimaxPose& p) {
    const auto u = static_cast<std::size_t>(d.unknowns());
    std::vector<std::vector<std::vector<LD>>> H(rows.size(),
                                                std::vector<std::vector<LD>>(u, std::vector<LD>(u, 0)));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t i = rows[k].point;
        const auto a = static_cast<std::size_t>(rows[k].axis);
        V3 qm{};
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t b = 0; b < 3; ++b) qm[r] += p.Q[r][b] * d.m[i][b];
        const V3 q{p.s * qm[0], p.s * qm[1], p.s * qm[2]};
        for (std::size_t x = 0; x < 3; ++x)
            for (std::size_t y = 0; y < 3; ++y)
                H[k][3 + x][3 + y] = ((y == a ? q[x] : 0) + (x == a ? q[y] : 0)) / 2 - (x == y ? q[a] : 0);
        if (d.scale) {
            // e_x × Q·m, component a.
            const LD cross[3][3] = {{0, qm[2], -qm[1]}, {-qm[2], 0, qm[0]}, {qm[1], -qm[0], 0}};
            for (std::size_t x = 0; x < 3; ++x) H[k][3 + x][6] = H[k][6][3 + x] = cross[a][x];
        }
    }
    return H;
}

// The start poses: the closed-form least-squares fit (for the offset-vector model with v = 0), then a
// least-squares fit of every unknown, and turned copies of that.
inline std::vector<MinimaxPose> starts(const MinimaxData& d, const std::vector<Row>& rows, int count,
                                       std::uint64_t seed) {
    std::vector<std::array<double, 3>> m, o;
    std::vector<double> w;
    for (std::size_t i = 0; i < d.m.size(); ++i) {
        m.push_back(
            {static_cast<double>(d.m[i][0]), static_cast<double>(d.m[i][1]), static_cast<double>(d.m[i][2])});
        o.push_back(
            {static_cast<double>(d.o[i][0]), static_cast<double>(d.o[i][1]), static_cast<double>(d.o[i][2])});
        w.push_back(d.isUsed(i, 0) || d.isUsed(i, 1) || d.isUsed(i, 2) ? 1.0 : 0.0);
    }
    const SimilarityFit horn = fitSimilarity(m, o, w, d.scale);
    MinimaxPose l2 = poseOfParameters({static_cast<double>(horn.value[0]), static_cast<double>(horn.value[1]),
                                       static_cast<double>(horn.value[2])},
                                      {static_cast<double>(horn.value[3]), static_cast<double>(horn.value[4]),
                                       static_cast<double>(horn.value[5])},
                                      static_cast<double>(horn.value[6]));
    l2 = weightedFit(d, rows, std::vector<LD>(rows.size(), 1), l2);
    std::vector<MinimaxPose> out{l2};
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> g(0.0, 0.03);
    V3 centre{};
    for (const auto& x : d.m)
        for (std::size_t a = 0; a < 3; ++a) centre[a] += x[a] / static_cast<LD>(d.m.size());
    for (int k = 1; k < count; ++k) {
        MinimaxPose p = l2;
        p.Q = times3(turnByVector<LD>(g(rng), g(rng), g(rng)), l2.Q);
        // Turned about the points' centre: their centre lands where it did.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                p.T[static_cast<std::size_t>(a)] +=
                    l2.s * (l2.Q[a][b] - p.Q[a][b]) * centre[static_cast<std::size_t>(b)];
        out.push_back(p);
    }
    return out;
}

// The barrier's minimum for falling μ from p (see the top): p and the largest |residual| it ends with;
// false where a barrier could not be minimised to its end.
inline bool barrierMinimax(const MinimaxData& d, const std::vector<Row>& rows, MinimaxPose& p, LD& value) {
    const std::size_t u = static_cast<std::size_t>(d.unknowns()), n = u + 1, m = rows.size();
    LD t = largest(residuals(d, rows, p));
    value = t;
    if (!(t > 0)) return true;
    t *= 1.05L;
    LD mu = t / static_cast<LD>(2 * m), gap = std::numeric_limits<LD>::infinity();
    // φ at (q, t), or infinity outside.
    auto phi = [&](const MinimaxPose& q, LD tq, LD muq) {
        const auto r = residuals(d, rows, q);
        LD f = tq;
        for (LD x : r) {
            if (!(tq - x > 0) || !(tq + x > 0)) return std::numeric_limits<LD>::infinity();
            f -= muq * (std::log(tq - x) + std::log(tq + x));
        }
        return f;
    };
    for (int stage = 0; stage < 80; ++stage) {
        bool centred = false;
        for (int it = 0; it < 200 && !centred; ++it) {
            const auto r = residuals(d, rows, p);
            const auto J = jacobian(d, rows, p);
            const auto H = hessians(d, rows, p);
            std::vector<LD> g(n, 0);
            std::vector<std::vector<LD>> A(n, std::vector<LD>(n, 0));
            g[u] = 1;
            for (std::size_t k = 0; k < m; ++k) {
                const LD a = t - r[k], b = t + r[k];
                // −log(t − r): (−∇r, 1); −log(t + r): (∇r, 1).
                for (std::size_t x = 0; x < u; ++x) g[x] += mu * J[k][x] * (1 / a - 1 / b);
                g[u] -= mu * (1 / a + 1 / b);
                std::vector<LD> minus(n), plus(n);
                for (std::size_t x = 0; x < u; ++x) minus[x] = -J[k][x], plus[x] = J[k][x];
                minus[u] = plus[u] = 1;
                for (std::size_t x = 0; x < n; ++x)
                    for (std::size_t y = 0; y < n; ++y)
                        A[x][y] += mu * (minus[x] * minus[y] / (a * a) + plus[x] * plus[y] / (b * b));
                for (std::size_t x = 0; x < u; ++x)
                    for (std::size_t y = 0; y < u; ++y) A[x][y] += mu * H[k][x][y] * (1 / a - 1 / b);
            }
            // Newton's step, damped where the second derivatives of the rotation make it no descent.
            std::vector<LD> step;
            LD decrement = -1;
            for (LD damping = 0; damping < 1e30L && !(decrement > 0);
                 damping = damping > 0 ? damping * 10 : 1e-12L) {
                auto D = A;
                LD scale = 0;
                for (std::size_t x = 0; x < n; ++x) scale = std::max(scale, std::fabs(A[x][x]));
                for (std::size_t x = 0; x < n; ++x) D[x][x] += damping * scale;
                std::vector<LD> minusG(n);
                for (std::size_t x = 0; x < n; ++x) minusG[x] = -g[x];
                if (!solveDense(D, minusG, step)) continue;
                decrement = 0;
                for (std::size_t x = 0; x < n; ++x) decrement -= g[x] * step[x];
            }
            if (!(decrement > 0)) return false;
            // Centred to far below the gap μ leaves: Newton's decrement of φ / μ below 1e-12.
            if (decrement / 2 <= 1e-12L * mu) {
                centred = true;
                break;
            }
            const LD before = phi(p, t, mu);
            LD s = 1;
            bool taken = false;
            for (int half = 0; half < 80 && !taken; ++half, s /= 2) {
                std::vector<LD> x(u);
                for (std::size_t k = 0; k < u; ++k) x[k] = s * step[k];
                const MinimaxPose q = moved(d, p, x);
                const LD tq = t + s * step[u];
                if (phi(q, tq, mu) <= before - s * decrement / 4) p = q, t = tq, taken = true;
            }
            if (!taken) centred = true;  // no step lowers φ beyond its rounding
        }
        value = largest(residuals(d, rows, p));
        // The last barrier minimised to its end bounds what the value lies above the optimum by its gap.
        if (!centred) return gap <= 1e-6L * t;
        gap = 2 * static_cast<LD>(m) * mu;
        if (gap <= 1e-10L * t) return true;
        mu /= 10;
    }
    return false;
}

}  // namespace minimax_reference

struct MinimaxReference {
    MinimaxPose pose;
    long double value = std::numeric_limits<long double>::infinity();
    bool certified = false;
};

// The largest |residual| of the used coordinates at a pose.
inline long double largestResidual(const MinimaxData& d, const MinimaxPose& p) {
    using namespace minimax_reference;
    return largest(residuals(d, usedRows(d), p));
}

// The reference optimum from `startCount` starts (seeded).
inline MinimaxReference referenceMinimax(const MinimaxData& d, int startCount = 4, std::uint64_t seed = 7) {
    using namespace minimax_reference;
    const std::vector<Row> rows = usedRows(d);
    MinimaxReference ref;
    for (MinimaxPose p : starts(d, rows, startCount, seed)) {
        LD value = 0;
        const bool ended = barrierMinimax(d, rows, p, value);
        if (value < ref.value) ref.value = value, ref.pose = p, ref.certified = ended;
    }
    return ref;
}

}  // namespace kal::testing
