#pragma once
// An independent minimax (L∞) fit of the ordinary transformation, OCS ≈ T + s·Q·MCS with 6 or 7
// parameters (the common scale s estimated or 1), and of the offset-vector model, OCS ≈ T + Q·MCS + F·v
// with each point's robot frame F and the offset vector v: the least largest |residual| over the used
// coordinates. Its own model and algebra in long double, nothing of the program, and none of its
// method: the program takes linear programmes in a trust region; this takes
// - several starts: the closed-form least-squares fit (Horn's quaternion, SimilarityReferenceFit.h),
//   then a least-squares fit of every unknown, and copies of it turned by a few hundredths of a radian;
// - from each, Lawson's reweighting (w_i := w_i·|r_i|, normalised), each weighted fit a Gauss–Newton
//   iteration to its end, keeping the pose of the least largest residual;
// - the vertex: the optimum of a minimax fit of u unknowns generically lies where u + 1 residuals reach
//   the largest size with their signs. Every set of u + 1 among the largest residuals of that pose is
//   solved by Newton's method for r_k(p) = s_k·t, and a solution counts only where no other residual
//   exceeds t and it is certified: multipliers λ_k ≥ 0 with Σ λ_k s_k ∇r_k = 0 and Σ λ_k = 1 exist, so
//   that no step lowers all u + 1 at once (a strict local minimum).
// The lowest certified vertex over all starts is the reference; `certified` says one was found.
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

inline M3 times(const M3& a, const M3& b) {
    M3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// The turn by the rotation vector w (Rodrigues).
inline M3 turnBy(LD w0, LD w1, LD w2) {
    const LD angle = std::sqrt(w0 * w0 + w1 * w1 + w2 * w2);
    M3 r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (!(angle > 0)) return r;
    const LD k0 = w0 / angle, k1 = w1 / angle, k2 = w2 / angle;
    const LD c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return {{{c + k0 * k0 * t, k0 * k1 * t - k2 * s, k0 * k2 * t + k1 * s},
             {k1 * k0 * t + k2 * s, c + k1 * k1 * t, k1 * k2 * t - k0 * s},
             {k2 * k0 * t - k1 * s, k2 * k1 * t + k0 * s, c + k2 * k2 * t}}};
}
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
    q.Q = times(turnBy(x[3], x[4], x[5]), p.Q);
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

// A basis of the null space of D (rows × u), by elimination with partial pivoting.
inline std::vector<std::vector<LD>> nullSpace(std::vector<std::vector<LD>> D, std::size_t u) {
    std::vector<std::size_t> pivotColumns;
    std::size_t row = 0;
    for (std::size_t c = 0; c < u && row < D.size(); ++c) {
        std::size_t best = row;
        for (std::size_t r = row + 1; r < D.size(); ++r)
            if (std::fabs(D[r][c]) > std::fabs(D[best][c])) best = r;
        if (!(std::fabs(D[best][c]) > 1e-18L)) continue;
        std::swap(D[best], D[row]);
        const LD pivot = D[row][c];
        for (LD& x : D[row]) x /= pivot;
        for (std::size_t r = 0; r < D.size(); ++r) {
            if (r == row) continue;
            const LD f = D[r][c];
            for (std::size_t x = 0; x < u; ++x) D[r][x] -= f * D[row][x];
        }
        pivotColumns.push_back(c);
        ++row;
    }
    std::vector<std::vector<LD>> Z;
    for (std::size_t c = 0; c < u; ++c) {
        if (std::find(pivotColumns.begin(), pivotColumns.end(), c) != pivotColumns.end()) continue;
        std::vector<LD> z(u, 0);
        z[c] = 1;
        for (std::size_t r = 0; r < pivotColumns.size(); ++r) z[pivotColumns[r]] = -D[r][c];
        Z.push_back(z);
    }
    return Z;
}

// Whether a symmetric matrix is positive semi-definite to rounding (Cholesky with a small floor).
inline bool semiDefinite(std::vector<std::vector<LD>> A) {
    const std::size_t n = A.size();
    LD scale = 0;
    for (std::size_t i = 0; i < n; ++i) scale = std::max(scale, std::fabs(A[i][i]));
    const LD floor = 1e-12L * (scale + 1e-300L);
    for (std::size_t c = 0; c < n; ++c) {
        LD diag = A[c][c];
        for (std::size_t k = 0; k < c; ++k) diag -= A[c][k] * A[c][k];
        if (diag < -floor) return false;
        const LD root = std::sqrt(std::max(diag, floor));
        A[c][c] = root;
        for (std::size_t r = c + 1; r < n; ++r) {
            LD x = A[r][c];
            for (std::size_t k = 0; k < c; ++k) x -= A[r][k] * A[c][k];
            A[r][c] = x / root;
        }
    }
    return true;
}

// The minimum of t with s_k·r_k(p) = t for the rows k of `set` (with their signs), by Newton's method on
// its optimality conditions
//     Σ λ_k s_k ∇r_k = 0,  Σ λ_k = 1,  s_k r_k(p) = t,
// with the residuals' second derivatives (hessians), from p. False where it does not converge.
inline bool solveActiveSet(const MinimaxData& d, const std::vector<Row>& rows,
                           const std::vector<std::size_t>& set, const std::vector<LD>& signs, MinimaxPose& p,
                           LD& t, std::vector<LD>& lambda) {
    const std::size_t u = static_cast<std::size_t>(d.unknowns()), n = set.size(), size = u + 1 + n;
    std::vector<Row> sub;
    for (std::size_t k : set) sub.push_back(rows[k]);
    // Start: t the mean of s_k·r_k; λ nearest to stationary with Σ λ = 1.
    lambda.assign(n, 1.0L / static_cast<LD>(n));
    {
        const auto r = residuals(d, sub, p);
        const auto J = jacobian(d, sub, p);
        t = 0;
        for (std::size_t k = 0; k < n; ++k) t += signs[k] * r[k] / static_cast<LD>(n);
        std::vector<std::vector<LD>> A(n + 1, std::vector<LD>(n + 1, 0));
        std::vector<LD> b(n + 1, 0), x;
        for (std::size_t k = 0; k < n; ++k) {
            for (std::size_t l = 0; l < n; ++l)
                for (std::size_t c = 0; c < u; ++c) A[k][l] += signs[k] * J[k][c] * signs[l] * J[l][c];
            A[k][n] = A[n][k] = 1;
        }
        b[n] = 1;
        if (solveDense(A, b, x)) lambda.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    }
    bool converged = false;
    for (int it = 0; it < 40 && !converged; ++it) {
        const auto r = residuals(d, sub, p);
        const auto J = jacobian(d, sub, p);
        const auto H = hessians(d, sub, p);
        std::vector<std::vector<LD>> A(size, std::vector<LD>(size, 0));
        std::vector<LD> b(size, 0);
        LD worst = 0;
        for (std::size_t c = 0; c < u; ++c) {
            LD g = 0;
            for (std::size_t k = 0; k < n; ++k) {
                g += lambda[k] * signs[k] * J[k][c];
                for (std::size_t e = 0; e < u; ++e) A[c][e] += lambda[k] * signs[k] * H[k][c][e];
                A[c][u + 1 + k] = signs[k] * J[k][c];
            }
            b[c] = -g;
            worst = std::max(worst, std::fabs(g) * (1 + std::fabs(t)));
        }
        LD sum = 0;
        for (std::size_t k = 0; k < n; ++k) {
            sum += lambda[k];
            A[u][u + 1 + k] = -1;
            for (std::size_t c = 0; c < u; ++c) A[u + 1 + k][c] = signs[k] * J[k][c];
            A[u + 1 + k][u] = -1;
            b[u + 1 + k] = -(signs[k] * r[k] - t);
            worst = std::max(worst, std::fabs(b[u + 1 + k]));
        }
        b[u] = -(1 - sum);
        worst = std::max(worst, std::fabs(b[u]) * std::fabs(t));
        if (worst <= 1e-15L * (1 + std::fabs(t))) {
            converged = true;
            break;
        }
        // A value the set's residuals do not depend on (the translation along an axis none of them
        // lies on) leaves the optimum open along it: a touch of damping keeps it where it stands.
        LD scale = 0;
        for (const auto& row : A)
            for (LD e : row) scale = std::max(scale, std::fabs(e));
        for (std::size_t c = 0; c < u; ++c) A[c][c] += 1e-16L * scale;
        std::vector<LD> x;
        if (!solveDense(A, b, x)) return false;
        p = moved(d, p, std::vector<LD>(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(u)));
        t += x[u];
        for (std::size_t k = 0; k < n; ++k) lambda[k] += x[u + 1 + k];
    }
    return converged;
}

// Whether the second derivatives of Σ λ_k s_k r_k are positive semi-definite on the steps that keep the
// set's residuals equal (there are none with u + 1 independent ones): no step lowers them all.
inline bool secondOrderHolds(const MinimaxData& d, const std::vector<Row>& rows,
                             const std::vector<std::size_t>& set, const std::vector<LD>& signs,
                             const std::vector<LD>& lambda, const MinimaxPose& p) {
    const std::size_t u = static_cast<std::size_t>(d.unknowns()), n = set.size();
    std::vector<Row> sub;
    for (std::size_t k : set) sub.push_back(rows[k]);
    const auto J = jacobian(d, sub, p);
    const auto H = hessians(d, sub, p);
    std::vector<std::vector<LD>> D;
    for (std::size_t k = 1; k < n; ++k) {
        std::vector<LD> row(u);
        for (std::size_t c = 0; c < u; ++c) row[c] = signs[k] * J[k][c] - signs[0] * J[0][c];
        D.push_back(row);
    }
    const auto Z = nullSpace(D, u);
    std::vector<std::vector<LD>> W(u, std::vector<LD>(u, 0)), reduced(Z.size(), std::vector<LD>(Z.size(), 0));
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t a = 0; a < u; ++a)
            for (std::size_t b = 0; b < u; ++b) W[a][b] += lambda[k] * signs[k] * H[k][a][b];
    for (std::size_t i = 0; i < Z.size(); ++i)
        for (std::size_t j = 0; j < Z.size(); ++j)
            for (std::size_t a = 0; a < u; ++a)
                for (std::size_t b = 0; b < u; ++b) reduced[i][j] += Z[i][a] * W[a][b] * Z[j][b];
    return semiDefinite(reduced);
}

// The optimum near `near` by exchange: the set starts as the `first` largest residuals there; each
// round solves the set's optimum (solveActiveSet), drops a row whose multiplier is negative, or, where
// another residual exceeds t, takes that row in: beside fewer than u + 1 it joins, else it replaces
// the row whose multiplier reaches 0 first as the new row's grows (the exchange of the linear case).
// Certified where no multiplier is negative, no residual exceeds t and the second derivatives hold.
inline bool exchangeToOptimum(const MinimaxData& d, const std::vector<Row>& rows, const MinimaxPose& near,
                              std::size_t first, MinimaxPose& out, LD& value) {
    const std::size_t u = static_cast<std::size_t>(d.unknowns());
    auto r = residuals(d, rows, near);
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return std::fabs(r[a]) > std::fabs(r[b]); });
    std::vector<std::size_t> set(order.begin(),
                                 order.begin() + static_cast<std::ptrdiff_t>(std::min(first, rows.size())));
    std::vector<LD> signs;
    for (std::size_t x : set) signs.push_back(r[x] < 0 ? -1.0L : 1.0L);
    MinimaxPose p = near;
    for (int round = 0; round < 60; ++round) {
        LD t = 0;
        std::vector<LD> lambda;
        if (!solveActiveSet(d, rows, set, signs, p, t, lambda) || t < 0) return false;
        const std::size_t low =
            static_cast<std::size_t>(std::min_element(lambda.begin(), lambda.end()) - lambda.begin());
        if (lambda[low] < -1e-10L) {
            set.erase(set.begin() + static_cast<std::ptrdiff_t>(low));
            signs.erase(signs.begin() + static_cast<std::ptrdiff_t>(low));
            continue;
        }
        r = residuals(d, rows, p);
        std::size_t worst = rows.size();
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (std::find(set.begin(), set.end(), k) == set.end() &&
                (worst == rows.size() || std::fabs(r[k]) > std::fabs(r[worst])))
                worst = k;
        if (worst == rows.size() || std::fabs(r[worst]) <= t * (1 + 1e-12L) + 1e-15L) {
            if (!secondOrderHolds(d, rows, set, signs, lambda, p)) return false;
            out = p, value = largest(r);
            return true;
        }
        const LD sign = r[worst] < 0 ? -1.0L : 1.0L;
        if (set.size() >= u + 1) {
            // a_new = Σ β_k a_k with a_k = (s_k ∇r_k, 1): the row whose λ_k / β_k is least leaves.
            std::vector<Row> sub;
            for (std::size_t k : set) sub.push_back(rows[k]);
            const auto J = jacobian(d, sub, p);
            const auto Jn = jacobian(d, std::vector<Row>{rows[worst]}, p);
            const std::size_t n = set.size();
            std::vector<std::vector<LD>> A(u + 1, std::vector<LD>(n, 0));
            std::vector<LD> b(u + 1, 1), beta;
            for (std::size_t c = 0; c < u; ++c) {
                for (std::size_t k = 0; k < n; ++k) A[c][k] = signs[k] * J[k][c];
                b[c] = sign * Jn[0][c];
            }
            for (std::size_t k = 0; k < n; ++k) A[u][k] = 1;
            if (n != u + 1 || !solveDense(A, b, beta)) return false;
            std::size_t leave = n;
            for (std::size_t k = 0; k < n; ++k)
                if (beta[k] > 1e-15L && (leave == n || lambda[k] / beta[k] < lambda[leave] / beta[leave]))
                    leave = k;
            if (leave == n) return false;
            set[leave] = worst, signs[leave] = sign;
        } else {
            set.push_back(worst), signs.push_back(sign);
        }
    }
    return false;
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
        p.Q = times(turnBy(g(rng), g(rng), g(rng)), l2.Q);
        // Turned about the points' centre: their centre lands where it did.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                p.T[static_cast<std::size_t>(a)] +=
                    l2.s * (l2.Q[a][b] - p.Q[a][b]) * centre[static_cast<std::size_t>(b)];
        out.push_back(p);
    }
    return out;
}

// Lawson's reweighting from p, keeping the pose of the least largest residual.
inline MinimaxPose lawson(const MinimaxData& d, const std::vector<Row>& rows, MinimaxPose p, int steps) {
    std::vector<LD> w(rows.size(), 1);
    p = weightedFit(d, rows, w, p);
    MinimaxPose best = p;
    LD bestValue = largest(residuals(d, rows, p));
    for (int step = 0; step < steps; ++step) {
        const auto r = residuals(d, rows, p);
        LD sum = 0;
        for (std::size_t k = 0; k < rows.size(); ++k) sum += (w[k] *= std::fabs(r[k]));
        if (!(sum > 0)) break;
        for (LD& x : w) x = std::max(x / sum, 1e-30L);
        p = weightedFit(d, rows, w, p);
        const LD v = largest(residuals(d, rows, p));
        if (v < bestValue) bestValue = v, best = p;
    }
    return best;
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
    const std::size_t size = static_cast<std::size_t>(d.unknowns()) + 1;
    MinimaxReference ref;
    for (const MinimaxPose& start : starts(d, rows, startCount, seed)) {
        const MinimaxPose near = lawson(d, rows, start, 150);
        const auto r = residuals(d, rows, near);
        if (!ref.certified && largest(r) < ref.value) ref.value = largest(r), ref.pose = near;
        // From the u + 1 largest residuals, and from fewer where that fails.
        for (std::size_t first = size; first >= 2; --first) {
            MinimaxPose p;
            LD value = 0;
            if (!exchangeToOptimum(d, rows, near, first, p, value)) continue;
            if (!ref.certified || value < ref.value) ref.value = value, ref.pose = p, ref.certified = true;
            break;
        }
    }
    return ref;
}

}  // namespace kal::testing
