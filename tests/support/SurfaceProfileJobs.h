#pragma once
// Surface-fit jobs on every kind of profile the program reads as a polyline: the paraboloid
// z = r²/(4f), the quartic dish z = r²/(4f) + q·r⁴, the sphere cap z = R − √(R² − r²) and the cone
// z = r·tan α, each sampled with a vertex every `profileStep` up to `profileReach` (DishRecipe's
// fields; the recipe's focal length and quartic term are replaced by the shape given here). The
// points are drawn as DishJob.h draws them, on the smooth surface, and fitted with the 7-, 9- or
// 12-parameter preset, rot z'' held at the posed dish's turn or free, in any unit of the MCS
// (DishUnitFits.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "support/CalculationFixture.h"
#include "support/DishJob.h"
#include "support/DishUnitFits.h"

namespace kal::testing {

enum class ProfileKind { Paraboloid, Quartic, SphereCap, Cone };

struct SurfaceShape {
    ProfileKind kind = ProfileKind::Paraboloid;
    double size = 100.0;   // f of a paraboloid or quartic dish, R of a sphere (mm), α of a cone (degrees)
    double quartic = 0.0;  // q of the quartic dish (1/mm³)

    double height(double r) const {
        switch (kind) {
            case ProfileKind::Paraboloid:
                return r * r / (4.0 * size);
            case ProfileKind::Quartic:
                return r * r / (4.0 * size) + quartic * r * r * r * r;
            case ProfileKind::SphereCap:
                return size - std::sqrt(size * size - r * r);
            case ProfileKind::Cone:
                return r * std::tan(size * M_PI / 180.0);
        }
        return 0.0;
    }
};

inline const char* profileName(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Paraboloid:
            return "paraboloid";
        case ProfileKind::Quartic:
            return "quartic";
        case ProfileKind::SphereCap:
            return "sphere cap";
        case ProfileKind::Cone:
            return "cone";
    }
    return "";
}

inline SurfaceShape paraboloidShape(double focal) { return {ProfileKind::Paraboloid, focal, 0.0}; }
inline SurfaceShape quarticShape(double focal, double q) { return {ProfileKind::Quartic, focal, q}; }
inline SurfaceShape sphereCapShape(double radius) { return {ProfileKind::SphereCap, radius, 0.0}; }
inline SurfaceShape coneShape(double degrees) { return {ProfileKind::Cone, degrees, 0.0}; }

// The shape's profile with a vertex every `step` up to `reach` (a whole number of steps).
inline Matrix surfaceProfile(const SurfaceShape& shape, double step, double reach) {
    const auto rows = static_cast<std::int32_t>(std::lround(reach / step)) + 1;
    Matrix profile(rows, 2);
    for (std::int32_t i = 1; i <= rows; ++i) {
        const double r = step * (i - 1);
        profile(i, 1) = r;
        profile(i, 2) = shape.height(r);
    }
    return profile;
}

// The recipe's job with its points drawn on the given surface instead of the recipe's dish: the
// same draw of radii, azimuths and noise as makeDishJob, each OCS point the foot point of its MCS
// point on the shape's profile, as after loading.
inline JobState makeSurfaceJob(const DishRecipe& recipe, const SurfaceShape& shape) {
    return makeJobOnSurface(recipe, surfaceProfile(shape, recipe.profileStep, recipe.profileReach),
                            [&shape](double r) { return shape.height(r); });
}

// The preset a surface job is fitted with: 7 (scale xyz), 9 (scale x, y, z) or 12 parameters (with
// the shape angles), rot z'' held at the posed dish's turn or estimated.
struct SurfacePreset {
    int parameters = 7;
    bool turnFree = false;

    DishScales scales() const { return parameters == 7 ? DishScales::One : DishScales::Three; }
};

inline void estimateSurface(CalculationFixture& f, SurfacePreset p) {
    f.panel().selectPreset(p.parameters == 12  ? Preset::TwelveParameter
                           : p.parameters == 9 ? Preset::NineParameter
                                               : Preset::SevenParameter);
    if (!p.turnFree) {
        f.panel().setEstimate(kRotZ, false);
        f.panel().setValueText(kRotZ, kPosedDishTurnText);
    }
}

// What a fit shows (ShownDishFit), with the values it names open along a change of the shape and
// those a free turn about the surface's axis leaves open.
struct SurfaceFit {
    ShownDishFit shown;
    std::array<bool, kParamCount + 1> openByShapeTrade{}, openBySurface{};
};

// The job's points divided by k, fitted with the preset.
inline SurfaceFit fitSurfaceInUnit(const JobState& job, double k, SurfacePreset preset) {
    JobState sized = job;
    if (k != 1.0) sizeDishPointsFor(sized, k);
    CalculationFixture f(sized);
    estimateSurface(f, preset);
    const CalcStatus status = f.calculate();
    SurfaceFit fit{showDishFit(f, preset.scales(), status)};
    fit.openByShapeTrade = f.results().OpenByShapeTrade;
    fit.openBySurface = f.results().OpenBySurface;
    return fit;
}

// With rot z'' free the points leave the turn about the surface's axis open: a fit shows one of
// many equally good solutions, turned anywhere about the axis, and each residual vector turns with
// it. What the turn does not move is compared: the values it leaves (those it moves are taken from
// `base`), and each point's distance (the length of its residual vector, in the triple's first row).
inline ShownDishFit withoutTheTurn(ShownDishFit fit, const ShownDishFit& base,
                                   const std::array<bool, kParamCount + 1>& openBySurface) {
    for (std::size_t slot = 1; slot < openBySurface.size(); ++slot)
        if (openBySurface[slot]) fit.params[slot] = base.params[slot];
    for (std::size_t i = 0; i + 2 < fit.residuals.size(); i += 3) {
        fit.residuals[i] = std::hypot(fit.residuals[i], fit.residuals[i + 1], fit.residuals[i + 2]);
        fit.residuals[i + 1] = fit.residuals[i + 2] = 0.0;
    }
    return fit;
}

// The shape angles of two fits of one job in two units agree as expectSameFitInUnit has the pose
// agree: they carry no unit.
inline void expectSameShapeInUnit(const ShownDishFit& base, const ShownDishFit& other, double k,
                                  UnitAgreement agreement = {}) {
    SCOPED_TRACE(::testing::Message() << "points divided by " << k);
    for (int slot : {kParXY, kAzimuth, kZtoXY}) {
        const auto at = static_cast<std::size_t>(slot);
        const auto& sigma = base.sigmas[at];
        EXPECT_NEAR(other.params[at], base.params[at], 1e-8 + (sigma ? agreement.sigmaShare * *sigma : 0.0))
            << parameterCaption(slot);
        ASSERT_EQ(other.sigmas[at].has_value(), base.sigmas[at].has_value()) << parameterCaption(slot);
        if (base.sigmas[at]) {
            EXPECT_NEAR(*other.sigmas[at], *base.sigmas[at],
                        (1e-5 + 8.0 * agreement.sigmaShare) * *base.sigmas[at])
                << parameterCaption(slot);
        }
    }
}

// The fit of the points divided by k shows what the fit of the points themselves shows, its scales
// k times as large: status, messages, pose, shape angles, sigmas, s0, residuals and the values
// named open; with the turn about the axis open, what the turn does not move.
inline void expectSameSurfaceFitInUnit(const SurfaceFit& base, const SurfaceFit& other, double k,
                                       UnitAgreement agreement = {}) {
    EXPECT_EQ(other.openBySurface, base.openBySurface) << "points divided by " << k;
    EXPECT_EQ(other.openByShapeTrade, base.openByShapeTrade) << "points divided by " << k;
    const bool turn =
        std::any_of(base.openBySurface.begin(), base.openBySurface.end(), [](bool b) { return b; });
    const ShownDishFit a = turn ? withoutTheTurn(base.shown, base.shown, base.openBySurface) : base.shown;
    const ShownDishFit b = turn ? withoutTheTurn(other.shown, base.shown, base.openBySurface) : other.shown;
    expectSameFitInUnit(a, b, k, agreement);
    expectSameShapeInUnit(a, b, k, agreement);
}

// The pose of a fit in the reference fit's order, with its shape angles.
inline ScalePose scalePoseWithShape(const std::array<double, kParamCount + 1>& p) {
    return {p[kTraX],   p[kTraY],   p[kTraZ],   p[kRotX],  p[kRotY],    p[kRotZ],
            p[kScaleX], p[kScaleY], p[kScaleZ], p[kParXY], p[kAzimuth], p[kZtoXY]};
}

}  // namespace kal::testing
