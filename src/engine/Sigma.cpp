#include "engine/Sigma.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "shared/Errors.h"

namespace kal {

namespace {

// The weighted square sums and the weight sums of the x, y and z rows (rows 1, 4, 7, … / 2, 5, 8, … /
// 3, 6, 9, …) over rows 1..rows, with v(i) and P(i) read through the accessors.
struct AxisSums {
    double q[3] = {0, 0, 0}, p[3] = {0, 0, 0}, sp = 0.0;
};

template <class V, class W>
AxisSums axisSums(std::int32_t rows, V vAt, W pAt) {
    AxisSums s;
    for (std::int32_t i = 1; i <= rows; ++i) {
        const double vi = vAt(i), pi = pAt(i);
        const double vp = vi * pi;
        const auto axis = static_cast<std::size_t>((i - 1) % 3);
        if (vp != 0.0 && vi != 0.0) s.q[axis] += vp * vi;
        s.p[axis] += pi;
        s.sp += pi;
    }
    return s;
}

// s0 and the axis sigmas from the sums and the redundancy.
bool sigmasOf(const AxisSums& s, double redundancy, double& s0, double& sx, double& sy, double& sz) {
    s0 = sx = sy = sz = 0.0;
    if (!(redundancy > 0.0)) return false;
    s0 = checkedFinite(std::sqrt((s.q[0] + s.q[1] + s.q[2]) / redundancy), "s0");
    // Each axis carries its share r · p_axis / ΣP of the redundancy (see the header); an axis
    // whose rows all weigh 0 has no square sum and no share.
    const auto axisSigma = [&](std::size_t axis, const char* what) {
        if (!(s.p[axis] > 0.0)) return 0.0;
        return checkedFinite(std::sqrt(s.q[axis] / (redundancy * (s.p[axis] / s.sp))), what);
    };
    sx = axisSigma(0, "sigma x");
    sy = axisSigma(1, "sigma y");
    sz = axisSigma(2, "sigma z");
    return true;
}

}  // namespace

bool calculateSigma(const Matrix& v, const Matrix& P, std::int32_t nU, std::int32_t nObs, double& s0,
                    double& sx, double& sy, double& sz) {
    if (v.rows() < nObs || P.rows() < nObs) throw std::out_of_range("CalcSigma: v or P shorter than nObs");
    const AxisSums sums = axisSums(
        nObs, [&](std::int32_t i) { return v(i, 1); }, [&](std::int32_t i) { return P(i, 1); });
    return sigmasOf(sums, sums.sp - nU, s0, sx, sy, sz);
}

bool calculateSigmaDistanceRows(const Matrix& v, const Matrix& P, std::int32_t nU, std::int32_t n,
                                double& s0) {
    if (v.rows() < n || P.rows() < 3 * n) throw std::out_of_range("CalcSigmaDistanceRows: v or P too short");
    double q = 0.0, sp = 0.0;
    for (std::int32_t k = 1; k <= n; ++k) {
        const double vk = v(k, 1), pk = P(3 * k, 1);
        if (vk * pk != 0.0) q += vk * pk * vk;
        sp += pk;
    }
    s0 = 0.0;
    const double redundancy = sp - nU;
    if (!(redundancy > 0.0)) return false;
    s0 = checkedFinite(std::sqrt(q / redundancy), "s0");
    return true;
}

bool calculateSigmaDistanceTriples(const Matrix& v, const Matrix& P, std::int32_t nU, std::int32_t n,
                                   double& s0, double& sx, double& sy, double& sz) {
    if (v.rows() < 3 * n || P.rows() < 3 * n)
        throw std::out_of_range("CalcSigmaDistanceTriples: v or P too short");
    // Every row of point k weighs P(3k), so each axis weighs a third of all rows; the redundancy is
    // that of the distances, each point's weight counted once.
    const AxisSums sums = axisSums(
        3 * n, [&](std::int32_t i) { return v(i, 1); },
        [&](std::int32_t i) { return P(3 * ((i - 1) / 3 + 1), 1); });
    return sigmasOf(sums, sums.sp / 3.0 - nU, s0, sx, sy, sz);
}

}  // namespace kal
