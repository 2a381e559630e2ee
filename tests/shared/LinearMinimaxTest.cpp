#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "shared/LinearMinimax.h"

namespace kal {
namespace {

// max_i |r_i + a_i·y|.
double largestAt(const std::vector<double>& a, const std::vector<double>& r, const std::vector<double>& y) {
    const std::size_t u = y.size();
    double t = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        double g = r[i];
        for (std::size_t j = 0; j < u; ++j) g += a[i * u + j] * y[j];
        t = std::max(t, std::fabs(g));
    }
    return t;
}

// Weak duality: for any weights λ ≥ 0 summing to 1 and signs s, every y in the box has
// max |r + a·y| ≥ Σ λ_i s_i r_i − Σ_j |Σ_i λ_i s_i a_ij|. With the solution's row weights and signs this
// bound meets t exactly where y is optimal.
double lowerBound(const std::vector<double>& a, const std::vector<double>& r, const LinearMinimax& s) {
    const std::size_t u = s.y.size();
    double bound = 0;
    std::vector<double> c(u, 0.0);
    for (std::size_t i = 0; i < r.size(); ++i) {
        double g = r[i];
        for (std::size_t j = 0; j < u; ++j) g += a[i * u + j] * s.y[j];
        const double sign = g < 0 ? -1.0 : 1.0, l = s.rowWeights[i];
        bound += l * sign * r[i];
        for (std::size_t j = 0; j < u; ++j) c[j] += l * sign * a[i * u + j];
    }
    for (double x : c) bound -= std::fabs(x);
    return bound;
}

TEST(LinearMinimax, SolvesSmallProblemsWithKnownOptima) {
    struct Case {
        const char* name;
        std::vector<double> a, r;
        std::int32_t u;
        double t;
        std::vector<double> y;  // empty: not unique
    };
    const Case cases[] = {
        {"no unknowns: the largest |r|", {}, {0.5, -0.9, 0.2}, 0, 0.9, {}},
        {"an offset: half the range", {1, 1, 1}, {0.2, 1.0, 0.6}, 1, 0.4, {-0.6}},
        {"an offset held by its bound", {0.25, 0.25, 0.25}, {0.2, 1.0, 0.6}, 1, 0.75, {-1.0}},
        // The best line through (−1, 1), (0, 0), (1, 1): 0.5 + 0·x, off by 0.5 at each point.
        {"a line through a parabola", {1, -1, 1, 0, 1, 1}, {-1, 0, -1}, 2, 0.5, {0.5, 0.0}},
        {"an exact fit", {1, 0, 0, 1, 1, 1}, {-0.3, 0.4, 0.1}, 2, 0.0, {0.3, -0.4}},
        // y_2 moves no row: it stays within its bounds, t as without it.
        {"an unknown no row depends on", {1, 0, 1, 0, 1, 0}, {0.2, 1.0, 0.6}, 2, 0.4, {}},
        // Rows of one height in pairs (degenerate steps), and y_1 held by its bound: y = (−1, 0.5).
        {"rows of one height", {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}, {1, 1, -1, -1, 1}, 2, 0.5, {-1.0, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LinearMinimax s = solveLinearMinimax(c.a, c.r, c.u);
        ASSERT_TRUE(s.solved);
        ASSERT_EQ(s.y.size(), static_cast<std::size_t>(c.u));
        EXPECT_NEAR(s.t, c.t, 1e-14);
        EXPECT_NEAR(largestAt(c.a, c.r, s.y), s.t, 1e-15);
        for (std::size_t j = 0; j < c.y.size(); ++j) EXPECT_NEAR(s.y[j], c.y[j], 1e-14) << j;
        for (double y : s.y) EXPECT_LE(std::fabs(y), 1.0);
        double weights = 0;
        for (double w : s.rowWeights) weights += w;
        EXPECT_NEAR(weights, 1.0, 1e-14);
    }
}

// Seeded problems of 1 to 17 unknowns and up to 400 rows, with sparse rows and bounds that hold or not:
// each solution is optimal by its own certificate (weak duality closes), lies in its bounds and is
// no worse than y = 0.
TEST(LinearMinimax, EverySolutionOfSeededProblemsIsCertifiedOptimal) {
    std::mt19937_64 rng(20240613);
    std::normal_distribution<double> g;
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::int32_t u = 1 + trial % 17;
        const std::size_t m = static_cast<std::size_t>(u) + 1 + static_cast<std::size_t>(trial * 37 % 400);
        const double size = trial % 3 == 0 ? 0.05 : trial % 3 == 1 ? 1.0 : 20.0;
        std::vector<double> a(m * static_cast<std::size_t>(u)), r(m);
        for (double& x : a) x = size * g(rng);
        for (double& x : r) x = g(rng);
        if (trial % 4 == 0)
            for (std::size_t i = 0; i < m; ++i)
                for (std::size_t j = 0; j < static_cast<std::size_t>(u); ++j)
                    if ((i + j) % 3 != 0) a[i * static_cast<std::size_t>(u) + j] = 0;
        const double top = std::fabs(*std::max_element(
            r.begin(), r.end(), [](double x, double y) { return std::fabs(x) < std::fabs(y); }));
        for (double& x : r) x /= top;
        const LinearMinimax s = solveLinearMinimax(a, r, u);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << u << " unknowns, " << m << " rows");
        ASSERT_TRUE(s.solved);
        EXPECT_NEAR(s.t, largestAt(a, r, s.y), 1e-15);
        EXPECT_LE(s.t, 1.0 + 1e-15);
        EXPECT_LE(s.t - lowerBound(a, r, s), 1e-12);
        for (double y : s.y) EXPECT_LE(std::fabs(y), 1.0);
        ++checked;
    }
    EXPECT_EQ(checked, 300);
}

}  // namespace
}  // namespace kal
