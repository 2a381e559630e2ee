/*
 * Tests the mapping from signed tolerance class to stored colour, and the colour bar that shows
 * that mapping. classColour turns a class and ClassColourSettings into an optional colour.
 * colourRows writes that colour into each row's Colour column of a PointCloud. colourBarGeometry,
 * colourBarColumnWidth and drawColourBar lay out the vertical bar, its zero mark and its two
 * labels as a DisplayList. previewStripColumns gives the same ramp one colour per column. Tests
 * that read label text fix the decimal separator first, since the text depends on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "annotation/ClassColours.h"
#include "platform/Regional.h"

namespace kal {
namespace {

// Unpacks red from the low byte, green from the next and blue from the third, matching how
// storedColour packs them.
std::tuple<int, int, int> rgb(StoredColour c) { return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}; }

ClassColourSettings tenTen() { return ClassColourSettings{10, 10, false, 0, false}; }

TEST(ClassColours, RampOfTenClassesEachSide) {
    struct Case {
        int cls;
        int r, g, b;
    };
    // The worked ramp: classes 5, 6, 9 and 10 give green 155, 134, 34 and 0. Class 11 clamps to
    // class 10's pure red. Negative classes mirror the positive ones with red and blue swapped,
    // and class 0 is pure green.
    const Case cases[] = {
        {1, 51, 235, 0},   {5, 255, 155, 0}, {6, 255, 134, 0}, {9, 255, 34, 0},
        {10, 255, 0, 0},   {11, 255, 0, 0},  {-1, 0, 235, 51}, {-5, 0, 155, 255},
        {-6, 0, 134, 255}, {-10, 0, 0, 255}, {-11, 0, 0, 255}, {0, 0, 255, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgb(*classColour(c.cls, tenTen())), std::make_tuple(c.r, c.g, c.b)) << "class " << c.cls;
}

// With four classes a side, the expected channels 128 and 205 are where a computed half rounds to
// even.
TEST(ClassColours, FourClassesRoundHalfToEven) {
    const ClassColourSettings s{4, 4, false, 0, false};
    EXPECT_EQ(rgb(*classColour(1, s)), std::make_tuple(128, 205, 0));
    EXPECT_EQ(rgb(*classColour(-1, s)), std::make_tuple(0, 205, 128));
}

TEST(ClassColours, OuterColourAndTwoColourMode) {
    ClassColourSettings s = tenTen();
    // With AusserhalbTol set, classes beyond ±10 take OuterColor, while ±10 themselves keep the
    // ends of the ramp.
    s.AusserhalbTol = true;
    s.OuterColor = storedColour(10, 20, 30);
    EXPECT_EQ(*classColour(11, s), storedColour(10, 20, 30));
    EXPECT_EQ(*classColour(-11, s), storedColour(10, 20, 30));
    EXPECT_EQ(rgb(*classColour(10, s)), std::make_tuple(255, 0, 0));
    EXPECT_EQ(rgb(*classColour(-10, s)), std::make_tuple(0, 0, 255));

    s.twoColour = true;  // parity wins, outside the band too
    const StoredColour green = storedColour(0, 255, 0), white = storedColour(255, 255, 255);
    // The pattern is not mirrored about zero: 1, 11 and -2 come out white, while 2, -1 and 0 come
    // out green.
    const std::pair<int, StoredColour> expected[] = {{-3, green}, {-2, white}, {-1, green}, {0, green},
                                                     {1, white},  {2, green},  {11, white}, {-11, green}};
    for (auto [cls, colour] : expected) EXPECT_EQ(*classColour(cls, s), colour) << "class " << cls;
}

// A zero first count makes colourRows leave the table alone, so the old 42 survives. A zero second
// count makes classColour return no colour.
TEST(ClassColours, ZeroClassCountLeavesTheTableUncoloured) {
    PointCloud cloud;
    cloud.reset(2);
    cloud(1, cloud::Colour) = 42;
    colourRows(cloud, ClassColourSettings{0, 10, false, 0, false});
    EXPECT_EQ(cloud(1, cloud::Colour), 42.0f);
    EXPECT_FALSE(classColour(1, ClassColourSettings{10, 0, false, 0, false}));
}

TEST(ClassColours, LargeTableIsColouredEveryRow) {
    PointCloud cloud;
    cloud.reset(40000);  // beyond the 16-bit row limit
    // row % 23 - 11 runs through classes -11..11, so both clamped ends are coloured too.
    for (std::int32_t row = 1; row <= 40000; ++row)
        cloud(row, cloud::ToleranceClass) = static_cast<float>(row % 23 - 11);
    colourRows(cloud, tenTen());
    // The rows checked straddle 32767/32768.
    for (std::int32_t row : {1, 16384, 32767, 32768, 40000})
        EXPECT_EQ(cloud(row, cloud::Colour), static_cast<float>(*classColour(row % 23 - 11, tenTen())))
            << row;
    EXPECT_EQ(cloud(0, cloud::Colour), 0.0f);  // row 0 untouched
}

TEST(ColourBar, GeometryOf800By600) {
    // The bar spans rows 100..500 (bottom 500, halfHeight 200). Each half's 200 rows over 10
    // classes gives 20 rows per class.
    const ColourBarGeometry g = colourBarGeometry(800, 600, 10, 10);
    EXPECT_EQ(g.halfHeight, 200);
    EXPECT_EQ(g.width, 22);
    EXPECT_EQ(g.bottom, 500);
    EXPECT_EQ(g.left, 725);
    EXPECT_EQ(g.rowsPerNegativeClass, 20);
    EXPECT_EQ(g.minLabel, (PixelPoint{692, 489}));
    EXPECT_EQ(g.maxLabel, (PixelPoint{692, 100}));
    // With three classes, 200 / 3 is about 66.7 rows, which the geometry gives as 67.
    EXPECT_EQ(colourBarGeometry(140, 600, 10, 10).left, 120);
    EXPECT_EQ(colourBarGeometry(800, 600, 3, 3).rowsPerPositiveClass, 67);
}

// The column the fit keeps free holds everything the bar draws, labels included, and the labels
// stand left of the bar, clear of it, as wide as they are written.
TEST(ColourBar, ColumnHoldsTheBarAndItsLabels) {
    platform::ScopedDecimalSeparator point('.');
    // The default column reaches from the minimum label's x (692) to the right edge.
    EXPECT_EQ(colourBarColumnWidth(800, 600), 800 - 692);
    EXPECT_EQ(colourBarColumnWidth(0, 600), 0);
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{800, 600},  {640, 480}, {300, 900}, {140, 600},
                                                           {1900, 200}, {500, 280}, {420, 180}};
    // The third field scales the values and the fourth sets the decimals; the 1197.38 limits make
    // the widest labels.
    const ColourBarLabels limits[] = {{-0.13, 0.56, 1, 2}, {-0.09, 0.09, 1, 2}, {-1197.38, 1197.38, 1, 2}};
    for (const auto& [w, h] : sizes) {
        for (const ColourBarLabels& labels : limits) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " " + std::to_string(labels.Max));
            const std::int32_t column = colourBarColumnWidth(w, h, colourBarLabelWidth(labels));
            // Only the narrow labels are held to half the width; the wide ones may take more.
            if (labels.Max == 0.56) {
                EXPECT_LT(column, w / 2);
            }
            DisplayList list;
            list.clear(storedColour(255, 255, 255));
            drawColourBar(list, w, h, tenTen(), labels);
            ASSERT_FALSE(list.items.empty());
            const ColourBarGeometry g = colourBarGeometry(w, h, 10, 10);
            for (const Primitive& p : list.items) {
                if (const auto* r = std::get_if<FilledRect>(&p)) {
                    EXPECT_GE(r->left, w - column);
                }
                if (const auto* t = std::get_if<TextLabel>(&p)) {
                    EXPECT_GE(t->at.x, w - column);
                    // 8 pixels a character when no font measures them.
                    EXPECT_LE(t->at.x + 8 * static_cast<float>(t->text.size()), g.left - kColourBarLabelGap)
                        << t->text;
                    EXPECT_LE(t->at.x, g.minLabel.x) << t->text;  // never right of its specified place
                }
            }
        }
    }
}

TEST(ColourBar, DrawsClassesZeroMarkAndLabels) {
    platform::ScopedDecimalSeparator point('.');
    DisplayList list;
    list.clear(storedColour(255, 255, 255));
    drawColourBar(list, 800, 600, tenTen(), ColourBarLabels{-0.13, 0.56, 1, 2});
    // Items come as 10 negative classes from the bottom up, the zero mark, 10 positive classes,
    // then the min and max labels.
    ASSERT_EQ(list.items.size(), 10u + 1 + 10 + 2);
    // The most negative class at the bottom: rows 480..499.
    EXPECT_EQ(std::get<FilledRect>(list.items[0]), (FilledRect{725, 480, 22, 20, storedColour(0, 0, 255)}));
    // The zero mark is one pixel high on row 300, which is 500 minus 10 × 20, drawn in colour 0.
    EXPECT_EQ(std::get<FilledRect>(list.items[10]),
              (FilledRect{725, 300, 22, 1, 0}));               // zero mark on row 300
    EXPECT_EQ(std::get<FilledRect>(list.items[11]).top, 280);  // class 1: rows 280..299
    EXPECT_EQ(std::get<FilledRect>(list.items[20]), (FilledRect{725, 100, 22, 20, storedColour(255, 0, 0)}));
    const auto& minLabel = std::get<TextLabel>(list.items[21]);
    EXPECT_EQ(minLabel.text, "-0.13");
    EXPECT_EQ(minLabel.colour, 0);  // black on white
    EXPECT_EQ(std::get<TextLabel>(list.items[22]).text, "0.56");

    DisplayList dark;
    dark.clear(0);
    // On a black background the labels switch to light grey.
    drawColourBar(dark, 800, 600, tenTen(), ColourBarLabels{-0.13, 0.56, 1, 2});
    EXPECT_EQ(std::get<TextLabel>(dark.items.back()).colour, storedColour(192, 192, 192));
}

TEST(ColourBar, MetreLabelsKeepHundredthsOfAMillimetre) {
    platform::ScopedDecimalSeparator comma(',');
    DisplayList list;
    // -0.13 × 0.001 written with 5 decimals gives -0,00013, with the comma separator set above.
    drawColourBar(list, 800, 600, tenTen(), ColourBarLabels{-0.13, 0.56, 0.001, 5});
    EXPECT_EQ(std::get<TextLabel>(list.items[21]).text, "-0,00013");
    EXPECT_EQ(std::get<TextLabel>(list.items[22]).text, "0,00056");
}

TEST(ColourBar, PreviewStripHalvesAndZeroMark) {
    // The strip has 601 entries and index 0 is unused. 300 columns a side over 10 classes gives 30
    // columns per class, so columns 1..30 are class -10.
    const auto columns = previewStripColumns(600, tenTen());
    ASSERT_EQ(columns.size(), 601u);
    EXPECT_EQ(columns[1], storedColour(0, 0, 255));
    EXPECT_EQ(columns[30], storedColour(0, 0, 255));
    EXPECT_EQ(columns[31], *classColour(-9, tenTen()));
    EXPECT_EQ(columns[300], 0);  // zero mark over the last negative column
    EXPECT_EQ(columns[299], *classColour(-1, tenTen()));
    EXPECT_EQ(columns[301], *classColour(1, tenTen()));
    EXPECT_EQ(columns[600], storedColour(255, 0, 0));
}

}  // namespace
}  // namespace kal
