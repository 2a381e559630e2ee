#include "view3d/ScaleBars.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "shared/NumberText.h"
#include "view3d/OverlayInputs.h"
#include "view3d/StandardPalette.h"

namespace kal {

namespace {

// Enough factors of 10 for any finite double; the loop never runs away.
constexpr int kMaxScaleSteps = 700;
// More decimals than a double holds digits would print noise.
constexpr int kMaxLengthDecimals = 17;

// The captions stand at x = 200 and the bars start at x = 400 and keep this much clear of the
// right edge; a window narrower than a full bar needs moves both left, the captions down to the
// column they must keep clear of.
constexpr double kCaptionLeft = 200;
constexpr double kCaptionToBar = 200;
constexpr double kRightMargin = 10;
constexpr double kLongestBar = 300;
constexpr double kShortestBar = 30;
// A bar shorter than this reads as a mark, not as a length: it is left out instead.
constexpr double kShortestReadableBar = 20;
constexpr double kTickHalf = 3;

constexpr double kCaptionGap = 8;  // between a caption and its bar
// How far a caption moves right at a time to get past an axis line that runs through it.
constexpr double kCaptionStep = 8;

struct BarRequest {
    std::string prefix;
    double startUnit = 0;
    double pixelsPerStartUnit = 0;
    double labelTop = 0;
    double barRow = 0;
};

// What one bar shows and where: its length in display units and in pixels, its caption and the
// caption's size, and the bar's left end.
struct BarPlan {
    double unit = 0;
    double pixels = 0;
    std::string text;
    platform::TextSize size;
    double barLeft = 0;
    double captionLeft = 0;

    OverlayBox captionBox(double labelTop) const {
        return {static_cast<float>(captionLeft), static_cast<float>(labelTop),
                static_cast<float>(captionLeft + size.width), static_cast<float>(labelTop + size.height)};
    }
    OverlayBox barBox(double barRow) const {
        return {static_cast<float>(barLeft), static_cast<float>(barRow - kTickHalf),
                static_cast<float>(barLeft + pixels + 1), static_cast<float>(barRow + kTickHalf + 1)};
    }
};

// Where the caption and bar of `bar` go with the caption starting at `captionLeft`: the plan, or
// nothing where the bar does not fit or, with `room`, the caption or bar would lie on a place
// taken.
std::optional<BarPlan> planBar(const BarRequest& bar, const ScaleBarFit& viewBar, double pixelsPerUnit,
                               double captionLeft, const ScaleBarOptions& options, const OverlayRoom* room) {
    const double labelTop = bar.labelTop, barRow = bar.barRow;
    auto plan = [&](double unit, double pixels) {
        BarPlan p;
        p.unit = unit;
        p.pixels = pixels;
        p.text = bar.prefix + scaleBarLengthText(unit) + " " + options.lengthUnitName;
        p.size = options.measure ? options.measure(p.text) : platform::TextSize{0, 0};
        p.barLeft = std::max(captionLeft + kCaptionToBar, captionLeft + p.size.width + kCaptionGap);
        p.captionLeft = captionLeft;
        return p;
    };
    // The bar ends before the right margin and before anything already placed in its rows.
    double rightEnd = options.surfaceWidth - kRightMargin;
    if (room) {
        const double captionHeight = options.measure ? options.measure(bar.prefix).height : 0;
        const float bandTop = static_cast<float>(std::min(labelTop, barRow - kTickHalf));
        const float bandBottom =
            static_cast<float>(std::max(labelTop + captionHeight, barRow + kTickHalf + 1));
        rightEnd = room->freeUntil(static_cast<float>(captionLeft), {0, bandTop, 1, bandBottom},
                                   static_cast<float>(rightEnd + kRightMargin)) -
                   kRightMargin;
    }

    BarPlan drawn = plan(viewBar.unit, viewBar.pixels);
    if (drawn.barLeft + drawn.pixels > rightEnd) {
        // The view's bar does not fit: the longest round length that does, right after a
        // measured caption. The caption's width depends on the length it names, and the room on
        // the caption's width: a few rounds settle both, keeping the longest bar that fits.
        const auto startAfter = [&](int captionWidth) {
            return options.measure ? captionLeft + captionWidth + kCaptionGap : captionLeft + kCaptionToBar;
        };
        BarPlan best;
        int captionWidth = drawn.size.width;
        for (int round = 0; round < 4; ++round) {
            const double length = longestRoundLength((rightEnd - startAfter(captionWidth)) / pixelsPerUnit);
            if (!(length > 0)) break;
            BarPlan candidate = plan(length, length * pixelsPerUnit);
            candidate.barLeft = startAfter(candidate.size.width);
            if (candidate.barLeft + candidate.pixels <= rightEnd + 0.5 && candidate.pixels > best.pixels)
                best = candidate;
            if (candidate.size.width == captionWidth) break;
            captionWidth = candidate.size.width;
        }
        if (!(best.pixels >= kShortestReadableBar)) return std::nullopt;
        drawn = best;
    }
    if (!(drawn.barLeft + drawn.pixels <= rightEnd + 0.5)) return std::nullopt;
    if (room && !(room->isFree(drawn.captionBox(labelTop)) && room->isFree(drawn.barBox(barRow))))
        return std::nullopt;
    return drawn;
}

void drawBar(DisplayList& list, const BarRequest& bar, const ScaleBarOptions& options, OverlayRoom* room) {
    const double labelTop = bar.labelTop, barRow = bar.barRow;
    if (labelTop < 0 || barRow - kTickHalf < 0) return;  // no row for it above the window's top
    const ScaleBarFit viewBar = fitScaleBar(bar.startUnit, bar.pixelsPerStartUnit);
    if (!viewBar.drawn) return;
    const double pixelsPerUnit = bar.pixelsPerStartUnit / bar.startUnit;
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return;

    const int surfaceWidth = options.surfaceWidth;
    const double shift =
        std::max(kCaptionLeft + kCaptionToBar + kLongestBar + kRightMargin - surfaceWidth, 0.0);
    const double captionLeft = std::max(kCaptionLeft - shift, options.clearLeft);
    // Like every caption, the bar's keeps clear of the axis lines, arrows and dots: where one runs
    // through it, the caption and its bar move right past it, as far as a readable bar still
    // fits; where none does, both are left out.
    std::optional<BarPlan> drawn = planBar(bar, viewBar, pixelsPerUnit, captionLeft, options, room);
    for (double left = captionLeft; room && drawn && !room->clearOfLines(drawn->captionBox(labelTop));) {
        left += kCaptionStep;
        drawn = planBar(bar, viewBar, pixelsPerUnit, left, options, room);
    }
    if (!drawn) return;

    const StoredColour textColour = list.background == paletteColour(palette::LightRed)
                                        ? paletteColour(palette::Black)
                                        : paletteColour(palette::LightRed);
    list.add(TextLabel{
        {static_cast<float>(drawn->captionLeft), static_cast<float>(labelTop)}, drawn->text, textColour});
    const StoredColour colour = paletteColour(palette::LightBlue);
    const auto y = static_cast<float>(barRow);
    const auto left = static_cast<float>(drawn->barLeft);
    const auto right = static_cast<float>(drawn->barLeft + drawn->pixels);
    list.add(Segment{{left, y}, {right, y}, 1, colour});
    list.add(Segment{{left, y + 3}, {left, y - 3}, 1, colour});
    list.add(Segment{{right, y + 3}, {right, y - 3}, 1, colour});
    if (room) {
        room->take(drawn->captionBox(labelTop));
        room->take(drawn->barBox(barRow));
    }
}

}  // namespace

std::string scaleBarLengthText(double unit) {
    // Three decimals down to 0.1; a shorter length gets as many more as keep three significant
    // digits, so a bar of 0.0001 never reads 0.000.
    int decimals = 3;
    if (unit > 0 && std::isfinite(unit)) {
        const int magnitude = static_cast<int>(std::floor(std::log10(unit) + 1e-9));
        decimals = std::clamp(2 - magnitude, 3, kMaxLengthDecimals);
    }
    return formatNumber(unit, "0." + std::string(static_cast<std::size_t>(decimals), '0'));
}

ScaleBarFit fitScaleBar(double startUnit, double pixelsPerStartUnit) {
    ScaleBarFit fit{false, pixelsPerStartUnit, startUnit};
    if (!(pixelsPerStartUnit > 0) || !std::isfinite(pixelsPerStartUnit)) return fit;
    for (int step = 0; step < kMaxScaleSteps; ++step) {
        if (fit.pixels > kLongestBar) fit.pixels /= 10, fit.unit /= 10;
        if (fit.pixels < kShortestBar) fit.pixels *= 10, fit.unit *= 10;
        if (fit.pixels >= kShortestBar && fit.pixels <= kLongestBar) {
            fit.drawn = std::isfinite(fit.unit) && fit.unit > 0;
            return fit;
        }
    }
    return fit;
}

double longestRoundLength(double longest) {
    if (!(longest > 0) || !std::isfinite(longest)) return 0;
    // The power of ten at or below `longest`, checked one step either way against the rounding
    // of the logarithm; the mantissas from the largest down.
    const int power = static_cast<int>(std::floor(std::log10(longest)));
    for (int k = power + 1; k >= power - 1; --k)
        for (const double mantissa : {5.0, 2.0, 1.0}) {
            const double length = mantissa * std::pow(10.0, k);
            if (length > 0 && std::isfinite(length) && length <= longest) return length;
        }
    return 0;
}

void drawScaleBars(DisplayList& list, int surfaceHeight, const ScaleBarOptions& options, OverlayRoom* room) {
    const double factor = overlayLengthFactor(options.lengthFactor);
    drawBar(list,
            {"Scale ", 1000, 1000 / factor * options.massstab, surfaceHeight - 65.0, surfaceHeight - 60.0},
            options, room);
    if (options.vectorMode)
        drawBar(list,
                {"Scale Vector ", 0.1, 0.1 / factor * options.vecMassstab, surfaceHeight - 95.0,
                 surfaceHeight - 90.0},
                options, room);
}

}  // namespace kal
