#include "calculation/OneCalculation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "calculation/MonteCarlo.h"
#include "calculation/MonteCarloNoise.h"
#include "calculation/NormLoops.h"
#include "calculation/SeedValues.h"
#include "calculation/ShownSolve.h"
#include "engine/DesignMatrix.h"
#include "engine/Sigma.h"
#include "engine/TransformModel.h"
#include "shared/Errors.h"
#include "shared/NumberText.h"
#include "shared/Rotations.h"
#include "shared/Units.h"

namespace kal {

void rowsToParamState(const ParameterPanel& panel, ParamStates& states) {
    for (int slot = 1; slot <= kParamCount; ++slot) {
        const ParameterRow& r = panel.row(slot);
        auto& state = states[static_cast<std::size_t>(slot)];
        if (r.estimate)
            state = kStateFloat;
        else if (kRowInfo[static_cast<std::size_t>(slot)].kind == RowKind::Angle)
            state = dmsToDecimalText(r.valueText);
        else
            state = r.valueText;
    }
}

EngineControls controlsOf(const ParameterPanel& panel) {
    EngineControls c;
    c.CheckRDist = panel.row(kRDist).estimate ? 1 : 0;
    c.CheckUseABC = panel.useAbc() ? 1 : 0;
    c.TextRDistEnabled = panel.row(kRDist).valueEnabled;
    c.CheckSeedScalex = panel.row(kScaleX).seedChecked ? 1 : 0;
    c.CheckSeedScaley = panel.row(kScaleY).seedChecked ? 1 : 0;
    c.CheckSeedScalez = panel.row(kScaleZ).seedChecked ? 1 : 0;
    c.CheckSeedxy = panel.row(kParXY).seedChecked ? 1 : 0;
    c.CheckSeedAzimuth = panel.row(kAzimuth).seedChecked ? 1 : 0;
    c.CheckSeedztoxy = panel.row(kZtoXY).seedChecked ? 1 : 0;
    return c;
}

void preferSmallerRotations(JobState& job) {
    // A held rotation angle keeps its typed value: the other triple would change it (rot x held at
    // 0 would read 180).
    for (int k = kRotX; k <= kRotZ; ++k) {
        const std::string& state = job.ParamState[static_cast<std::size_t>(k)];
        if (isNumberText(state) && !state.empty()) return;
    }
    Matrix R(3, 3);
    matFromAnglesXYZ(job.RotX(), job.RotY(), job.RotZ(), R);
    Vec3 s1{}, s2{};
    anglesFromMatXYZ(R, s1, s2);
    const double sum1 = std::fabs(s1[1]) + std::fabs(s1[2]) + std::fabs(s1[3]);
    const double sum2 = std::fabs(s2[1]) + std::fabs(s2[2]) + std::fabs(s2[3]);
    // The angle helpers work with the ten-digit pi, so two sums that are equal in exact
    // arithmetic differ by some 1e-10: such a tie still takes the second solution.
    constexpr double kTieTolerance = 1e-9;
    const Vec3& nice = sum2 > sum1 + kTieTolerance ? s1 : s2;
    // Both triples of the angle helpers are built with the ten-digit pi, up to 1.8e-10 rad off the
    // solved rotation: at 10^9 mm from the origin that moves the points by 0.2 mm. The chosen one is
    // taken exactly instead: the solved triple itself, or its twin (x + π, π − y', z'' + π), which
    // is the same rotation, each in whole turns of the true π.
    const double a = job.RotX(), b = job.RotY(), c = job.RotZ();
    const Vec3 own{0.0, wrapToHalfTurn(a), wrapToHalfTurn(b), wrapToHalfTurn(c)};
    const Vec3 twin{0.0, wrapToHalfTurn(a + std::numbers::pi), wrapToHalfTurn(std::numbers::pi - b),
                    wrapToHalfTurn(c + std::numbers::pi)};
    auto apart = [&nice](const Vec3& t) {
        double d = 0.0;
        for (int i = 1; i <= 3; ++i)
            d += std::fabs(std::remainder(t[static_cast<std::size_t>(i)] - nice[static_cast<std::size_t>(i)],
                                          2.0 * std::numbers::pi));
        return d;
    };
    // At rot y' = ±90° the helpers split the turn between rot x and rot z'' otherwise, where the split
    // is arbitrary (the points determine only their sum or difference), and their arcsine of an
    // element next to 1 leaves a triple some 1e-5 rad off the solved rotation. The solved split stays
    // there, of its two triples the one of the smaller sum: it is the solved rotation, and rot y''s
    // sigma belongs to rot y''s axis at the solved split, not beside another.
    constexpr double kSameTriple = 1e-6;
    const Vec3* exact = apart(own) <= apart(twin) ? &own : &twin;
    if (apart(*exact) > kSameTriple) {
        const double ownSum = std::fabs(own[1]) + std::fabs(own[2]) + std::fabs(own[3]);
        const double twinSum = std::fabs(twin[1]) + std::fabs(twin[2]) + std::fabs(twin[3]);
        exact = twinSum < ownSum ? &twin : &own;
    }
    job.RotX() = (*exact)[1];
    job.RotY() = (*exact)[2];
    job.RotZ() = (*exact)[3];
}

namespace {

// Used observations against unknowns. In the R Dist mode each point is one distance
// observation, used when its z flag is set (the solver weighs point k by row 3k).
std::int32_t usedObservations(const JobState& job, bool rDistMode) {
    std::int32_t used = 0;
    if (rDistMode) {
        for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
            if (job.UseFlags[static_cast<std::size_t>(3 * k)] != 0) ++used;
        return used;
    }
    for (std::int32_t i = 1; i <= 3 * job.IdenticalCount; ++i)
        used += job.UseFlags[static_cast<std::size_t>(i)];
    return used;
}

std::string lengthText(const JobState& job, double mm) {
    return formatNumber(mm * job.LengthFactor, job.LengthFormat);
}

}  // namespace

std::string openValuesMessage(const std::array<bool, kParamCount + 1>& open) {
    std::vector<std::string> names;
    for (int slot = 1; slot <= kParamCount; ++slot)
        if (open[static_cast<std::size_t>(slot)])
            names.push_back("\"" + std::string(parameterCaption(slot)) + "\"");
    if (names.empty()) return {};
    std::string list = names.front();
    for (std::size_t i = 1; i < names.size(); ++i)
        list += (i + 1 == names.size() ? " and " : ", ") + names[i];
    const bool one = names.size() == 1;
    return "The used points cannot determine " + list + ": no used observation depends on " +
           (one ? "it. It keeps its start value and shows no sigma."
                : "them. They keep their start values and show no sigma.") +
           " Use observations that see " + (one ? "it" : "them") + ", or hold " + (one ? "it" : "them") +
           " at a known value.";
}

std::string angleSplitMessage(double rotY) {
    const std::string x = "\"" + std::string(parameterCaption(kRotX)) + "\"",
                      z = "\"" + std::string(parameterCaption(kRotZ)) + "\"";
    const bool plus = std::sin(rotY) > 0;
    return "The used points cannot determine " + x + " and " + z + " apart: rot y' stands at " +
           (plus ? "+" : "-") + "90°, where both turn about one axis, so only their " +
           (plus ? "sum " + x + " + " + z : "difference " + z + " - " + x) +
           " is determined. The transformation is the best fit; the split of the two is arbitrary and "
           "they show no sigma. Holding one of them (for instance " +
           x + " at 0) determines the other.";
}

std::array<double, 3> distanceResidualRow(const std::array<double, 3>& toPoint, double d) {
    if (d == 0.0) return {0.0, 0.0, 0.0};
    // |t - o| scaled by the largest component first, so that neither a tiny nor a huge distance
    // under- or overflows.
    const double big = std::max({std::fabs(toPoint[0]), std::fabs(toPoint[1]), std::fabs(toPoint[2])});
    if (big == 0.0) {
        const double share = d / std::sqrt(3.0);
        return {share, share, share};
    }
    const double u[3] = {toPoint[0] / big, toPoint[1] / big, toPoint[2] / big};
    const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    return {u[0] / length * d, u[1] / length * d, u[2] / length * d};
}

CalcStatus calculateOnce(CalcSession& s) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    s.engine.poll();
    res.ObservationCount = 3 * job.IdenticalCount;
    res.UnknownCount = 0;

    rowsToParamState(s.panel, job.ParamState);
    s.engine.controls = controlsOf(s.panel);
    // An R Dist that takes no part keeps no value: left over from an earlier calculation it
    // would be written into its box and held there by the next one.
    if (!job.UseAbcMode && isNotUsedState(job.ParamState[kRDist])) job.RDist() = 0.0;

    for (int slot = 1; slot <= kRDist; ++slot)
        if (s.estimated(slot)) ++res.UnknownCount;
    if (s.panel.useAbc()) res.UnknownCount += 3;
    if (s.panel.useAbc() && s.estimated(kRDist)) {
        // Both would take the same column of the design matrix.
        s.message(kRDistAndUseAbc);
        return CalcStatus::Refused;
    }

    res.Weights.resize(res.ObservationCount, 1);
    res.Residuals.resize(res.ObservationCount, 1);
    res.CofactorMatrix.resize(res.UnknownCount, res.UnknownCount);
    res.DistanceRowCount = 0;
    res.SigmasOfDistanceRows = false;
    res.OpenBySurface = {};
    res.OpenBySphereTilt = false;
    res.OpenByScaleTrade = {};
    res.ScaleTradeSlides = false;
    res.ScaleSlide = {};
    res.OpenByShapeTrade = {};
    res.OpenValues = {};
    res.AngleSplitOpen = false;
    res.HasRedundancy = false;
    for (std::int32_t i = 1; i <= res.ObservationCount; ++i)
        res.Weights(i, 1) = job.UseFlags[static_cast<std::size_t>(i)];
    const bool rDistMode = isRDistMode(job, s.engine.controls, job.ParamState);
    if (usedObservations(job, rDistMode) < res.UnknownCount) {
        s.message(kNotRedundant);
        return CalcStatus::Refused;
    }
    // A seed or fixed text that is no number would end the solve half-way.
    if (auto bad = SeedValues(s.panel).checkTexts(job)) {
        s.message(*bad);
        return CalcStatus::Refused;
    }

    CalcStatus status = CalcStatus::Solved;
    res.SolvedNorm =
        job.NormMode == kNormL1 || job.NormMode == kNormMinimax ? job.NormMode : std::int16_t{kNormL2};
    switch (job.NormMode) {
        case kNormL1:
            status = runL1Loop(s);
            break;
        case kNormMinimax:
            status = runMinimaxLoop(s);
            break;
        default:  // L2; a damaged NormMode counts as L2, the window's default
            s.setPanel(6, "...L2");
            s.setPanel(7, "...L2");
            if (job.MonteCarloOn && !job.ParaboloidMode && monteCarloNoiseGiven(s)) {
                status = runMonteCarloSeries(s);
            } else {
                const HelmertOutcome out = solveShowingWarnings(s);
                if (out.stopped) status = CalcStatus::Stopped;
            }
            break;
    }
    finishCalculation(s);
    std::array<bool, kParamCount + 1> open = res.OpenValues;
    if (res.AngleSplitOpen) open[kRotX] = open[kRotZ] = false;
    if (const std::string text = openValuesMessage(open); !text.empty()) s.message(text);
    if (res.AngleSplitOpen) s.message(angleSplitMessage(job.RotY()));
    return status;
}

void finishCalculation(CalcSession& s) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    ParameterPanel& panel = s.panel;
    s.engine.poll();
    s.setPanel(2, "...ready");
    preferSmallerRotations(job);

    // A held row keeps the value as typed: it is what the calculation held, to the last digit.
    auto show = [&panel](int slot, const std::string& text) {
        if (!panel.heldAtTypedValue(slot)) panel.setValueText(slot, text);
    };
    for (int slot = kTraX; slot <= kTraZ; ++slot)
        show(slot, lengthText(job, job.Params[static_cast<std::size_t>(slot)]));
    for (int slot = kRotX; slot <= kRotZ; ++slot)
        show(slot, formatAngle(job.Params[static_cast<std::size_t>(slot)], job.AngleFactor, job.AngleFormat,
                               job.AngleUnitName, job.AngleFormat));
    for (int slot = kScaleX; slot <= kScaleZ; ++slot)
        show(slot, formatNumber(job.Params[static_cast<std::size_t>(slot)], job.ScaleFormat));
    if (panel.row(kScaleXYZ).estimate) show(kScaleXYZ, formatNumber(job.ScaleXYZ(), job.ScaleFormat));
    for (int slot = kParXY; slot <= kZtoXY; ++slot)
        show(slot,
             formatNumber(job.Params[static_cast<std::size_t>(slot)] * job.AngleFactor, job.AngleFormat));
    show(kRDist, lengthText(job, job.RDist()));

    const bool rDistInUse =
        panel.row(kRDist).estimate || leadingOwnNumber(panel.row(kRDist).valueText) != 0.0;
    const std::int32_t n = job.IdenticalCount;
    if (rDistInUse && job.UseAbcMode) {
        show(kRvecX, lengthText(job, job.Rvec_x()));
        show(kRvecY, lengthText(job, job.Rvec_y()));
        show(kRvecZ, lengthText(job, job.Rvec_z()));
        job.RDist() = std::sqrt(job.Rvec_x() * job.Rvec_x() + job.Rvec_y() * job.Rvec_y() +
                                job.Rvec_z() * job.Rvec_z());
        panel.setValueText(kRDist, formatNumber(job.RDist(), job.LengthFormat));
    } else if (res.DistanceRowCount > 0) {
        // The solver left one distance residual per point in rows 1..n: spread each along its
        // point's direction into the x, y, z rows, as a vector of the residual's own length
        // (distanceResidualRow). Only when it did; a number left in the R Dist box of a solve in
        // the ordinary mode must not turn x residuals into distances.
        const PointTransform model(job);
        for (std::int32_t k = 1; k <= n; ++k) {
            double x, y, z;
            model.apply(job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)], x, y, z);
            job.MCSt_X.set(k, x);
            job.MCSt_Y.set(k, y);
            job.MCSt_Z[static_cast<std::size_t>(k)] = z;
        }
        // Copied first: the rows 3k-2..3k of point k hold the distance residuals of points 3k-2..3k.
        std::vector<double> d(static_cast<std::size_t>(n + 1));
        for (std::int32_t k = 1; k <= n; ++k) d[static_cast<std::size_t>(k)] = res.Residuals(k, 1);
        // Point k's row runs from its measured point o to where the fit puts it, the point at R Dist
        // from t on the line towards o: (t - o)·(D - R Dist) / D, with D - R Dist = -d for the
        // solver's residual d = R Dist - D. Fitted less measured, as the rows of every other model, so
        // that MCSt = OCS + row.
        for (std::int32_t k = 1; k <= n; ++k) {
            const auto kz = static_cast<std::size_t>(k);
            const std::array<double, 3> row = distanceResidualRow(
                {job.MCSt_X[k] - job.OCS_X[k], job.MCSt_Y[k] - job.OCS_Y[k], job.MCSt_Z[kz] - job.OCS_Z[kz]},
                -d[kz]);
            for (int c = 0; c < 3; ++c)
                res.Residuals(3 * k - 2 + c, 1) =
                    checkedFinite(row[static_cast<std::size_t>(c)], "the residuals");
        }
        // s0 is that of the distance observations; the axis sigmas are those of the x, y and z parts
        // of the rows just written.
        res.HasRedundancy = calculateSigmaDistanceTriples(res.Residuals, res.Weights, determinedUnknowns(res),
                                                          n, res.S0, res.Sx, res.Sy, res.Sz);
        res.SigmasOfDistanceRows = true;
        res.DistanceRowCount = 0;
    }

    for (std::int32_t k = 1; k <= n; ++k) {
        job.MCSt_X.set(k, job.OCS_X[k] + res.Residuals(3 * k - 2, 1));
        job.MCSt_Y.set(k, job.OCS_Y[k] + res.Residuals(3 * k - 1, 1));
        job.MCSt_Z[static_cast<std::size_t>(k)] =
            job.OCS_Z[static_cast<std::size_t>(k)] + res.Residuals(3 * k, 1);
    }
}

}  // namespace kal
