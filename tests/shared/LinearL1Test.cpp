#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "shared/LinearL1.h"

namespace kal {
namespace {

// Σ_i |r_i + a_i·y| + g·y.
double valueAt(const std::vector<double>& a, const std::vector<double>& r, const std::vector<double>& g,
               const std::vector<double>& y) {
    const std::size_t u = y.size();
    double f = 0;
    for (std::size_t j = 0; j < u; ++j) f += g[j] * y[j];
    for (std::size_t i = 0; i < r.size(); ++i) {
        double v = r[i];
        for (std::size_t j = 0; j < u; ++j) v += a[i * u + j] * y[j];
        f += std::fabs(v);
    }
    return f;
}

// The least F over every vertex of the box and the rows: every choice of u constraints among the rows
// at zero and the unknowns at either bound, solved by elimination where it is regular and kept where
// it lies in the box. Small problems only.
double bruteForceMinimum(const std::vector<double>& a, const std::vector<double>& r,
                         const std::vector<double>& g, std::size_t u) {
    const std::size_t m = r.size(), count = m + 2 * u;
    double best = valueAt(a, r, g, std::vector<double>(u, 0.0));
    std::vector<std::size_t> pick;
    const std::function<void(std::size_t)> choose = [&](std::size_t from) {
        if (pick.size() == u) {
            // Rows: a_i·y = −r_i; constraint m + 2j (+1): y_j = −1 (+1).
            std::vector<std::vector<double>> M(u, std::vector<double>(u + 1, 0.0));
            for (std::size_t l = 0; l < u; ++l) {
                const std::size_t c = pick[l];
                if (c < m) {
                    for (std::size_t j = 0; j < u; ++j) M[l][j] = a[c * u + j];
                    M[l][u] = -r[c];
                } else {
                    M[l][(c - m) / 2] = 1.0;
                    M[l][u] = (c - m) % 2 == 0 ? -1.0 : 1.0;
                }
            }
            for (std::size_t c = 0; c < u; ++c) {
                std::size_t p = c;
                for (std::size_t i = c + 1; i < u; ++i)
                    if (std::fabs(M[i][c]) > std::fabs(M[p][c])) p = i;
                if (std::fabs(M[p][c]) < 1e-10) return;
                std::swap(M[p], M[c]);
                for (std::size_t i = 0; i < u; ++i) {
                    if (i == c) continue;
                    const double f = M[i][c] / M[c][c];
                    for (std::size_t j = c; j <= u; ++j) M[i][j] -= f * M[c][j];
                }
            }
            std::vector<double> y(u);
            for (std::size_t j = 0; j < u; ++j) {
                y[j] = M[j][u] / M[j][j];
                if (std::fabs(y[j]) > 1.0 + 1e-12) return;
                y[j] = std::clamp(y[j], -1.0, 1.0);
            }
            best = std::min(best, valueAt(a, r, g, y));
            return;
        }
        for (std::size_t c = from; c < count; ++c) {
            pick.push_back(c);
            choose(c + 1);
            pick.pop_back();
        }
    };
    choose(0);
    return best;
}

TEST(LinearL1, SolvesSmallProblemsWithKnownOptima) {
    struct Case {
        const char* name;
        std::vector<double> a, r, g;
        std::int32_t u;
        double value;
        std::vector<double> y;  // empty: not unique
    };
    const Case cases[] = {
        {"no unknowns: the sum of |r|", {}, {0.5, -0.9, 0.2}, {}, 0, 1.6, {}},
        // An offset: the median of −r, 0.6; the sum of the distances from it.
        {"an offset: the median", {1, 1, 1}, {0.2, 1.0, 0.6}, {0}, 1, 0.8, {-0.6}},
        {"an offset held by its bound", {0.25, 0.25, 0.25}, {0.2, 1.0, 0.6}, {0}, 1, 1.15, {-1.0}},
        // The rows left out pull as a gradient: with g = 2.5 F rises everywhere in the box, and its
        // minimum is at the bound: 0.8 + 0 + 0.4 − 2.5.
        {"a gradient of the rows left out", {1, 1, 1}, {0.2, 1.0, 0.6}, {2.5}, 1, -1.3, {-1.0}},
        // The best line through (−1, 1), (0, 0), (1, 1) passes the outer two: off by 1 at the middle.
        {"a line through a parabola", {1, -1, 1, 0, 1, 1}, {-1, 0, -1}, {0, 0}, 2, 1.0, {1.0, 0.0}},
        {"an exact fit", {1, 0, 0, 1, 1, 1}, {-0.3, 0.4, 0.1}, {0, 0}, 2, 0.0, {0.3, -0.4}},
        // y_2 moves no row: it stays where it is, F as without it.
        {"an unknown no row depends on", {1, 0, 1, 0, 1, 0}, {0.2, 1.0, 0.6}, {0, 0}, 2, 0.8, {}},
        // Four rows at zero together at y = 0 (a degenerate vertex) and one off, which any move would
        // lower by less than it raises the four.
        {"rows at zero together",
         {1, 0, 0, 1, 1, 1, 1, -1, 1, 1},
         {0, 0, 0, 0, 0.5},
         {0, 0},
         2,
         0.5,
         {0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LinearL1 s = solveLinearL1(c.a, c.r, c.g, c.u);
        ASSERT_TRUE(s.solved);
        ASSERT_EQ(s.y.size(), static_cast<std::size_t>(c.u));
        EXPECT_NEAR(s.value, c.value, 1e-14);
        EXPECT_NEAR(valueAt(c.a, c.r, c.g, s.y), s.value, 1e-14);
        for (std::size_t j = 0; j < c.y.size(); ++j) EXPECT_NEAR(s.y[j], c.y[j], 1e-14) << j;
        for (double y : s.y) EXPECT_LE(std::fabs(y), 1.0);
    }
}

// Seeded problems of 1 to 4 unknowns and up to 11 rows, with sparse rows, bounds that hold or not and a
// gradient of rows left out: each ends at the least F over every vertex.
TEST(LinearL1, SeededSmallProblemsEndAtTheLeastVertex) {
    std::mt19937_64 rng(20240614);
    std::normal_distribution<double> g;
    for (int trial = 0; trial < 200; ++trial) {
        const std::size_t u = 1 + static_cast<std::size_t>(trial % 4);
        const std::size_t m = u + static_cast<std::size_t>(trial * 7 % 8);
        const double size = trial % 3 == 0 ? 0.05 : trial % 3 == 1 ? 1.0 : 20.0;
        std::vector<double> a(m * u), r(m), grad(u, 0.0);
        for (double& x : a) x = size * g(rng);
        for (double& x : r) x = g(rng);
        if (trial % 4 == 0)
            for (std::size_t i = 0; i < m; ++i)
                for (std::size_t j = 0; j < u; ++j)
                    if ((i + j) % 3 != 0) a[i * u + j] = 0;
        if (trial % 5 == 1)
            for (double& x : grad) x = size * g(rng);
        if (trial % 7 == 3) r[0] = 0.0, r[1 % m] = 0.0;  // rows at zero at the start
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << u << " unknowns, " << m << " rows");
        const LinearL1 s = solveLinearL1(a, r, grad, static_cast<std::int32_t>(u));
        ASSERT_TRUE(s.solved);
        EXPECT_NEAR(valueAt(a, r, grad, s.y), s.value, 1e-12 * (1 + std::fabs(s.value)));
        EXPECT_NEAR(s.value, bruteForceMinimum(a, r, grad, u), 1e-10 * (1 + std::fabs(s.value)));
        for (double y : s.y) EXPECT_LE(std::fabs(y), 1.0);
    }
}

// Larger problems of a fit's shape (up to 17 unknowns, 3000 rows): the rows whose sign no y in the box
// changes may be handed over as a gradient, and the minimum is the same; no coordinate's move from it
// lowers F (each coordinate's own minimum, a weighted median, is where it stands).
TEST(LinearL1, RowsHandedOverAsAGradientGiveTheSameMinimum) {
    std::mt19937_64 rng(7);
    std::normal_distribution<double> g;
    for (int trial = 0; trial < 24; ++trial) {
        const std::size_t u = 1 + static_cast<std::size_t>(trial * 5 % 17);
        const std::size_t m = 40 + static_cast<std::size_t>(trial * 131 % 3000);
        std::vector<double> a(m * u), r(m);
        for (double& x : a) x = 0.1 * g(rng);
        for (double& x : r) x = g(rng);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << u << " unknowns, " << m << " rows");
        const LinearL1 all = solveLinearL1(a, r, std::vector<double>(u, 0.0), static_cast<std::int32_t>(u));
        ASSERT_TRUE(all.solved);
        std::vector<double> nearA, nearR, grad(u, 0.0);
        for (std::size_t i = 0; i < m; ++i) {
            double reach = 0;
            for (std::size_t j = 0; j < u; ++j) reach += std::fabs(a[i * u + j]);
            if (std::fabs(r[i]) > reach) {
                for (std::size_t j = 0; j < u; ++j) grad[j] += (r[i] > 0 ? 1 : -1) * a[i * u + j];
            } else {
                nearR.push_back(r[i]);
                nearA.insert(nearA.end(), a.begin() + static_cast<std::ptrdiff_t>(i * u),
                             a.begin() + static_cast<std::ptrdiff_t>((i + 1) * u));
            }
        }
        ASSERT_LT(nearR.size(), m);
        const LinearL1 part = solveLinearL1(nearA, nearR, grad, static_cast<std::int32_t>(u));
        ASSERT_TRUE(part.solved);
        EXPECT_NEAR(valueAt(a, r, std::vector<double>(u, 0.0), part.y), all.value, 1e-11 * all.value);
        // No single coordinate gains from a move, to either side, of any of several sizes.
        for (std::size_t j = 0; j < u; ++j)
            for (double step : {1e-6, 1e-3, 0.1})
                for (double side : {-1.0, 1.0}) {
                    std::vector<double> y = all.y;
                    y[j] = std::clamp(y[j] + side * step, -1.0, 1.0);
                    EXPECT_GE(valueAt(a, r, std::vector<double>(u, 0.0), y), all.value * (1 - 1e-13));
                }
    }
}

}  // namespace
}  // namespace kal
