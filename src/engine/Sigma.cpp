#include "engine/Sigma.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "shared/Errors.h"

namespace kal {

namespace {

// The formulas over rows 1..rows, with v(i) and P(i) read through the accessors.
template <class V, class W>
bool sigmaOver(std::int32_t rows, std::int32_t nU, V vAt, W pAt, double& s0, double& sx, double& sy,
               double& sz) {
    double q[3] = {0, 0, 0}, p[3] = {0, 0, 0}, sp = 0.0;
    for (std::int32_t i = 1; i <= rows; ++i) {
        const double vi = vAt(i), pi = pAt(i);
        const double vp = vi * pi;
        const auto axis = static_cast<std::size_t>((i - 1) % 3);
        if (vp != 0.0 && vi != 0.0) q[axis] += vp * vi;
        p[axis] += pi;
        sp += pi;
    }
    s0 = sx = sy = sz = 0.0;
    const double redundancy = sp - nU;
    if (!(redundancy > 0.0)) return false;
    s0 = checkedFinite(std::sqrt((q[0] + q[1] + q[2]) / redundancy), "s0");
    // Each axis carries its share r · p_axis / ΣP of the redundancy (see the header); an axis
    // whose rows all weigh 0 has no square sum and no share.
    const auto axisSigma = [&](std::size_t axis, const char* what) {
        if (!(p[axis] > 0.0)) return 0.0;
        return checkedFinite(std::sqrt(q[axis] / (redundancy * (p[axis] / sp))), what);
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
    return sigmaOver(
        nObs, nU, [&](std::int32_t i) { return v(i, 1); }, [&](std::int32_t i) { return P(i, 1); }, s0, sx,
        sy, sz);
}

bool calculateSigmaDistanceRows(const Matrix& v, const Matrix& P, std::int32_t nU, std::int32_t n, double& s0,
                                double& sx, double& sy, double& sz) {
    if (v.rows() < n || P.rows() < 3 * n) throw std::out_of_range("CalcSigmaDistanceRows: v or P too short");
    return sigmaOver(
        n, nU, [&](std::int32_t i) { return v(i, 1); }, [&](std::int32_t i) { return P(3 * i, 1); }, s0, sx,
        sy, sz);
}

}  // namespace kal
