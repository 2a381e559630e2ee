#pragma once
// An independent least-squares fit of the ordinary 6- and 7-parameter transformations (every
// translation and rotation estimated, and the common scale in the 7-parameter one), for checking
// the program's fits and sigmas without the truth: its own model, its own algebra, nothing of the
// engine, all in long double. The rotation comes in closed form from the unit quaternion of the
// points' cross-covariance (Horn's method: the eigenvector of the largest eigenvalue of a symmetric
// 4×4 matrix, by Jacobi rotations); the scale and the translation follow from it. OCS ≈ T + s·Q·MCS,
// Q the point rotation of an x-y'-z'' triple (the transpose of Rx(a)·Ry(b)·Rz(c)), every coordinate
// of point i with the weight w_i.
//
// The sigmas are those of an adjustment with the redundancy: s0² = Σ w·r² / (Σ w over the rows − u)
// and σ_k = s0·√((JᵀWJ)⁻¹)_kk, J the derivative of the model by (T, a, b, c[, s]) at the fit (central
// differences), so a translation's sigma is that of the translation at the OCS origin.
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace kal::testing {

struct SimilarityFit {
    // tra x, y, z (mm); rot x, y', z'' (rad, rot y' in [−90°, 90°]); the common scale (1 when held).
    std::array<long double, 7> value{};
    std::array<long double, 7> sigma{};  // entries 0..u−1
    long double s0 = 0;
    int unknowns = 6;
};

namespace reference_detail {

using M3 = std::array<std::array<long double, 3>, 3>;

inline M3 pointRotation(long double a, long double b, long double c) {
    const long double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b),
                      cc = std::cos(c), sc = std::sin(c);
    // M = Rx(a)·Ry(b)·Rz(c); the point rotation is its transpose.
    const M3 m{{{cb * cc, -cb * sc, sb},
                {ca * sc + sa * sb * cc, ca * cc - sa * sb * sc, -sa * cb},
                {sa * sc - ca * sb * cc, sa * cc + ca * sb * sc, ca * cb}}};
    M3 q{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q[i][j] = m[j][i];
    return q;
}

// The eigenvector of the largest eigenvalue of a symmetric 4×4 matrix (cyclic Jacobi).
inline std::array<long double, 4> largestEigenvector(std::array<std::array<long double, 4>, 4> a) {
    std::array<std::array<long double, 4>, 4> v{};
    for (int i = 0; i < 4; ++i) v[i][i] = 1;
    for (int sweep = 0; sweep < 60; ++sweep) {
        long double off = 0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
        if (off == 0) break;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                if (a[p][q] == 0) continue;
                const long double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const long double t =
                    (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const long double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 4; ++k) {
                    const long double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {
                    const long double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 4; ++k) {
                    const long double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (a[i][i] > a[best][best]) best = i;
    return {v[0][best], v[1][best], v[2][best], v[3][best]};
}

// The inverse of a symmetric positive matrix (Gauss-Jordan with partial pivoting).
inline std::vector<std::vector<long double>> inverse(std::vector<std::vector<long double>> a) {
    const std::size_t n = a.size();
    std::vector<std::vector<long double>> inv(n, std::vector<long double>(n, 0));
    for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(inv[c], inv[pivot]);
        const long double d = a[c][c];
        for (std::size_t k = 0; k < n; ++k) a[c][k] /= d, inv[c][k] /= d;
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c || a[r][c] == 0) continue;
            const long double f = a[r][c];
            for (std::size_t k = 0; k < n; ++k) a[r][k] -= f * a[c][k], inv[r][k] -= f * inv[c][k];
        }
    }
    return inv;
}

}  // namespace reference_detail

// mcs[i], ocs[i]: the points (mm); weights[i] ≥ 0 per point (empty: all 1); withScale: 7 parameters.
inline SimilarityFit fitSimilarity(const std::vector<std::array<double, 3>>& mcs,
                                   const std::vector<std::array<double, 3>>& ocs,
                                   const std::vector<double>& weights, bool withScale) {
    using namespace reference_detail;
    const std::size_t n = mcs.size();
    auto w = [&](std::size_t i) -> long double { return weights.empty() ? 1.0L : weights[i]; };
    long double sw = 0, ca[3] = {0, 0, 0}, cb[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        sw += w(i);
        for (int j = 0; j < 3; ++j) ca[j] += w(i) * mcs[i][j], cb[j] += w(i) * ocs[i][j];
    }
    for (int j = 0; j < 3; ++j) ca[j] /= sw, cb[j] /= sw;
    long double S[3][3] = {}, aa = 0;
    for (std::size_t i = 0; i < n; ++i) {
        long double a[3], b[3];
        for (int j = 0; j < 3; ++j) a[j] = mcs[i][j] - ca[j], b[j] = ocs[i][j] - cb[j];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) S[r][c] += w(i) * a[r] * b[c];
        aa += w(i) * (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    }
    const std::array<std::array<long double, 4>, 4> K{{
        {S[0][0] + S[1][1] + S[2][2], S[1][2] - S[2][1], S[2][0] - S[0][2], S[0][1] - S[1][0]},
        {S[1][2] - S[2][1], S[0][0] - S[1][1] - S[2][2], S[0][1] + S[1][0], S[2][0] + S[0][2]},
        {S[2][0] - S[0][2], S[0][1] + S[1][0], -S[0][0] + S[1][1] - S[2][2], S[1][2] + S[2][1]},
        {S[0][1] - S[1][0], S[2][0] + S[0][2], S[1][2] + S[2][1], -S[0][0] - S[1][1] + S[2][2]},
    }};
    const auto q = largestEigenvector(K);
    const long double q0 = q[0], qx = q[1], qy = q[2], qz = q[3];
    const M3 R{{{q0 * q0 + qx * qx - qy * qy - qz * qz, 2 * (qx * qy - q0 * qz), 2 * (qx * qz + q0 * qy)},
                {2 * (qy * qx + q0 * qz), q0 * q0 - qx * qx + qy * qy - qz * qz, 2 * (qy * qz - q0 * qx)},
                {2 * (qz * qx - q0 * qy), 2 * (qz * qy + q0 * qx), q0 * q0 - qx * qx - qy * qy + qz * qz}}};
    long double scale = 1;
    if (withScale) {
        long double bra = 0;
        for (std::size_t i = 0; i < n; ++i) {
            long double a[3], b[3];
            for (int j = 0; j < 3; ++j) a[j] = mcs[i][j] - ca[j], b[j] = ocs[i][j] - cb[j];
            for (int r = 0; r < 3; ++r)
                bra += w(i) * b[r] * (R[r][0] * a[0] + R[r][1] * a[1] + R[r][2] * a[2]);
        }
        scale = bra / aa;
    }
    SimilarityFit fit;
    fit.unknowns = withScale ? 7 : 6;
    for (int r = 0; r < 3; ++r)
        fit.value[static_cast<std::size_t>(r)] =
            cb[r] - scale * (R[r][0] * ca[0] + R[r][1] * ca[1] + R[r][2] * ca[2]);
    // R is the point rotation Q = (Rx(a)·Ry(b)·Rz(c))ᵀ: M = Rᵀ.
    fit.value[4] = std::asin(std::fmax(-1.0L, std::fmin(1.0L, R[2][0])));
    fit.value[3] = std::atan2(-R[2][1], R[2][2]);
    fit.value[5] = std::atan2(-R[1][0], R[0][0]);
    fit.value[6] = scale;

    // The model's derivatives at the fit (central differences; a translation's column is exact).
    const int u = fit.unknowns;
    auto model = [&](const std::array<long double, 7>& p, std::size_t i, long double out[3]) {
        const M3 Q = pointRotation(p[3], p[4], p[5]);
        for (int r = 0; r < 3; ++r)
            out[r] = p[static_cast<std::size_t>(r)] +
                     p[6] * (Q[r][0] * mcs[i][0] + Q[r][1] * mcs[i][1] + Q[r][2] * mcs[i][2]);
    };
    std::vector<std::vector<long double>> N(static_cast<std::size_t>(u),
                                            std::vector<long double>(static_cast<std::size_t>(u), 0));
    long double vv = 0, rows = 0;
    for (std::size_t i = 0; i < n; ++i) {
        long double at[3];
        model(fit.value, i, at);
        for (int r = 0; r < 3; ++r) vv += w(i) * (ocs[i][r] - at[r]) * (ocs[i][r] - at[r]);
        rows += 3 * w(i);
        long double J[3][7] = {};
        for (int k = 0; k < u; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            const long double h = k < 3 ? 1.0L : 1e-7L;
            auto plus = fit.value, minus = fit.value;
            plus[kk] += h, minus[kk] -= h;
            long double a[3], b[3];
            model(plus, i, a);
            model(minus, i, b);
            for (int r = 0; r < 3; ++r) J[r][k] = (a[r] - b[r]) / (2 * h);
        }
        for (int a = 0; a < u; ++a)
            for (int b = 0; b < u; ++b)
                for (int r = 0; r < 3; ++r)
                    N[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] += w(i) * J[r][a] * J[r][b];
    }
    const auto Q = inverse(N);
    fit.s0 = rows > u ? std::sqrt(vv / (rows - u)) : 0;
    for (int k = 0; k < u; ++k)
        fit.sigma[static_cast<std::size_t>(k)] =
            fit.s0 * std::sqrt(Q[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)]);
    return fit;
}

}  // namespace kal::testing
