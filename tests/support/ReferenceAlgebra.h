#pragma once
// The small dense algebra the independent reference fits share, on the number type they work in
// (double or long double): written apart from the program's own algebra so that the fits check it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace kal::testing {

// Solves A·x = b (n × n) by Gaussian elimination with partial pivoting; false when a pivot is zero
// or the answer is not finite.
template <class T>
bool solveDense(std::vector<std::vector<T>> A, std::vector<T> b, std::vector<T>& x) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t piv = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[piv][c])) piv = r;
        if (!(std::fabs(A[piv][c]) > 0)) return false;
        std::swap(A[piv], A[c]);
        std::swap(b[piv], b[c]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const T f = A[r][c] / A[c][c];
            for (std::size_t k = c; k < n; ++k) A[r][k] -= f * A[c][k];
            b[r] -= f * b[c];
        }
    }
    x.assign(n, 0);
    for (std::size_t r = n; r-- > 0;) {
        T v = b[r];
        for (std::size_t k = r + 1; k < n; ++k) v -= A[r][k] * x[k];
        x[r] = v / A[r][r];
    }
    return std::all_of(x.begin(), x.end(), [](T v) { return std::isfinite(v); });
}

// Rx(a)·Ry(b)·Rz(c), the frame of an x-y'-z'' triple; its transpose turns the points.
template <class T>
std::array<std::array<T, 3>, 3> xyzFrame(T a, T b, T c) {
    const T ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
            sc = std::sin(c);
    const T rx[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
    const T ry[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
    const T rz[3][3] = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
    T xy[3][3]{};
    std::array<std::array<T, 3>, 3> xyz{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) xy[i][j] += rx[i][k] * ry[k][j];
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) xyz[i][j] += xy[i][k] * rz[k][j];
    return xyz;
}

// a·b of two 3 × 3 matrices.
template <class T>
std::array<std::array<T, 3>, 3> times3(const std::array<std::array<T, 3>, 3>& a,
                                       const std::array<std::array<T, 3>, 3>& b) {
    std::array<std::array<T, 3>, 3> c{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// The turn by the rotation vector w (Rodrigues): about w / |w| by |w| radians.
template <class T>
std::array<std::array<T, 3>, 3> turnByVector(T w0, T w1, T w2) {
    const T angle = std::sqrt(w0 * w0 + w1 * w1 + w2 * w2);
    std::array<std::array<T, 3>, 3> r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (!(angle > 0)) return r;
    const T k0 = w0 / angle, k1 = w1 / angle, k2 = w2 / angle;
    const T c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return {{{c + k0 * k0 * t, k0 * k1 * t - k2 * s, k0 * k2 * t + k1 * s},
             {k1 * k0 * t + k2 * s, c + k1 * k1 * t, k1 * k2 * t - k0 * s},
             {k2 * k0 * t - k1 * s, k2 * k1 * t + k0 * s, c + k2 * k2 * t}}};
}

}  // namespace kal::testing
