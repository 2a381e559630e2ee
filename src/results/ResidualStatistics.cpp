/*
 * Builds one statistics display from an adjustment's residuals and weights. The sigmas come either
 * from the results' own distance-row figures or from the sigma routines. One pass over the
 * residual triples then finds each axis's extremes and the largest 3-D residual. Every shown value
 * gets an arrow against `prev`, and `prev` then takes the present values; the axis max and min are
 * stored only after the spreads have been compared with the old ones.
 */
#include "results/ResidualStatistics.h"

#include <cmath>

#include "engine/Sigma.h"

namespace kal {

// With n = 0 this is false. Both matrices need at least n rows and one column, because
// computeStatistics reads column 1 of the rows up to 3·(n/3).
bool hasAdjustment(const CalcResults& r) {
    const std::int32_t n = r.ObservationCount;
    return n > 0 && r.Residuals.rows() >= n && r.Weights.rows() >= n && r.Residuals.cols() >= 1 &&
           r.Weights.cols() >= 1;
}

namespace {

// Largest and smallest used residual of one axis, strict comparisons (the first point wins).
struct AxisExtremes {
    std::optional<double> max, min;
    std::int32_t maxPoint = 0, minPoint = 0;

    void take(double v, std::int32_t point) {
        // The comparisons are strict, so a later point with an equal value never replaces the
        // first one.
        if (!max || v > *max) max = v, maxPoint = point;
        if (!min || v < *min) min = v, minPoint = point;
    }
};

}  // namespace

StatisticsDisplay computeStatistics(const CalcResults& r, PrevStats& prev) {
    StatisticsDisplay d;
    const std::int32_t u = determinedUnknowns(r);
    // Distance residuals not yet spread into x, y, z rows have no axes: s0 and sigma xyz (√3·s0, as
    // calculateSigmaDistanceTriples gives it whatever the rows' directions), no axis sigma.
    bool axes = true;
    double sigmaXyz = 0.0;
    if (r.SigmasOfDistanceRows) {
        d.S0 = r.S0, d.Sx = r.Sx, d.Sy = r.Sy, d.Sz = r.Sz, d.redundant = r.HasRedundancy;
    } else if (r.DistanceRowCount > 0) {
        d.redundant = calculateSigmaDistanceRows(r.Residuals, r.Weights, u, r.DistanceRowCount, d.S0);
        sigmaXyz = std::sqrt(3.0) * d.S0;
        axes = false;
    } else {
        d.redundant = calculateSigma(r.Residuals, r.Weights, u, r.ObservationCount, d.S0, d.Sx, d.Sy, d.Sz);
    }
    // The total is the root of the sum of the axis squares: Sx 3, Sy 4, Sz 0 gives 5.
    if (axes) sigmaXyz = std::sqrt(d.Sx * d.Sx + d.Sy * d.Sy + d.Sz * d.Sz);

    auto show = [&](int q, double value) {
        d.value[static_cast<std::size_t>(q)] = value;
        d.arrow[static_cast<std::size_t>(q)] = compareArrow(value, prev.value[static_cast<std::size_t>(q)]);
    };
    show(kStatSigmaXyz, sigmaXyz);
    show(kStatS0, d.S0);
    if (axes) {
        show(kStatSx, d.Sx);
        show(kStatSy, d.Sy);
        show(kStatSz, d.Sz);
    }
    // Only present values go into `prev`. Without axes, Sx, Sy and Sz keep their earlier values
    // for the next comparison.
    for (int q : {kStatSigmaXyz, kStatS0, kStatSx, kStatSy, kStatSz})
        if (d.value[static_cast<std::size_t>(q)])
            prev.value[static_cast<std::size_t>(q)] = *d.value[static_cast<std::size_t>(q)];

    std::array<AxisExtremes, 3> axis;
    std::optional<double> maxXyz;
    std::int32_t maxXyzPoint = 0;
    // A remainder of one or two observations is ignored: 10 observations give 3 points.
    const std::int32_t n = r.ObservationCount / 3;
    for (std::int32_t p = 1; p <= n; ++p) {
        bool all = true;
        double sum = 0;
        for (int a = 0; a < 3; ++a) {
            // Point 2 reads rows 4, 5 and 6.
            const std::int32_t row = 3 * p - 2 + a;
            const double v = r.Residuals(row, 1);
            if (r.Weights(row, 1) > 0)
                axis[static_cast<std::size_t>(a)].take(v, p);
            else
                all = false;
            sum += v * v;
        }
        // A point with any weight ≤ 0 stays out of the 3-D maximum. Its used components still
        // count towards the axis extremes.
        if (!all) continue;
        const double length = std::sqrt(sum);
        if (!maxXyz || length > *maxXyz) maxXyz = length, maxXyzPoint = p;
    }

    if (maxXyz) {
        show(kStatMaxXyz, *maxXyz);
        prev.value[kStatMaxXyz] = *maxXyz;
        d.extremePoint[kExtMaxXyz] = maxXyzPoint;
    }
    for (int a = 0; a < 3; ++a) {
        const AxisExtremes& e = axis[static_cast<std::size_t>(a)];
        if (!e.max) continue;
        // Max and min sit in adjacent slots per axis: a = 1 gives kStatMaxY and kStatMinY.
        show(kStatMaxX + 2 * a, *e.max);
        show(kStatMinX + 2 * a, *e.min);
        d.extremePoint[static_cast<std::size_t>(kExtMaxX + 2 * a)] = e.maxPoint;
        d.extremePoint[static_cast<std::size_t>(kExtMinX + 2 * a)] = e.minPoint;
    }
    // The spreads compare with the previous max and min, so these are replaced only now.
    for (int a = 0; a < 3; ++a) {
        const AxisExtremes& e = axis[static_cast<std::size_t>(a)];
        if (!e.max) continue;
        const auto maxAt = static_cast<std::size_t>(kStatMaxX + 2 * a);
        const auto minAt = maxAt + 1;
        show(kStatSpreadX + a, *e.max - *e.min);
        // This replaces the arrow `show` set from the spread slot. It compares with the previous
        // max − min instead.
        d.arrow[static_cast<std::size_t>(kStatSpreadX + a)] =
            compareArrow(*e.max - *e.min, prev.value[maxAt] - prev.value[minAt]);
    }
    for (int a = 0; a < 3; ++a) {
        const AxisExtremes& e = axis[static_cast<std::size_t>(a)];
        if (!e.max) continue;
        prev.value[static_cast<std::size_t>(kStatMaxX + 2 * a)] = *e.max;
        prev.value[static_cast<std::size_t>(kStatMinX + 2 * a)] = *e.min;
    }
    return d;
}

}  // namespace kal
