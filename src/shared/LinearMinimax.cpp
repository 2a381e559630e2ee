#include "shared/LinearMinimax.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "shared/SmallInverse.h"

namespace kal {

namespace {

// A reduced cost below −kPriceTolerance times the size of the terms it sums prices a column in; a
// direction entry above kPivotTolerance times the direction's largest may leave.
constexpr double kPriceTolerance = 1e-11;
constexpr double kPivotTolerance = 1e-11;
// A step that moves the basic values by less than this does not move (a degenerate step).
constexpr double kStandsStill = 1e-13;

// The dual's columns: 2i (λ⁺ of row i), 2i + 1 (λ⁻ of row i), 2m + 2j (μ⁺ of y_j), 2m + 2j + 1 (μ⁻).
class DualColumns {
  public:
    DualColumns(const std::vector<double>& a, const std::vector<double>& r, std::int32_t u)
        : a_(a), r_(r), u_(static_cast<std::size_t>(u)), m_(r.size()) {}

    std::size_t count() const { return 2 * m_ + 2 * u_; }
    bool isRow(std::size_t k) const { return k < 2 * m_; }
    double sign(std::size_t k) const { return k % 2 == 0 ? 1.0 : -1.0; }

    // The column's entries in the u + 1 equality rows.
    void column(std::size_t k, double* out) const {
        std::fill(out, out + u_ + 1, 0.0);
        const double s = sign(k);
        if (isRow(k)) {
            const double* row = a_.data() + (k / 2) * u_;
            for (std::size_t j = 0; j < u_; ++j) out[j] = s * row[j];
            out[u_] = 1.0;
        } else {
            out[(k - 2 * m_) / 2] = s;
        }
    }

    double cost(std::size_t k) const { return isRow(k) ? -sign(k) * r_[k / 2] : 1.0; }

  private:
    const std::vector<double>& a_;
    const std::vector<double>& r_;
    std::size_t u_, m_;
};

// The simplex method on every row given.
LinearMinimax solveRows(const std::vector<double>& a, const std::vector<double>& r, std::int32_t u,
                        std::int64_t maxSteps) {
    LinearMinimax out;
    const std::size_t m = r.size(), nu = static_cast<std::size_t>(u), n = nu + 1;
    out.y.assign(nu, 0.0);
    out.rowWeights.assign(m, 0.0);
    if (m == 0) {
        out.solved = true;
        return out;
    }
    if (maxSteps <= 0) maxSteps = 20 * static_cast<std::int64_t>(m + nu) + 100;
    const DualColumns columns(a, r, u);

    // The start: the row of the largest |r_i| with weight 1, each y_j at the bound that lowers it.
    std::size_t top = 0;
    for (std::size_t i = 1; i < m; ++i)
        if (std::fabs(r[i]) > std::fabs(r[top])) top = i;
    std::vector<std::size_t> basis(n);
    const double topSign = r[top] < 0 ? -1.0 : 1.0;
    basis[nu] = 2 * top + (topSign < 0 ? 1 : 0);
    for (std::size_t j = 0; j < nu; ++j) basis[j] = 2 * m + 2 * j + (topSign * a[top * nu + j] > 0 ? 1 : 0);

    std::vector<bool> isBasic(columns.count(), false);
    for (std::size_t k : basis) isBasic[k] = true;
    std::vector<double> B(n * n), inv, xB(n), pi(n), col(n), w(n);
    std::int64_t standing = 0;  // steps in a row that did not move
    for (;;) {
        for (std::size_t l = 0; l < n; ++l) {
            columns.column(basis[l], col.data());
            for (std::size_t i = 0; i < n; ++i) B[i * n + l] = col[i];
        }
        if (!invertSmall(B, n, inv)) break;
        // x_B = B⁻¹·(0, …, 0, 1); π = c_Bᵀ·B⁻¹: y = π(0..u−1), t = −π(u).
        for (std::size_t l = 0; l < n; ++l) xB[l] = inv[l * n + nu];
        std::fill(pi.begin(), pi.end(), 0.0);
        for (std::size_t l = 0; l < n; ++l) {
            const double c = columns.cost(basis[l]);
            for (std::size_t k = 0; k < n; ++k) pi[k] += c * inv[l * n + k];
        }
        const double t = -pi[nu];

        // Pricing: the row λ± prices at t ∓ (r_i + a_i·y), the bound μ± at 1 ∓ y_j. A price counts as
        // negative beyond the rounding of the terms it sums; a basic column never enters.
        const bool bland = standing > static_cast<std::int64_t>(n);
        std::size_t entering = columns.count();
        double lowest = 0.0;
        auto consider = [&](std::size_t k, double d, double terms) {
            if (!(d < -kPriceTolerance * terms) || isBasic[k]) return;
            if (bland ? k < entering : entering == columns.count() || d < lowest) entering = k, lowest = d;
        };
        for (std::size_t i = 0; i < m; ++i) {
            const double* row = a.data() + i * nu;
            double g = r[i], terms = std::fabs(r[i]) + std::fabs(t) + 1.0;
            for (std::size_t j = 0; j < nu; ++j) g += row[j] * pi[j], terms += std::fabs(row[j] * pi[j]);
            consider(2 * i, t - g, terms);
            consider(2 * i + 1, t + g, terms);
        }
        for (std::size_t j = 0; j < nu; ++j) {
            consider(2 * m + 2 * j, 1.0 - pi[j], 1.0 + std::fabs(pi[j]));
            consider(2 * m + 2 * j + 1, 1.0 + pi[j], 1.0 + std::fabs(pi[j]));
        }
        if (entering == columns.count()) {
            out.solved = true;
            for (std::size_t l = 0; l < n; ++l)
                if (columns.isRow(basis[l])) out.rowWeights[basis[l] / 2] += std::max(xB[l], 0.0);
            break;
        }
        if (out.steps >= maxSteps) break;

        // Ratio test: the basic value that reaches 0 first along B⁻¹·column leaves.
        columns.column(entering, col.data());
        for (std::size_t l = 0; l < n; ++l) {
            double s = 0.0;
            for (std::size_t k = 0; k < n; ++k) s += inv[l * n + k] * col[k];
            w[l] = s;
        }
        double widest = 1.0;
        for (std::size_t l = 0; l < n; ++l) widest = std::max(widest, std::fabs(w[l]));
        std::size_t leaving = n;
        double ratio = 0.0;
        for (std::size_t l = 0; l < n; ++l) {
            if (!(w[l] > kPivotTolerance * widest)) continue;
            const double q = std::max(xB[l], 0.0) / w[l];
            const bool better =
                leaving == n || q < ratio - 1e-15 ||
                (q <= ratio + 1e-15 && (bland ? basis[l] < basis[leaving] : w[l] > w[leaving]));
            if (better) leaving = l, ratio = q;
        }
        if (leaving == n) break;  // unbounded: the dual of a feasible problem is not; rounding
        standing = ratio < kStandsStill ? standing + 1 : 0;
        isBasic[basis[leaving]] = false;
        isBasic[entering] = true;
        basis[leaving] = entering;
        ++out.steps;
    }

    for (std::size_t j = 0; j < nu; ++j) out.y[j] = std::clamp(pi[j], -1.0, 1.0);
    double t = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        double g = r[i];
        for (std::size_t j = 0; j < nu; ++j) g += a[i * nu + j] * out.y[j];
        t = std::max(t, std::fabs(g));
    }
    out.t = t;
    return out;
}

}  // namespace

LinearMinimax solveLinearMinimax(const std::vector<double>& a, const std::vector<double>& r, std::int32_t u,
                                 std::int64_t maxSteps) {
    const std::size_t m = r.size(), nu = static_cast<std::size_t>(u);
    // For every y in the box |r_i + a_i·y| lies within |r_i| ± Σ_j |a_ij|, so the optimum is at least
    // the largest |r_i| − Σ_j |a_ij|, and a row whose |r_i| + Σ_j |a_ij| stays below that never holds
    // it: the programme takes only the others. Near the optimum, where the region is small, that
    // leaves the few rows at the top.
    std::vector<double> reach(m);
    double floor = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        double spread = 0.0;
        for (std::size_t j = 0; j < nu; ++j) spread += std::fabs(a[i * nu + j]);
        reach[i] = std::fabs(r[i]) + spread;
        floor = std::max(floor, std::fabs(r[i]) - spread);
    }
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < m; ++i)
        if (reach[i] >= floor) kept.push_back(i);
    if (kept.size() == m) return solveRows(a, r, u, maxSteps);
    std::vector<double> keptA(kept.size() * nu), keptR(kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        keptR[k] = r[kept[k]];
        std::copy_n(a.begin() + static_cast<std::ptrdiff_t>(kept[k] * nu), nu,
                    keptA.begin() + static_cast<std::ptrdiff_t>(k * nu));
    }
    const LinearMinimax part = solveRows(keptA, keptR, u, maxSteps);
    LinearMinimax out;
    out.y = part.y;
    out.solved = part.solved;
    out.steps = part.steps;
    out.rowWeights.assign(m, 0.0);
    for (std::size_t k = 0; k < kept.size(); ++k) out.rowWeights[kept[k]] = part.rowWeights[k];
    for (std::size_t i = 0; i < m; ++i) {
        double g = r[i];
        for (std::size_t j = 0; j < nu; ++j) g += a[i * nu + j] * out.y[j];
        out.t = std::max(out.t, std::fabs(g));
    }
    return out;
}

}  // namespace kal
