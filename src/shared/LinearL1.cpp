#include "shared/LinearL1.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "shared/SmallInverse.h"

namespace kal {

namespace {

// A multiplier beyond its limit by more than kPriceTolerance times the size of the terms it sums
// releases its constraint; a row whose slope along the edge is below kPivotTolerance times the size of
// its terms never enters (the basis would become singular).
constexpr double kPriceTolerance = 1e-11;
constexpr double kPivotTolerance = 1e-11;
// A step shorter than this does not move (a degenerate step).
constexpr double kStandsStill = 1e-13;
// A residual within this share of its terms' size is at zero: its sign is the one the method gave it.
constexpr double kAtZero = 1e-13;
// The steps after which the residuals and the gradient are computed afresh rather than updated.
constexpr std::int32_t kFreshEvery = 8;

// A constraint that holds at the vertex: row `index` at zero, y_index at `side` (±1), or the stand-in
// y_index = 0 of the start.
struct Constraint {
    enum class Kind { Row, Bound, StandIn } kind;
    std::size_t index;
    double side;
};

// A row that changes sign along the edge: where (t), by how much the slope grows there, which row.
struct Breakpoint {
    double t;
    double jump;
    std::size_t row;
};

double dot(const double* a, const std::vector<double>& x) {
    double s = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) s += a[j] * x[j];
    return s;
}

}  // namespace

LinearL1 solveLinearL1(const std::vector<double>& a, const std::vector<double>& r,
                       const std::vector<double>& g, std::int32_t u, std::int64_t maxSteps) {
    const std::size_t m = r.size(), n = static_cast<std::size_t>(u);
    constexpr double kNone = std::numeric_limits<double>::infinity();
    LinearL1 out;
    out.y.assign(n, 0.0);
    if (maxSteps <= 0) maxSteps = 20 * static_cast<std::int64_t>(m + n) + 100;

    std::vector<Constraint> basis(n);
    for (std::size_t j = 0; j < n; ++j) basis[j] = {Constraint::Kind::StandIn, j, 0.0};
    // Where each row or unknown stands in the basis; −1 where it does not.
    std::vector<std::ptrdiff_t> rowAt(m, -1), unknownAt(n);
    for (std::size_t j = 0; j < n; ++j) unknownAt[j] = static_cast<std::ptrdiff_t>(j);
    std::vector<signed char> sign(m, 1);  // of each row off zero; a row at zero keeps the one it was given
    std::vector<double> M(n * n), inv, rhs(n), y(n), res(m), grad(n), gradSize(n), d(n), slopes(m);
    std::vector<Breakpoint> heap;
    std::vector<std::size_t> passed;
    std::vector<double> rowSize(m);  // Σ_j |a_ij|
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j) rowSize[i] += std::fabs(a[i * n + j]);
    std::int64_t standing = 0;  // steps in a row that did not move
    bool bland = false;
    // The residuals, their signs and the gradient of F at the vertex, computed afresh: at the start,
    // every kFreshEvery steps, and before the method ends; in between each step updates them.
    bool fresh = false;
    std::int32_t sinceFresh = kFreshEvery;
    const auto recompute = [&] {
        grad = g;
        for (std::size_t j = 0; j < n; ++j) gradSize[j] = std::fabs(g[j]);
        for (std::size_t i = 0; i < m; ++i) {
            if (rowAt[i] >= 0) {
                res[i] = 0.0;
                continue;
            }
            const double* row = a.data() + i * n;
            double v = r[i], size = std::fabs(r[i]);
            for (std::size_t j = 0; j < n; ++j) v += row[j] * y[j], size += std::fabs(row[j] * y[j]);
            res[i] = v;
            if (std::fabs(v) > kAtZero * size) sign[i] = v > 0 ? 1 : -1;
            const double s = sign[i];
            for (std::size_t j = 0; j < n; ++j) grad[j] += s * row[j], gradSize[j] += std::fabs(row[j]);
        }
        fresh = true;
        sinceFresh = 0;
    };

    for (;;) {
        // The vertex of the basis, computed afresh at every step: no drift of y.
        std::fill(M.begin(), M.end(), 0.0);
        for (std::size_t l = 0; l < n; ++l) {
            const Constraint& c = basis[l];
            if (c.kind == Constraint::Kind::Row) {
                std::copy_n(a.data() + c.index * n, n, M.data() + l * n);
                rhs[l] = -r[c.index];
            } else {
                M[l * n + c.index] = 1.0;
                rhs[l] = c.side;
            }
        }
        if (!invertSmall(M, n, inv)) break;
        for (std::size_t j = 0; j < n; ++j) {
            double s = 0.0;
            for (std::size_t l = 0; l < n; ++l) s += inv[j * n + l] * rhs[l];
            y[j] = s;
        }

        if (!fresh && sinceFresh >= kFreshEvery) recompute();
        // Pricing: the multiplier of each constraint, z = M⁻ᵀ·∇F. Releasing constraint k in direction σ
        // (its row or unknown moves by σ per unit, the others hold) changes F at the rate
        // σ·z_k + (1 for a row, which leaves zero).
        std::size_t release = n, bestKey = 0;
        double sigma = 0.0, lowest = 0.0;
        bool standInFirst = false;
        const auto price = [&] {
            release = n, standInFirst = false;
            for (std::size_t k = 0; k < n; ++k) {
                double z = 0.0, size = 1.0;
                for (std::size_t l = 0; l < n; ++l) {
                    z += inv[l * n + k] * grad[l];
                    size += std::fabs(inv[l * n + k]) * gradSize[l];
                }
                const double tolerance = kPriceTolerance * size;
                const Constraint& c = basis[k];
                double rate = 0.0, s = 0.0;
                if (c.kind == Constraint::Kind::Row) {
                    if (std::fabs(z) <= 1.0 + tolerance) continue;
                    rate = 1.0 - std::fabs(z), s = z > 0 ? -1.0 : 1.0;
                } else if (c.kind == Constraint::Kind::Bound) {
                    if (c.side * z <= tolerance) continue;
                    rate = -c.side * z, s = -c.side;
                } else {
                    if (std::fabs(z) <= tolerance) continue;
                    rate = -std::fabs(z), s = z > 0 ? -1.0 : 1.0;
                }
                // The stand-ins leave first; then Dantzig's rule, or Bland's: the lowest key, rows before
                // unknowns.
                const bool standIn = c.kind == Constraint::Kind::StandIn;
                const std::size_t key = c.kind == Constraint::Kind::Row ? c.index : m + c.index;
                if (release < n) {
                    if (standInFirst && !standIn) continue;
                    const bool better = (standIn && !standInFirst) || (bland ? key < bestKey : rate < lowest);
                    if (!better) continue;
                }
                release = k, sigma = s, lowest = rate, standInFirst = standIn, bestKey = key;
            }
        };
        price();
        if (release == n && !fresh) {
            // What the updates say is the end is checked on residuals computed afresh.
            recompute();
            price();
        }
        if (release == n) {
            out.solved = true;
            break;
        }
        if (out.steps >= maxSteps) break;

        // The edge: M·d = σ·e_k, so the released constraint moves by σ per unit and the others hold.
        double dSize = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            d[j] = sigma * inv[j * n + release];
            dSize = std::max(dSize, std::fabs(d[j]));
        }
        // The bound the edge meets first, of the unknowns no other constraint holds.
        double tWall = kNone;
        std::size_t wall = n;
        for (std::size_t j = 0; j < n; ++j) {
            if (unknownAt[j] >= 0 && static_cast<std::size_t>(unknownAt[j]) != release) continue;
            if (!(std::fabs(d[j]) > 1e-14 * dSize)) continue;
            const double t = std::max(((d[j] > 0 ? 1.0 : -1.0) - y[j]) / d[j], 0.0);
            if (t < tWall) tWall = t, wall = j;
        }
        // The rows that reach zero along the edge, before the wall.
        heap.clear();
        for (std::size_t i = 0; i < m; ++i) {
            if (rowAt[i] >= 0) continue;
            const double* row = a.data() + i * n;
            double w = 0.0;
            for (std::size_t j = 0; j < n; ++j) w += row[j] * d[j];
            slopes[i] = w;
            // Moves away from zero, or hardly (against a bound of the terms' size, Σ|a_ij|·max|d_j|).
            if (!(sign[i] * w < -kPivotTolerance * rowSize[i] * dSize)) continue;
            const double t = std::max(sign[i] * res[i], 0.0) / std::fabs(w);
            if (t <= tWall) heap.push_back({t, 2.0 * std::fabs(w), i});
        }
        // Nearest first; among equals the steeper (a sounder pivot), or under Bland's rule the lowest row.
        const auto later = [bland](const Breakpoint& x, const Breakpoint& z) {
            if (x.t != z.t) return x.t > z.t;
            return bland ? x.row > z.row : x.jump < z.jump;
        };
        std::make_heap(heap.begin(), heap.end(), later);
        double slope = lowest, grown = std::fabs(lowest);
        std::size_t entering = m;
        double t = tWall;
        passed.clear();
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const Breakpoint b = heap.back();
            heap.pop_back();
            slope += b.jump;
            grown += b.jump;
            if (slope >= -kPriceTolerance * grown) {
                entering = b.row, t = b.t;
                break;
            }
            passed.push_back(b.row);
        }
        if (entering == m && wall == n) break;  // no row and no bound ends the edge: rounding

        // The step: the rows passed change sign, the released constraint leaves and the new one enters;
        // the residuals move along the edge and the gradient follows the signs.
        const auto addRow = [&](std::size_t i, double f) {
            const double* row = a.data() + i * n;
            for (std::size_t j = 0; j < n; ++j) grad[j] += f * row[j];
        };
        for (std::size_t i : passed) {
            addRow(i, -2.0 * sign[i]);
            sign[i] = static_cast<signed char>(-sign[i]);
        }
        const Constraint left = basis[release];
        if (entering < m) {
            addRow(entering, -sign[entering]);
            basis[release] = {Constraint::Kind::Row, entering, 0.0};
            rowAt[entering] = static_cast<std::ptrdiff_t>(release);
            res[entering] = 0.0;
        } else {
            basis[release] = {Constraint::Kind::Bound, wall, d[wall] > 0 ? 1.0 : -1.0};
            unknownAt[wall] = static_cast<std::ptrdiff_t>(release);
        }
        for (std::size_t i = 0; i < m; ++i) {
            if (rowAt[i] >= 0) continue;
            res[i] += t * slopes[i];
            // A row that crossed zero unseen (too flat along the edge to count) takes its new sign.
            const double v = res[i];
            if (std::fabs(v) > kAtZero * (1.0 + std::fabs(r[i])) && (v > 0) != (sign[i] > 0)) {
                addRow(i, -2.0 * sign[i]);
                sign[i] = static_cast<signed char>(-sign[i]);
            }
        }
        if (left.kind == Constraint::Kind::Row) {
            // It leaves zero in the direction released.
            rowAt[left.index] = -1;
            sign[left.index] = sigma > 0 ? 1 : -1;
            res[left.index] = t * sigma;
            addRow(left.index, sign[left.index]);
        } else {
            unknownAt[left.index] = -1;
        }
        fresh = false;
        ++sinceFresh;
        standing = t * dSize < kStandsStill ? standing + 1 : 0;
        bland = standing > static_cast<std::int64_t>(n);
        ++out.steps;
    }

    for (std::size_t j = 0; j < n; ++j) out.y[j] = std::clamp(y[j], -1.0, 1.0);
    out.value = dot(g.data(), out.y);
    for (std::size_t i = 0; i < m; ++i) out.value += std::fabs(r[i] + dot(a.data() + i * n, out.y));
    for (std::size_t i = 0; i < m; ++i)
        if (rowAt[i] >= 0) out.zeroRows.push_back(i);
    return out;
}

}  // namespace kal
