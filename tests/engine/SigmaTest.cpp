#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Sigma.h"

namespace kal {
namespace {

// s0 divides by the redundancy r, the weight sum less the unknowns, and each axis sigma by its
// axis's share of it, r · p_axis / ΣP (r/3 with equal weights, so that sx² + sy² + sz² = 3 · s0²);
// with no redundancy there is no sigma.
TEST(CalculateSigma, DividesByTheRedundancy) {
    const std::int32_t n = 4, nObs = 3 * n;
    Matrix v(nObs, 1), P(nObs, 1);
    double vv = 0, qx = 0;
    for (std::int32_t k = 1; k <= nObs; ++k) {
        v(k, 1) = 0.1 * k - 0.5;
        P(k, 1) = 1;
        vv += v(k, 1) * v(k, 1);
        if (k % 3 == 1) qx += v(k, 1) * v(k, 1);
    }
    double s0, sx, sy, sz;
    EXPECT_TRUE(calculateSigma(v, P, 6, nObs, s0, sx, sy, sz));
    EXPECT_DOUBLE_EQ(s0, std::sqrt(vv / (3 * n - 6)));
    EXPECT_DOUBLE_EQ(sx, std::sqrt(qx / ((3 * n - 6) / 3.0)));
    EXPECT_DOUBLE_EQ(sx * sx + sy * sy + sz * sz, 3 * s0 * s0);

    // Unequal axis weights: x rows 2, y rows 1, z rows 0 give the weight sum 12, the redundancy
    // 12 − 3 and the shares 9 · 8/12 and 9 · 4/12; z has no share and no sigma.
    Matrix axisWeighted(nObs, 1);
    double qy = 0;
    for (std::int32_t k = 1; k <= nObs; ++k) {
        axisWeighted(k, 1) = k % 3 == 1 ? 2.0 : k % 3 == 2 ? 1.0 : 0.0;
        if (k % 3 == 2) qy += v(k, 1) * v(k, 1);
    }
    EXPECT_TRUE(calculateSigma(v, axisWeighted, 3, nObs, s0, sx, sy, sz));
    EXPECT_DOUBLE_EQ(s0, std::sqrt((2 * qx + qy) / 9));
    EXPECT_DOUBLE_EQ(sx, std::sqrt(2 * qx / (9 * 8 / 12.0)));
    EXPECT_DOUBLE_EQ(sy, std::sqrt(qy / (9 * 4 / 12.0)));
    EXPECT_EQ(sz, 0.0);

    // Weights count as observations: a half weight on every row halves the weight sum.
    Matrix half(nObs, 1);
    for (std::int32_t k = 1; k <= nObs; ++k) half(k, 1) = 0.5;
    EXPECT_TRUE(calculateSigma(v, half, 3, nObs, s0, sx, sy, sz));
    EXPECT_DOUBLE_EQ(s0, std::sqrt(0.5 * vv / (0.5 * nObs - 3)));

    // As many observations as unknowns, more unknowns, or no weight at all: no sigma.
    for (const std::int32_t u : {12, 13}) {
        s0 = sx = sy = sz = -1;
        EXPECT_FALSE(calculateSigma(v, P, u, nObs, s0, sx, sy, sz)) << u;
        EXPECT_EQ(s0, 0.0);
        EXPECT_EQ(sx, 0.0);
        EXPECT_EQ(sz, 0.0);
    }
    Matrix zero(nObs, 1);
    EXPECT_FALSE(calculateSigma(v, zero, 0, nObs, s0, sx, sy, sz));
    EXPECT_EQ(s0, 0.0);

    Matrix v1(1, 1), p1(1, 1);
    v1(1, 1) = 2e-5, p1(1, 1) = 1;
    EXPECT_TRUE(calculateSigma(v1, p1, 0, 1, s0, sx, sy, sz));
    EXPECT_DOUBLE_EQ(s0, 2e-5);
}

TEST(CalculateSigmaDistanceRows, TakesTheDistanceRowsOnlyWithEachPointsZWeight) {
    // Three points: distance residuals in rows 1..3, other rows hold no observations.
    Matrix v(9, 1), P(9, 1);
    v(1, 1) = 0.3, v(2, 1) = -0.1, v(3, 1) = 0.2;
    for (std::int32_t k = 4; k <= 9; ++k) v(k, 1) = 1000;  // must not count
    for (std::int32_t k = 1; k <= 9; ++k) P(k, 1) = 1;
    P(4, 1) = P(5, 1) = P(6, 1) = 0;  // point 2 unused
    double s0;
    EXPECT_TRUE(calculateSigmaDistanceRows(v, P, 1, 3, s0));
    EXPECT_DOUBLE_EQ(s0, std::sqrt((0.09 + 0.04) / (2 - 1)));
    EXPECT_FALSE(calculateSigmaDistanceRows(v, P, 2, 3, s0));  // two distances, two unknowns
    EXPECT_EQ(s0, 0.0);
}

// Each point's x and z weights differ: its distance row weighs what its z row weighs, whatever its
// x and y rows weigh.
TEST(CalculateSigmaDistanceRows, WeighsEachPointByItsZWeightWhenItsXWeightDiffers) {
    // Four points: (x, y, z) weights (0, 1, 2), (1, 1, 0), (3, 0, 0.5), (1, 1, 1).
    const double w[4][3] = {{0, 1, 2}, {1, 1, 0}, {3, 0, 0.5}, {1, 1, 1}};
    const double d[4] = {0.3, -5.0, 0.2, -0.1};
    Matrix v(12, 1), P(12, 1);
    for (int k = 0; k < 4; ++k) {
        v(k + 1, 1) = d[k];
        for (int j = 0; j < 3; ++j) P(3 * k + 1 + j, 1) = w[k][j];
    }
    for (std::int32_t k = 5; k <= 12; ++k) v(k, 1) = 1000;  // no observations there
    double s0;
    EXPECT_TRUE(calculateSigmaDistanceRows(v, P, 2, 4, s0));
    const double redundancy = 2 + 0 + 0.5 + 1 - 2;
    EXPECT_DOUBLE_EQ(s0, std::sqrt((2 * 0.09 + 0.5 * 0.04 + 0.01) / redundancy));
}

// The distance residuals spread into x, y, z rows (each as long as its distance residual). The axis
// sigmas were taken over the distance rows 1, 4, 7, … / 2, 5, 8, … / 3, 6, 9, …: the points 1, 4, 7, …
// made "sigma x", so renaming or reordering the points moved a gross error from one axis sigma to
// another. They are taken from the rows' x, y and z parts now, each over a third of the distances'
// redundancy.
struct SpreadPoint {
    double d;           // distance residual
    double u[3];        // its direction
    double weights[3];  // x, y, z weights; the point weighs its z weight
};

// The rows of the points in the given order.
void spreadRows(const std::vector<SpreadPoint>& points, Matrix& v, Matrix& P) {
    const auto n = static_cast<std::int32_t>(points.size());
    v.resize(3 * n, 1), P.resize(3 * n, 1);
    for (std::int32_t k = 1; k <= n; ++k) {
        const SpreadPoint& p = points[static_cast<std::size_t>(k - 1)];
        const double len = std::hypot(p.u[0], p.u[1], p.u[2]);
        for (int j = 0; j < 3; ++j) {
            v(3 * k - 2 + j, 1) = p.d * p.u[j] / len;
            P(3 * k - 2 + j, 1) = p.weights[j];
        }
    }
}

TEST(CalculateSigmaDistanceTriples, AxisSigmasComeFromTheRowsPartsWhateverThePointsOrder) {
    std::vector<SpreadPoint> points = {
        {0.10, {1, 2, 2}, {1, 1, 1}},   {-0.20, {0, 1, -1}, {1, 1, 1}}, {12.0, {1, 0, 0}, {1, 1, 1}},
        {0.05, {-3, 1, 2}, {1, 1, 1}},  {-0.15, {2, -2, 1}, {1, 1, 1}}, {0.12, {1, 1, 5}, {1, 1, 1}},
        {-0.08, {-1, 4, 1}, {1, 1, 1}}, {0.20, {3, 3, -1}, {1, 1, 1}},
    };
    const std::int32_t n = 8, nU = 7;
    Matrix v, P;
    spreadRows(points, v, P);
    double s0, sx, sy, sz;
    ASSERT_TRUE(calculateSigmaDistanceTriples(v, P, nU, n, s0, sx, sy, sz));
    const double r = n - nU;
    double vv = 0, qx = 0, qy = 0, qz = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        vv += points[static_cast<std::size_t>(k - 1)].d * points[static_cast<std::size_t>(k - 1)].d;
        qx += v(3 * k - 2, 1) * v(3 * k - 2, 1), qy += v(3 * k - 1, 1) * v(3 * k - 1, 1);
        qz += v(3 * k, 1) * v(3 * k, 1);
    }
    EXPECT_NEAR(s0, std::sqrt(vv / r), 1e-12);  // the distances' s0
    EXPECT_NEAR(sx, std::sqrt(qx / (r / 3)), 1e-12);
    EXPECT_NEAR(sy, std::sqrt(qy / (r / 3)), 1e-12);
    EXPECT_NEAR(sz, std::sqrt(qz / (r / 3)), 1e-12);
    EXPECT_NEAR(sx * sx + sy * sy + sz * sz, 3 * s0 * s0, 1e-9);
    // The gross error of point 3 lies along x: sigma x is the largest, whichever place it takes.
    EXPECT_GT(sx, 5 * std::max(sy, sz));
    for (const int shift : {1, 2, 5}) {
        SCOPED_TRACE(shift);
        std::vector<SpreadPoint> turned(points.begin() + shift, points.end());
        turned.insert(turned.end(), points.begin(), points.begin() + shift);
        Matrix v2, P2;
        spreadRows(turned, v2, P2);
        double t0, tx, ty, tz;
        ASSERT_TRUE(calculateSigmaDistanceTriples(v2, P2, nU, n, t0, tx, ty, tz));
        EXPECT_NEAR(t0, s0, 1e-12);
        EXPECT_NEAR(tx, sx, 1e-12);
        EXPECT_NEAR(ty, sy, 1e-12);
        EXPECT_NEAR(tz, sz, 1e-12);
    }
}

// Each point weighs its z weight in all three axes; the redundancy counts each point once.
TEST(CalculateSigmaDistanceTriples, WeighsEachPointByItsZWeightAndCountsItOnce) {
    const std::vector<SpreadPoint> points = {{0.3, {1, 0, 0}, {0, 1, 2}},
                                             {-5.0, {0, 1, 0}, {1, 1, 0}},
                                             {0.2, {0, 0, 1}, {3, 0, 0.5}},
                                             {-0.1, {1, 1, 0}, {1, 1, 1}}};
    Matrix v, P;
    spreadRows(points, v, P);
    double s0, sx, sy, sz;
    ASSERT_TRUE(calculateSigmaDistanceTriples(v, P, 2, 4, s0, sx, sy, sz));
    const double r = 2 + 0 + 0.5 + 1 - 2;
    EXPECT_NEAR(s0, std::sqrt((2 * 0.09 + 0.5 * 0.04 + 0.01) / r), 1e-12);
    EXPECT_NEAR(sx, std::sqrt((2 * 0.09 + 0.005) / (r / 3)), 1e-12);  // point 2 weighs 0
    EXPECT_NEAR(sy, std::sqrt(0.005 / (r / 3)), 1e-12);
    EXPECT_NEAR(sz, std::sqrt(0.5 * 0.04 / (r / 3)), 1e-12);
    // The distances weigh 3.5 in all, less than four unknowns: no sigma.
    EXPECT_FALSE(calculateSigmaDistanceTriples(v, P, 4, 4, s0, sx, sy, sz));
    EXPECT_EQ(s0, 0.0);
    EXPECT_EQ(sx, 0.0);
}

}  // namespace
}  // namespace kal
