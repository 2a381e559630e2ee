/*
 * Maps tolerance classes to display colours and lays out the colour bar that explains them.
 * colourOf is the single mapping: classColour answers for one class, colourRows writes it into
 * every cloud row, drawColourBar stacks one block of rows per class, and previewStripColumns lays
 * the same colours out as strip columns. Each entry point returns early, or returns nothing,
 * unless both class counts are at least 1, since the gradient and the row counts divide by them.
 * Apart from the rows per class, the bar's position depends only on the picture size, which
 * colourBarColumnWidth and the label placement rely on.
 */
#include "annotation/ClassColours.h"

#include <algorithm>
#include <cmath>

#include "shared/NumberText.h"

namespace kal {

namespace {

// Nearest integer, halves to even.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

constexpr StoredColour kGreen = storedColour(0, 255, 0);
constexpr StoredColour kWhite = storedColour(255, 255, 255);
constexpr StoredColour kBlack = 0;

bool countsUsable(const ClassColourSettings& s) { return s.AnzKlassenPos >= 1 && s.AnzKlassenNeg >= 1; }

// Two-colour mode is checked before the range, so it ignores the counts; its parity flips for
// negatives, so classes -1 and 0 are both green. Otherwise classes beyond the counts take
// OuterColor or plain red or blue, and the rest fall on a gradient over t = c / count in [-1, 1]:
// blue at -1, green at 0, red at 1.
StoredColour colourOf(std::int32_t c, const ClassColourSettings& s) {
    const bool outside = c > s.AnzKlassenPos || c < -s.AnzKlassenNeg;
    if (s.twoColour) {
        const bool even = c % 2 == 0;
        const bool green = c >= 0 ? even : !even;
        return green ? kGreen : kWhite;
    }
    if (outside) {
        if (s.AusserhalbTol) return s.OuterColor;
        return c > 0 ? storedColour(255, 0, 0) : storedColour(0, 0, 255);
    }
    // t passes through float before the branch tests. With 4 positive classes, class 1 gives t =
    // 0.25, r = 127.5 → 128 and g = 205, so (128, 205, 0); class 3 gives t = 0.75, r = 255 and g =
    // 83.75 → 84.
    float tf = 0;
    if (c > 0)
        tf = static_cast<float>(static_cast<double>(c) / s.AnzKlassenPos);
    else if (c < 0)
        tf = static_cast<float>(static_cast<double>(c) / s.AnzKlassenNeg);
    const double t = tf;
    int r = 0, g = 0, b = 0;
    if (t < -0.5) {
        g = roundHalfEven(std::fabs(t + 1) * 335);
        b = 255;
    } else if (t < 0) {
        g = roundHalfEven(255 - std::fabs(t) * 200);
        b = roundHalfEven(std::fabs(t) / 0.5 * 255);
    } else if (t == 0) {
        g = 255;
    } else if (t <= 0.5) {
        r = roundHalfEven(t / 0.5 * 255);
        g = roundHalfEven(255 - t * 200);
    } else {
        r = 255;
        g = roundHalfEven(std::fabs(t - 1) * 335);
    }
    return storedColour(r, g, b);
}

}  // namespace

ClassColourSettings classColourSettings(const ScreenProperties& view, bool twoColour) {
    ClassColourSettings s;
    s.AnzKlassenPos = view.AnzKlassenPos;
    s.AnzKlassenNeg = view.AnzKlassenNeg;
    s.AusserhalbTol = view.AusserhalbTol;
    s.OuterColor = view.OuterColor;
    s.twoColour = twoColour;
    return s;
}

std::optional<StoredColour> classColour(std::int32_t toleranceClass, const ClassColourSettings& settings) {
    if (!countsUsable(settings)) return std::nullopt;
    return colourOf(toleranceClass, settings);
}

void colourRows(PointCloud& cloud, const ClassColourSettings& settings) {
    if (!countsUsable(settings)) return;
    // Classes are whole numbers; anything else in the column (a cloud row never classified)
    // rounds, and values beyond the 32-bit range are held at its ends.
    for (std::int32_t row = 1; row <= cloud.count(); ++row) {
        const double stored = cloud(row, cloud::ToleranceClass);
        // A NaN class is coloured as class 0.
        const double c =
            std::isnan(stored) ? 0.0 : std::clamp(std::nearbyint(stored), -2147483648.0, 2147483647.0);
        cloud(row, cloud::Colour) = static_cast<float>(colourOf(static_cast<std::int32_t>(c), settings));
    }
}

ColourBarGeometry colourBarGeometry(std::int32_t W, std::int32_t H, std::int32_t pos, std::int32_t neg) {
    ColourBarGeometry g;
    g.halfHeight = roundHalfEven(H / 3.0);
    g.width = roundHalfEven(g.halfHeight / 9.0);
    g.bottom = roundHalfEven((H - 2.0 * g.halfHeight) * 2.5);
    const std::int32_t fromRight = std::min(roundHalfEven(W / 7.0), 75);
    g.left = W - fromRight;
    g.rowsPerNegativeClass = neg >= 1 ? roundHalfEven(static_cast<double>(g.halfHeight) / neg) : 0;
    g.rowsPerPositiveClass = pos >= 1 ? roundHalfEven(static_cast<double>(g.halfHeight) / pos) : 0;
    const float labelX = static_cast<float>(g.left - 1.5 * g.width);
    g.minLabel = {labelX, static_cast<float>(g.bottom - g.width / 2.0)};
    g.maxLabel = {labelX, static_cast<float>(g.bottom - 2.0 * g.halfHeight)};
    return g;
}

// The label keeps the geometry's x unless a label that wide would come nearer the bar than the
// gap, and it never goes left of 0.
float colourBarLabelLeft(const ColourBarGeometry& g, int labelWidth) {
    const double clear = static_cast<double>(g.left) - kColourBarLabelGap - std::max(labelWidth, 0);
    return static_cast<float>(std::max(std::min(static_cast<double>(g.minLabel.x), clear), 0.0));
}

// Returns how many columns at the right edge the bar and its widest label take, or 0 for an empty
// picture.
std::int32_t colourBarColumnWidth(std::int32_t W, std::int32_t H, int labelWidth) {
    if (W <= 0 || H <= 0) return 0;
    // Where the bar stands does not depend on the class counts.
    const ColourBarGeometry g = colourBarGeometry(W, H, 1, 1);
    const auto labelLeft = static_cast<std::int32_t>(std::floor(colourBarLabelLeft(g, labelWidth)));
    return std::clamp(W - labelLeft, 0, W);
}

std::pair<std::string, std::string> colourBarLabelTexts(const ColourBarLabels& labels) {
    const std::string pattern = decimalsPattern(labels.decimals);
    return {formatNumber(labels.LengthFactor * labels.Min, pattern),
            formatNumber(labels.LengthFactor * labels.Max, pattern)};
}

namespace {

// Without a measure, each UTF-8 character counts 8, where a character is any byte that is not a
// continuation byte: "1.25" gives 32.
int labelWidthOf(const LabelWidth& measure, const std::string& text) {
    if (measure) return measure(text);
    constexpr int kEstimatedCharacterWidth = 8;
    return static_cast<int>(
               std::count_if(text.begin(), text.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; })) *
           kEstimatedCharacterWidth;
}

}  // namespace

int colourBarLabelWidth(const ColourBarLabels& labels, const LabelWidth& measure) {
    try {
        const auto [lower, upper] = colourBarLabelTexts(labels);
        return std::max(labelWidthOf(measure, lower), labelWidthOf(measure, upper));
    } catch (const std::exception&) {
        return 0;  // limits that are no number: no label is drawn
    }
}

void drawColourBar(DisplayList& list, std::int32_t W, std::int32_t H, const ClassColourSettings& settings,
                   const ColourBarLabels& labels, const LabelWidth& measure) {
    if (!countsUsable(settings)) return;
    const ColourBarGeometry g = colourBarGeometry(W, H, settings.AnzKlassenPos, settings.AnzKlassenNeg);
    // Each class a block of rows from x to x + b (right edge exclusive), counted upward from y0.
    std::int32_t rowsDone = 0;
    auto block = [&](std::int32_t rows, StoredColour colour) {
        if (rows > 0) list.add(FilledRect{g.left, g.bottom - rowsDone - rows, g.width, rows, colour});
        rowsDone += rows;
    };
    // Negative blocks fill upward from the bottom, most negative first: k = 1 draws class
    // -AnzKlassenNeg and the last k draws class -1.
    for (std::int32_t k = 1; k <= settings.AnzKlassenNeg; ++k)
        block(g.rowsPerNegativeClass, colourOf(k - settings.AnzKlassenNeg - 1, settings));
    // rowsDone is not advanced here, so the one-row mark covers the top row of class -1, and the
    // first positive block starts right above it.
    list.add(FilledRect{g.left, g.bottom - rowsDone, g.width, 1, kBlack});  // the zero mark
    for (std::int32_t k = 1; k <= settings.AnzKlassenPos; ++k)
        block(g.rowsPerPositiveClass, colourOf(k, settings));

    // Labels are black on a white background and light grey on any other.
    const StoredColour textColour =
        list.background == storedColour(255, 255, 255) ? kBlack : storedColour(192, 192, 192);
    const auto [lower, upper] = colourBarLabelTexts(labels);
    auto label = [&](PixelPoint at, const std::string& text) {
        // The test uses the geometry's position, before x is moved to clear the bar.
        if (at.x > W || at.y > H) return;  // beyond the picture: no label
        at.x = colourBarLabelLeft(g, labelWidthOf(measure, text));
        list.add(TextLabel{at, text, textColour});
    };
    label(g.minLabel, lower);
    label(g.maxLabel, upper);
}

// Element k is the colour of strip column k. Half of s goes to the negative classes and half to
// the positive ones, each class taking round(s / 2 / count) columns; with s = 100 and 4 classes on
// each side, 12.5 rounds to 12, giving 1 + 48 + 48 = 97 elements.
std::vector<StoredColour> previewStripColumns(std::int32_t s, const ClassColourSettings& settings) {
    std::vector<StoredColour> columns;
    if (!countsUsable(settings) || s < 0) return columns;
    columns.push_back(kBlack);  // element 0, unused
    const std::int32_t perNegative = roundHalfEven((s / 2.0) / settings.AnzKlassenNeg);
    const std::int32_t perPositive = roundHalfEven((s / 2.0) / settings.AnzKlassenPos);
    for (std::int32_t k = 1; k <= settings.AnzKlassenNeg; ++k)
        columns.insert(columns.end(), static_cast<std::size_t>(perNegative),
                       colourOf(k - settings.AnzKlassenNeg - 1, settings));
    columns.back() = kBlack;  // zero mark; on element 0 when no negative column was drawn
    for (std::int32_t k = 1; k <= settings.AnzKlassenPos; ++k)
        columns.insert(columns.end(), static_cast<std::size_t>(perPositive), colourOf(k, settings));
    return columns;
}

}  // namespace kal
