#pragma once
// An independent L1 fit of the ordinary transformation (6 or 7 parameters) and of the offset-vector
// model, on the data, model and derivatives of MinimaxReferenceFit.h: the least sum of |residual|
// over the used coordinates. None of the program's method (linear programmes in a trust region from
// its reweighting loop): from the same several starts, this minimises the logarithmic barrier of the
// problem min Σ_i t_i subject to −t_i ≤ r_i(p) ≤ t_i, whose t_i take their best values in closed form,
// t_i = μ + √(μ² + r_i²), leaving a smooth function of the pose,
//     Φ_μ(p) = Σ_i [t_i − μ·log(t_i² − r_i²)],   dΦ/dr_i = r_i / t_i,   d²Φ/dr_i² = μ / (t_i·√(μ² + r_i²)),
// minimised by Newton's method with the residuals' exact first and second derivatives and a line
// search, for μ falling tenfold until 2·m·μ (m rows), a bound of what the barrier's minimum lies above
// the optimum, is below 1e-12 of the sum or a barrier can no longer be minimised in long double (near
// 1e-8 of the sum on a fit's numbers). It needs no guess of which residuals vanish at the optimum.
// The lowest sum over all starts is the reference, and the sum less the last minimised barrier's bound
// a lower bound of the optimum (of that start's valley); `certified` says that bound lies within 1e-6
// of the sum.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/MinimaxReferenceFit.h"

namespace kal::testing {

namespace l1_reference {

using namespace minimax_reference;

inline LD sumOf(const std::vector<LD>& r) {
    LD s = 0;
    for (LD x : r) s += std::fabs(x);
    return s;
}

// Φ_μ at the residuals r.
inline LD barrier(const std::vector<LD>& r, LD mu) {
    LD f = 0;
    for (LD x : r) {
        const LD t = mu + std::sqrt(mu * mu + x * x);
        f += t - mu * std::log(2 * mu * t);  // t² − r² = 2·μ·t
    }
    return f;
}

// The barrier's minimum for falling μ from p (see the top): p and the sum it ends with, and `lower`,
// the highest lower bound of the optimum its barriers gave; false where no barrier whose bound lies
// within 1e-6 of the sum was minimised to its end.
inline bool barrierL1(const MinimaxData& d, const std::vector<Row>& rows, MinimaxPose& p, LD& value,
                      LD& lower) {
    const auto u = static_cast<std::size_t>(d.unknowns());
    const std::size_t m = rows.size();
    value = sumOf(residuals(d, rows, p));
    lower = -std::numeric_limits<LD>::infinity();
    if (!(value > 0)) {
        lower = 0;
        return true;
    }
    LD mu = value / static_cast<LD>(m), gap = std::numeric_limits<LD>::infinity();
    for (int stage = 0; stage < 80; ++stage) {
        bool centred = false;
        for (int it = 0; it < 200 && !centred; ++it) {
            const auto r = residuals(d, rows, p);
            const auto J = jacobian(d, rows, p);
            const auto H = hessians(d, rows, p);
            std::vector<LD> g(u, 0);
            std::vector<std::vector<LD>> A(u, std::vector<LD>(u, 0));
            for (std::size_t k = 0; k < m; ++k) {
                const LD s = std::sqrt(mu * mu + r[k] * r[k]), t = mu + s;
                const LD d1 = r[k] / t, d2 = mu / (t * s);
                for (std::size_t x = 0; x < u; ++x) {
                    g[x] += d1 * J[k][x];
                    for (std::size_t y = 0; y < u; ++y) A[x][y] += d2 * J[k][x] * J[k][y] + d1 * H[k][x][y];
                }
            }
            // Newton's step, damped where the second derivatives of the rotation make it no descent.
            std::vector<LD> step;
            LD decrement = -1;
            for (LD damping = 0; damping < 1e30L && !(decrement > 0);
                 damping = damping > 0 ? damping * 10 : 1e-12L) {
                auto D = A;
                LD scale = 0;
                for (std::size_t x = 0; x < u; ++x) scale = std::max(scale, std::fabs(A[x][x]));
                for (std::size_t x = 0; x < u; ++x) D[x][x] += damping * scale;
                std::vector<LD> minusG(u);
                for (std::size_t x = 0; x < u; ++x) minusG[x] = -g[x];
                if (!solveDense(D, minusG, step)) continue;
                decrement = 0;
                for (std::size_t x = 0; x < u; ++x) decrement -= g[x] * step[x];
            }
            if (!(decrement > 0)) return false;
            // Centred to far below the gap μ leaves: Newton's decrement of Φ / μ below 1e-12.
            if (decrement / 2 <= 1e-12L * mu) {
                centred = true;
                break;
            }
            const LD before = barrier(r, mu);
            LD s = 1;
            bool taken = false;
            for (int half = 0; half < 80 && !taken; ++half, s /= 2) {
                std::vector<LD> x(u);
                for (std::size_t k = 0; k < u; ++k) x[k] = s * step[k];
                const MinimaxPose q = moved(d, p, x);
                if (barrier(residuals(d, rows, q), mu) <= before - s * decrement / 4) p = q, taken = true;
            }
            if (!taken) centred = true;  // no step lowers Φ beyond its rounding
        }
        value = sumOf(residuals(d, rows, p));
        if (!centred) return gap <= 1e-6L * value;
        // The minimum of this barrier lies within 2·m·μ above the optimum: a lower bound of it.
        gap = 2 * static_cast<LD>(m) * mu;
        lower = std::max(lower, value - gap);
        if (gap <= 1e-12L * value) return true;
        mu /= 10;
    }
    return false;
}

}  // namespace l1_reference

struct L1Reference {
    MinimaxPose pose;
    long double value = std::numeric_limits<long double>::infinity();  // the sum at `pose`
    long double lower = 0;  // a lower bound of the optimum: no fit of this valley lies below it
    bool certified = false;
};

// The sum of |residual| of the used coordinates at a pose.
inline long double residualSum(const MinimaxData& d, const MinimaxPose& p) {
    using namespace minimax_reference;
    return l1_reference::sumOf(residuals(d, usedRows(d), p));
}

// The reference optimum from `startCount` starts (seeded).
inline L1Reference referenceL1(const MinimaxData& d, int startCount = 4, std::uint64_t seed = 7) {
    using namespace minimax_reference;
    const std::vector<Row> rows = usedRows(d);
    L1Reference ref;
    for (MinimaxPose p : starts(d, rows, startCount, seed)) {
        LD value = 0, lower = 0;
        const bool ended = l1_reference::barrierL1(d, rows, p, value, lower);
        if (value < ref.value) ref.value = value, ref.lower = lower, ref.pose = p, ref.certified = ended;
    }
    return ref;
}

}  // namespace kal::testing
