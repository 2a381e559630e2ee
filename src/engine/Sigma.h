#pragma once
// A-posteriori standard deviation s0 and the per-axis sigmas of the residuals, in the length unit
// of the residuals (mm), from the redundancy of the adjustment: the weight sum of the observations
// less the unknowns they determine. The weight sum less one, which an earlier version divided by,
// made every sigma of a small job too small (by √((3n − u)/(3n − 1)): 0.67 for 4 points and 7
// parameters) and every value/sigma too large; published adjustments and the scatter of a series
// of noisy jobs agree with the redundancy. The surface fit divides by its redundancy as well.
//
// An axis sigma divides that axis's weighted square sum by the axis's share of the redundancy,
// r · p_axis / ΣP, not by the whole of it. The x rows hold only the part p_x / ΣP of the
// observations, so they carry only that part of the redundancy; with it sigma x estimates the
// scatter of the x coordinates themselves (as the weight sum of the x rows less one did), and
// sigma xyz = √(sx² + sy² + sz²) the 3D scatter, about √3 · s0. Divided by the whole redundancy,
// every axis sigma read about 0.58 of its axis's scatter and sigma xyz merely repeated s0.
#include <cstdint>

#include "shared/Matrix.h"

namespace kal {

// Over rows 1..nObs of v and P (column 1), with r = ΣP − nU the redundancy (nU the estimated
// unknowns that the observations determine): s0 = √(vᵀPv / r); sx, sy, sz over the rows 1, 4, 7, … /
// 2, 5, 8, … / 3, 6, 9, … as √(Σv²P / (r · p_axis / ΣP)), p_axis the weight sum of the axis's rows
// (r/3 each with equal weights); an axis without weight has the sigma 0 (CalcSigma). Returns false
// where r is not positive (as many observations as unknowns, or all weights 0): there is no sigma,
// and all four are 0.
bool calculateSigma(const Matrix& v, const Matrix& P, std::int32_t nU, std::int32_t nObs, double& s0,
                    double& sx, double& sy, double& sz);

// s0 of the R Dist mode, where rows 1..n of v hold one distance residual per identical point and
// point k weighs P(3k) (its z weight, which the solver gives all three of its rows): √(vᵀPv / r) over
// the n distance rows only, r = Σ_k P(3k) − nU, the other rows holding no observations. False, and
// s0 = 0, where r is not positive (CalcSigmaDistanceRows).
bool calculateSigmaDistanceRows(const Matrix& v, const Matrix& P, std::int32_t nU, std::int32_t n,
                                double& s0);

// The sigmas of the R Dist mode once each distance residual is spread into its point's x, y, z rows
// (rows 3k−2..3k of v, a row as long as the distance residual, each of the point's weight P(3k)).
// s0 is that of the distances (the rows' squares add up to the distance's square), over the
// redundancy r = Σ_k P(3k) − nU of the n distance observations. Each axis sigma is taken from the x,
// y or z parts of the rows as shown, its weighted square sum over its share of that redundancy, r/3
// (every point weighs the same in the three axes): a point whose residual lies along x shows in sigma
// x, and the axis sigmas do not depend on the points' order or names (sigmas over the distance rows
// 1, 4, 7, … belonged to every third point, not to an axis). sx² + sy² + sz² = 3·s0², so sigma xyz
// stays √3·s0. False, and all four 0, where r is not positive.
bool calculateSigmaDistanceTriples(const Matrix& v, const Matrix& P, std::int32_t nU, std::int32_t n,
                                   double& s0, double& sx, double& sy, double& sz);

}  // namespace kal
