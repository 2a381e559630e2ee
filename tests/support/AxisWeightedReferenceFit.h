#pragma once
// An independent weighted least-squares fit of the similarity transformation in which every
// coordinate carries its own weight (a use flag switched off weighs 0), for checking the
// program's residual statistics without the truth: the model and algebra of
// SimilarityReferenceFit.h (OCS ≈ T + s·Q·MCS, Q the point rotation of an x-y'-z'' triple), in long
// double, with Gauss-Newton on the chosen free unknowns from several starts: the closed-form fit
// of all points with equal weights, and that fit moved in every unknown. The lowest
// weighted sum of squares is kept. Held unknowns keep the closed-form value (the scale 1 when it
// is not free), which is what a value that no weighted row depends on may take.
//
// axisSigmas() applies the statistics rule to the fit: r = Σw − u, s0 = √(Σ w·r² / r) and per
// axis √(Σ w·r² over that axis / (r · w_axis / Σw)), w_axis the weight sum of the axis.
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "support/SimilarityReferenceFit.h"

namespace kal::testing {

using CoordinateWeights = std::vector<std::array<double, 3>>;

struct AxisWeightedFit {
    std::array<long double, 7> value{};                // as SimilarityFit::value
    std::vector<std::array<long double, 3>> residual;  // OCS − model, per point and axis (mm)
    long double sum = 0;                               // Σ w·r²
    int unknowns = 0;                                  // the free unknowns
};

inline AxisWeightedFit fitSimilarityAxisWeighted(const std::vector<std::array<double, 3>>& mcs,
                                                 const std::vector<std::array<double, 3>>& ocs,
                                                 const CoordinateWeights& w,
                                                 const std::array<bool, 7>& free) {
    using namespace reference_detail;
    const std::size_t n = mcs.size();
    const SimilarityFit closed = fitSimilarity(mcs, ocs, {}, free[6]);

    std::vector<std::size_t> columns;
    for (std::size_t k = 0; k < 7; ++k)
        if (free[k]) columns.push_back(k);
    const std::size_t u = columns.size();

    auto residuals = [&](const std::array<long double, 7>& p, std::vector<std::array<long double, 3>>& r) {
        const M3 Q = pointRotation(p[3], p[4], p[5]);
        r.assign(n, {});
        long double sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (int a = 0; a < 3; ++a) {
                const long double model =
                    p[static_cast<std::size_t>(a)] +
                    p[6] * (Q[a][0] * mcs[i][0] + Q[a][1] * mcs[i][1] + Q[a][2] * mcs[i][2]);
                const long double ra = ocs[i][a] - model;
                r[i][static_cast<std::size_t>(a)] = ra;
                sum += w[i][static_cast<std::size_t>(a)] * ra * ra;
            }
        return sum;
    };

    auto descend = [&](std::array<long double, 7> p) {
        AxisWeightedFit fit;
        fit.unknowns = static_cast<int>(u);
        std::vector<std::array<long double, 3>> r, plus, minus;
        for (int iteration = 0; iteration < 60; ++iteration) {
            residuals(p, r);
            std::vector<std::vector<long double>> N(u, std::vector<long double>(u, 0));
            std::vector<long double> g(u, 0);
            std::vector<std::vector<std::array<long double, 3>>> J(u);
            for (std::size_t c = 0; c < u; ++c) {
                const std::size_t k = columns[c];
                const long double h = k < 3 ? 1.0L : 1e-7L;
                auto a = p, b = p;
                a[k] += h, b[k] -= h;
                residuals(a, plus);
                residuals(b, minus);
                J[c].resize(n);
                // The model's derivative is minus that of the residual.
                for (std::size_t i = 0; i < n; ++i)
                    for (std::size_t ax = 0; ax < 3; ++ax)
                        J[c][i][ax] = (minus[i][ax] - plus[i][ax]) / (2 * h);
            }
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t ax = 0; ax < 3; ++ax) {
                    const long double wi = w[i][ax];
                    if (wi == 0) continue;
                    for (std::size_t c = 0; c < u; ++c) {
                        g[c] += wi * J[c][i][ax] * r[i][ax];
                        for (std::size_t d = 0; d < u; ++d) N[c][d] += wi * J[c][i][ax] * J[d][i][ax];
                    }
                }
            const auto Q = inverse(N);
            long double largest = 0;
            for (std::size_t c = 0; c < u; ++c) {
                long double step = 0;
                for (std::size_t d = 0; d < u; ++d) step += Q[c][d] * g[d];
                p[columns[c]] += step;
                largest = std::fmax(largest, std::fabs(step));
            }
            if (largest < 1e-16L) break;
        }
        fit.value = p;
        fit.sum = residuals(p, fit.residual);
        return fit;
    };

    std::array<long double, 7> start = closed.value;
    if (!free[6]) start[6] = 1;
    AxisWeightedFit best;
    best.sum = std::numeric_limits<long double>::infinity();
    for (int s = 0; s < 8; ++s) {
        auto p = start;
        if (s > 0) {
            // Moved starts: the translations by ±5 mm, the angles by ±0.02 rad, the scale by ±1e-3,
            // the signs taken from the bits of the start's index.
            for (std::size_t k = 0; k < 7; ++k) {
                if (!free[k]) continue;
                const long double sign = ((s >> (k % 3)) & 1) ? 1 : -1;
                p[k] += sign * (k < 3 ? 5.0L : k < 6 ? 0.02L : 1e-3L);
            }
        }
        const AxisWeightedFit fit = descend(p);
        if (fit.sum < best.sum) best = fit;
    }
    return best;
}

struct AxisSigmas {
    long double s0 = 0, axis[3] = {0, 0, 0}, xyz = 0;
};

// The statistics rule applied to a fit's residuals with u the unknowns the observations determine.
inline AxisSigmas axisSigmas(const AxisWeightedFit& fit, const CoordinateWeights& w, int u) {
    long double q[3] = {0, 0, 0}, p[3] = {0, 0, 0};
    for (std::size_t i = 0; i < w.size(); ++i)
        for (std::size_t a = 0; a < 3; ++a) {
            q[a] += w[i][a] * fit.residual[i][a] * fit.residual[i][a];
            p[a] += w[i][a];
        }
    const long double total = p[0] + p[1] + p[2], r = total - u;
    AxisSigmas s;
    s.s0 = std::sqrt((q[0] + q[1] + q[2]) / r);
    for (int a = 0; a < 3; ++a) s.axis[a] = p[a] > 0 ? std::sqrt(q[a] / (r * p[a] / total)) : 0;
    s.xyz = std::sqrt(s.axis[0] * s.axis[0] + s.axis[1] * s.axis[1] + s.axis[2] * s.axis[2]);
    return s;
}

}  // namespace kal::testing
