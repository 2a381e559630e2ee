#pragma once
// The paraboloid flow on one dish job whose MCS points are given in another unit (divided by k, so
// that scale k carries them onto the dish), and what each calculation shows, for tests that check
// that the unit of the points changes nothing but the scale: the same pose, residuals, s0,
// messages and sigmas, the scales k times as large.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calculation/ParaboloidLoop.h"
#include "results/ResultDisplay.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishScaleReferenceFit.h"
#include "support/ShownResults.h"

namespace kal::testing {

// The scales a preset estimates: one (scale xyz) or three (scale x, y and z).
enum class DishScales { One, Three };

// The 7- or 9-parameter preset with rot z'' held at the posed dish's turn as the panel's text gives it.
inline void estimateDishScales(CalculationFixture& f, DishScales scales) {
    f.panel().selectPreset(scales == DishScales::Three ? Preset::NineParameter : Preset::SevenParameter);
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, kPosedDishTurnText);
}

// The pose and scales of a job's parameters, in the reference fit's order.
inline ScalePose scalePoseOf(const JobState& job) {
    const auto& p = job.Params;
    return {p[kTraX], p[kTraY], p[kTraZ], p[kRotX], p[kRotY], p[kRotZ], p[kScaleX], p[kScaleY], p[kScaleZ]};
}

// A recipe's truth at scale `scale`, rot z'' at the held turn.
inline ScalePose truthScalePose(const DishRecipe& r, double scale) {
    return {r.truth.tra[0],  r.truth.tra[1], r.truth.tra[2], r.truth.rot[0], r.truth.rot[1],
            posedDishTurn(), scale,          scale,          scale};
}

// Turns a recipe's dish by `tilt` (rad) against the MCS z axis, leaning towards `direction` (rad,
// from the MCS x axis): rot x and rot y' of the x-y'-z'' triple whose z axis makes that angle.
inline void tiltDish(DishRecipe& r, double tilt, double direction) {
    const double axis[3] = {std::sin(tilt) * std::cos(direction), std::sin(tilt) * std::sin(direction),
                            std::cos(tilt)};
    // The third column of Rx(a)·Ry(b) is (sin b, −sin a·cos b, cos a·cos b).
    r.truth.rot[1] = std::asin(axis[0]);
    r.truth.rot[0] = std::atan2(-axis[1], axis[2]);
}

// What one calculation showed.
struct ShownDishFit {
    DishScales scales = DishScales::One;
    CalcStatus status = CalcStatus::Solved;
    std::array<double, kParamCount + 1> params{};
    std::vector<double> residuals;  // rows 1..3n
    double s0 = 0.0;
    std::vector<std::string> messages;
    std::array<std::optional<double>, kParamCount + 1> sigmas{};
    std::array<bool, kParamCount + 1> openByScaleTrade{};
    bool slides = false;
};

inline ShownDishFit showDishFit(CalculationFixture& f, DishScales scales, CalcStatus status) {
    ShownDishFit shown;
    shown.scales = scales;
    shown.status = status;
    shown.params = f.job.Params;
    // A refused calculation leaves no residuals.
    const std::int32_t rows = std::min(3 * f.job.IdenticalCount, f.results().Residuals.rows());
    for (std::int32_t row = 1; row <= rows; ++row) shown.residuals.push_back(f.residual(row));
    shown.s0 = f.results().S0;
    shown.messages = f.prompter.texts();
    shown.sigmas = shownAfterCalculation(f).paramSigma;
    shown.openByScaleTrade = f.results().OpenByScaleTrade;
    shown.slides = f.results().ScaleTradeSlides;
    return shown;
}

// The job's points divided by k, fitted with the given scales free.
inline ShownDishFit fitDishInUnit(const JobState& job, double k, DishScales scales) {
    JobState sized = job;
    sizeDishPointsFor(sized, k);
    CalculationFixture f(sized);
    estimateDishScales(f, scales);
    const CalcStatus status = f.calculate();
    return showDishFit(f, scales, status);
}

// How closely the fits of one job in two units agree: to rounding (a few parts in 1e9 of the
// points' reach in lengths, 1e-8 rad in angles, 1e-7 of the scales), or, where a job's flat valley
// lets the fit end anywhere along a stretch of its floor, also within a share of each value's
// sigma (of s0 for the residuals, eight times that share of itself for a sigma).
struct UnitAgreement {
    double sigmaShare = 0.0;
};

// The fit of the points divided by k shows what the fit of the points themselves shows, its scales
// k times as large.
inline void expectSameFitInUnit(const ShownDishFit& base, const ShownDishFit& other, double k,
                                UnitAgreement agreement = {}) {
    SCOPED_TRACE(::testing::Message() << "points divided by " << k);
    const double spread = agreement.sigmaShare;
    auto allowed = [&](int slot, double rounding) {
        // Scale x, y and z follow scale xyz where it is the one estimated.
        const int shown =
            slot >= kScaleX && slot <= kScaleZ && base.scales == DishScales::One ? kScaleXYZ : slot;
        const auto& sigma = base.sigmas[static_cast<std::size_t>(shown)];
        return rounding + (sigma ? spread * *sigma : 0.0);
    };
    // A sigma is the curvature of the valley where the fit ends: along a flat and curved floor it
    // changes with the place.
    const double sigmaShare = 1e-5 + 8.0 * spread;
    EXPECT_EQ(other.status, base.status);
    EXPECT_EQ(other.messages, base.messages);
    for (int slot = kTraX; slot <= kRotZ; ++slot) {
        const auto at = static_cast<std::size_t>(slot);
        EXPECT_NEAR(other.params[at], base.params[at], allowed(slot, slot <= kTraZ ? 1e-6 : 1e-8))
            << parameterCaption(slot);
        ASSERT_EQ(other.sigmas[at].has_value(), base.sigmas[at].has_value()) << parameterCaption(slot);
        if (base.sigmas[at]) {
            EXPECT_NEAR(*other.sigmas[at], *base.sigmas[at], sigmaShare * *base.sigmas[at])
                << parameterCaption(slot);
        }
    }
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) {
        const auto at = static_cast<std::size_t>(slot);
        // Scale xyz stays at 1 while scale x, y and z are estimated.
        const double factor = slot == kScaleXYZ && base.scales == DishScales::Three ? 1.0 : k;
        EXPECT_NEAR(other.params[at] / factor, base.params[at], allowed(slot, 1e-7 * base.params[at]))
            << parameterCaption(slot);
        ASSERT_EQ(other.sigmas[at].has_value(), base.sigmas[at].has_value()) << parameterCaption(slot);
        if (base.sigmas[at]) {
            EXPECT_NEAR(*other.sigmas[at] / k, *base.sigmas[at], sigmaShare * *base.sigmas[at])
                << parameterCaption(slot);
        }
    }
    EXPECT_EQ(other.openByScaleTrade, base.openByScaleTrade);
    EXPECT_EQ(other.slides, base.slides);
    EXPECT_NEAR(other.s0, base.s0, (1e-6 + spread * spread) * base.s0);
    ASSERT_EQ(other.residuals.size(), base.residuals.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < base.residuals.size(); ++i)
        worst = std::max(worst, std::fabs(other.residuals[i] - base.residuals[i]));
    EXPECT_LE(worst, 1e-6 + spread * base.s0) << "the largest change of a residual";
}

}  // namespace kal::testing
