#include "calculation/OpenChangeMessages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/Matrix.h"
#include "shared/Rotations.h"
#include "shared/Vectors.h"

namespace kal {

namespace {

// An angle moves with the turn about the axis when it changes by more than this share of the turn.
constexpr double kTurnShare = 1e-6;

// The factor a to the power `power` as the slide's message writes it, in the notation of its "a²":
// the power to one decimal, a whole one in superscript digits ("a", "a²", "a⁻¹"), another after a
// caret ("a^2.1"), as superscript digits have no decimal point.
std::string powerOfA(double power) {
    const double tenths = std::round(10.0 * power);
    const bool whole = std::fmod(tenths, 10.0) == 0.0;
    if (!whole || std::fabs(tenths) >= 100.0) {
        char text[32];
        std::snprintf(text, sizeof text, whole ? "a^%.0f" : "a^%.1f", tenths / 10.0);
        return text;
    }
    const int exponent = static_cast<int>(tenths / 10.0);
    if (exponent == 1) return "a";
    static constexpr const char* kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    return std::string("a") + (exponent < 0 ? "⁻" : "") + kDigits[std::abs(exponent)];
}

}  // namespace

// The shape angles and scales the points leave open along `changes` changes of theirs, with the
// values that make them up.
std::string shapeTradeMessage(const std::array<bool, kParamCount + 1>& open, int changes) {
    std::vector<std::string> names;
    for (int slot = kScaleX; slot <= kZtoXY; ++slot)
        if (open[static_cast<std::size_t>(slot)])
            names.push_back("\"" + std::string(parameterCaption(slot)) + "\"");
    for (int slot = 1; slot <= kParamCount; ++slot)
        if (open[static_cast<std::size_t>(slot)] && (slot < kScaleX || slot > kZtoXY))
            names.push_back("\"" + std::string(parameterCaption(slot)) + "\"");
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    const std::string along = changes == 1 ? "one change" : std::to_string(changes) + " changes";
    return "The used points cannot determine " + list + (names.size() > 1 ? " apart" : "") + ": along " +
           along +
           " of the shape the others make it up, so the points fit as well wherever the shape stands "
           "along " +
           (changes == 1 ? "it" : "them") +
           ", as points on a paraboloid of revolution do (it maps onto itself when it is shifted sideways "
           "with z sheared by x or y, or scaled by a in x and y and by a² in z), or points on one ring "
           "about its axis (which fit it at any size, and cannot tell a lean of their z axis from a shift). "
           "Along " +
           (changes == 1 ? "that change" : "those changes") +
           " the shape is held where the calculation started it, the others take their best fit there, "
           "and none of these values shows a sigma. Hold the shape angles (for instance at 0) to "
           "determine the others.";
}

// The scales the points cannot tell from the pose, with the values they trade against.
namespace {

// How well the points fix a change at their noise, by its sigma (a share of the scale).
std::string howWellFixed(double sigma, const char* what) {
    if (!(sigma < 1.0)) return std::string("At their noise the points do not fix ") + what + " at all.";
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2g", 100.0 * sigma);
    return std::string("At their noise the points fix ") + what + " only to ±" + percent +
           " % (a sigma above 1 %), too little to carry a value.";
}

// A change whose sigma where the fit started was small, but along which the sum kept falling.
std::string noMinimumInReach(double sigma, const char* what) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2g", 100.0 * sigma);
    return std::string("At their noise the points fix ") + what + " to ±" + percent +
           " % where the fit started, but the sum of their squared distances kept falling along that change, "
           "so the fit found no minimum of theirs in reach.";
}

}  // namespace

std::string scaleTradeMessage(const std::array<bool, kParamCount + 1>& traded, bool onOneRing, double sigma,
                              bool heldWhereSpreadsMatch) {
    std::vector<std::string> names, partners;
    std::string scales;
    for (int slot = 1; slot <= kParamCount; ++slot) {
        if (!traded[static_cast<std::size_t>(slot)]) continue;
        const std::string name = "\"" + std::string(parameterCaption(slot)) + "\"";
        const bool scale = slot >= kScaleX && slot <= kScaleXYZ;
        (scale ? names : partners).push_back(name);
        if (scale) scales += (scales.empty() ? "" : ", ") + name;
    }
    names.insert(names.end(), partners.begin(), partners.end());
    std::string list = names.front();
    for (std::size_t i = 1; i < names.size(); ++i)
        list += (i + 1 == names.size() ? " and " : ", ") + names[i];
    const std::string why =
        onOneRing ? ": a change of the scale is made up by the others, as where the points lie on one ring "
                    "about the surface's axis, which fits the surface at any size. "
                  : ": a change of the scale is made up by the others all but a little. ";
    const std::string help = onOneRing ? "Use points at several distances from the axis, or hold "
                                       : "Use more points or points spread wider over the surface, or hold ";
    return "The used points cannot determine " + list + (names.size() > 1 ? " apart" : "") + why +
           howWellFixed(sigma, "their size") +
           (heldWhereSpreadsMatch
                ? " The scale is held at the size where the points spread as widely as the "
                  "profile's surface, the others at their best fit at that size, and none of "
                  "them shows a sigma. "
                : " The scale keeps its start value, the others their best fit at that size, and "
                  "none of them shows a sigma. ") +
           help + scales + " at a known value.";
}

// The axis scales the points cannot tell apart along the slide (relative changes δ by slot), with
// the values that follow them.
std::string scaleSlideMessage(const std::array<bool, kParamCount + 1>& traded,
                              const std::array<double, kParamCount + 1>& slide, double sigma,
                              bool noMinimum) {
    auto quoted = [](int slot) { return "\"" + std::string(parameterCaption(slot)) + "\""; };
    auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        for (std::size_t i = 0; i < parts.size(); ++i)
            text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
        return text;
    };
    double unit = 0.0;  // the smallest part, with its sign: the factor a itself
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
        const double part = slide[static_cast<std::size_t>(slot)];
        if (part != 0.0 && (unit == 0.0 || std::fabs(part) < std::fabs(unit))) unit = part;
    }
    std::vector<std::string> scales, factors, partners;
    for (int slot = kScaleX; slot <= kScaleZ; ++slot) {
        if (!traded[static_cast<std::size_t>(slot)]) continue;
        scales.push_back(quoted(slot));
        const double power = unit != 0.0 ? slide[static_cast<std::size_t>(slot)] / unit : 0.0;
        factors.push_back(std::string(parameterCaption(slot)) + (factors.empty() ? " by a factor " : " by ") +
                          powerOfA(power));
    }
    for (int slot = 1; slot <= kParamCount; ++slot)
        if (traded[static_cast<std::size_t>(slot)] && (slot < kScaleX || slot > kScaleXYZ))
            partners.push_back(quoted(slot));
    return "The used points cannot tell " + joined(scales) + " apart: they fit as well with " +
           joined(factors) + " for any a" +
           (partners.empty() ? std::string() : ", " + joined(partners) + " following") +
           ", as points on a paraboloid whose axis lies near their own z axis do, which x and y scaled by a "
           "and z "
           "by a² map onto itself. " +
           (noMinimum ? noMinimumInReach(sigma, "the scales along that change")
                      : howWellFixed(sigma, "the scales along that change")) +
           " Of these fits the one whose scales come nearest to one common scale is "
           "shown, "
           "and none of these values shows a sigma. Use points whose dish is tilted against their z axis, "
           "hold "
           "one of the scales, or estimate \"scale xyz\" instead.";
}

// The estimated values that change when the transformation is turned about the surface's axis,
// the OCS z axis: OCS' = Rz(φ)·OCS gives T' = Rz(φ)·T and R' = Rz(φ)·R. tra z never does; tra x
// and tra y unless T lies on the axis. Of the angles only rot z'': the matrices turn points as
// M = Rz(−rot z'')·Ry(−rot y')·Rx(−rot x), so the turn, taken from the left, joins rot z'' and
// leaves rot x and rot y' as they are (the equally good fits all have the same rot x and rot y').
// A held value never moves.
std::array<bool, kParamCount + 1> movedByATurn(CalcSession& s) {
    JobState& job = s.job;
    constexpr double phi = 1e-3;
    std::array<bool, kParamCount + 1> moved{};
    const double c = std::cos(phi), sn = std::sin(phi);
    const double tx = job.TraX(), ty = job.TraY();
    const double rounding = 1e-12 * std::max(1.0, std::hypot(tx, ty));
    moved[kTraX] = std::fabs(c * tx - sn * ty - tx) > rounding;
    moved[kTraY] = std::fabs(sn * tx + c * ty - ty) > rounding;
    // The turned matrix Mz·M, its angles next to the present ones.
    Matrix M(3, 3), Mz(3, 3), turned(3, 3);
    matFromAnglesXYZ(job.RotX(), job.RotY(), job.RotZ(), M);
    matFromAnglesXYZ(0.0, 0.0, phi, Mz);
    for (std::int32_t i = 1; i <= 3; ++i)
        for (std::int32_t j = 1; j <= 3; ++j)
            for (std::int32_t k = 1; k <= 3; ++k) turned(i, j) += Mz(i, k) * M(k, j);
    Vec3 first{}, second{};
    anglesFromMatXYZ(turned, first, second);
    const double angles[3] = {job.RotX(), job.RotY(), job.RotZ()};
    auto change = [&](const Vec3& v, int i) {
        return std::fabs(std::remainder(v[static_cast<std::size_t>(i + 1)] - angles[i], 2.0 * M_PI));
    };
    auto distance = [&](const Vec3& v) { return change(v, 0) + change(v, 1) + change(v, 2); };
    const Vec3& nearer = distance(first) <= distance(second) ? first : second;
    // Rounding in the angles of the turned matrix stays far below this share of the turn.
    for (int i = 0; i < 3; ++i)
        moved[static_cast<std::size_t>(kRotX + i)] = change(nearer, i) > kTurnShare * phi;
    for (int slot = 1; slot <= kParamCount; ++slot)
        if (!s.estimated(slot)) moved[static_cast<std::size_t>(slot)] = false;
    return moved;
}

std::string turnNotDetermined(const std::array<bool, kParamCount + 1>& open) {
    std::string names;
    int count = 0;
    for (int slot = 1; slot <= kParamCount; ++slot) {
        if (!open[static_cast<std::size_t>(slot)]) continue;
        names += (count++ == 0 ? "" : ", ") + std::string(parameterCaption(slot));
    }
    return "The points cannot determine the turn about the surface's axis: the surface looks the same turned "
           "about it. " +
           names +
           (count == 1
                ? " turns with it, so the value shown is one of many equally good solutions and its "
                  "sigma is not shown. Hold rot z'' (for instance at 0) and calculate again to "
                  "determine it."
                : " turn with it, so the values shown are one of many equally good solutions and their "
                  "sigmas are not shown. Hold rot z'' (for instance at 0) and calculate again to "
                  "determine them.");
}

std::string sphereTurnNotDetermined(const std::array<bool, kParamCount + 1>& open, bool ring) {
    std::vector<std::string> names, angles;
    for (int slot = 1; slot <= kParamCount; ++slot) {
        if (!open[static_cast<std::size_t>(slot)]) continue;
        names.push_back(parameterCaption(slot));
        if (slot >= kRotX && slot <= kRotZ) angles.push_back(parameterCaption(slot));
    }
    auto listed = [](const std::vector<std::string>& list) {
        std::string text;
        for (std::size_t i = 0; i < list.size(); ++i)
            text += (i == 0 ? "" : i + 1 == list.size() ? " and " : ", ") + list[i];
        return text;
    };
    const bool one = names.size() == 1;
    std::string text =
        std::string(
            ring ? "The points cannot determine the tilt of the surface: they lie near one ring about its "
                   "axis, which fits the surface as well turned about the point where its normals meet, "
                   "as far as the points can tell. "
                 : "The points cannot determine the tilt of the surface: its profile is a sphere, which "
                   "looks the same turned about its centre. ") +
        listed(names) +
        (one ? " turns with it, so the value shown is the one that puts"
             : " turn with it, so the values shown are those that put") +
        " the surface's axis through the middle of the points, one of many equally good solutions, and " +
        (one ? "its sigma is" : "their sigmas are") + " not shown.";
    if (!angles.empty())
        text += " Hold " + listed(angles) + " (for instance at 0) and calculate again to determine " +
                (one ? "it." : "them.");
    return text;
}

}  // namespace kal
