/*
 * Tests DataGrid and GridModel using small GridSource tables written here. CountingSource counts
 * every text and style read, so the tests can check that a grid over a million rows reads only a
 * bounded number of cells. Some tests compare pixel pictures: a narrow cell must look exactly like
 * a cell holding one of its number's shorter forms. Fitting a column must leave no cell text or
 * title cut, even when only a sample of rows is measured. Copying takes the selected block as
 * tab-separated text, skips hidden columns, and comes in two forms: plain, or with an end after
 * every cell and row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QStyle>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Regional.h"
#include "shared/GridSource.h"
#include "shared/ui/DataGrid.h"
#include "shared/ui/GridColumnWidths.h"
#include "shared/ui/GridModel.h"
#include "support/NumberForms.h"
#include "support/ui/GridFit.h"

namespace kal {
namespace {

// A table of any size whose cell (r, c) reads "r.c", counting what the grid asks of it.
class CountingSource : public GridSource {
  public:
    // rows, columns and hidden are public so a test can reshape the table, then call refresh to
    // make the grid see it.
    CountingSource(std::int32_t rows, std::int32_t columns) : rows(rows), columns(columns) {}
    std::int32_t rowCount() const override { return rows; }
    std::int32_t columnCount() const override { return columns; }
    std::string headerText(std::int32_t column) const override { return "H" + std::to_string(column); }
    // Each read bumps textCalls. Tests reset the counter just before the step they measure.
    std::string text(std::int32_t row, std::int32_t column) const override {
        ++textCalls;
        return std::to_string(row) + "." + std::to_string(column);
    }
    // Only two cells have a style. (0, 1) is right-aligned, bold and red in front. (1, 1) is
    // centred on a green back. Every other cell takes the default, which GridModel leaves to the
    // view.
    CellStyle style(std::int32_t row, std::int32_t column) const override {
        ++styleCalls;
        if (row == 0 && column == 1) return {CellAlignment::Right, true, Rgb{255, 0, 0}, std::nullopt};
        if (row == 1 && column == 1) return {CellAlignment::Center, false, std::nullopt, Rgb{0, 200, 0}};
        return {};
    }
    // Read on each call, so a changed set takes effect at the next refresh.
    bool columnHidden(std::int32_t column) const override { return hidden.contains(column); }

    std::int32_t rows, columns;
    std::set<std::int32_t> hidden;
    // Mutable because the counting overrides are const.
    mutable long textCalls = 0, styleCalls = 0;
};

// One row of texts, the first column a column of names or not.
class RowSource : public GridSource {
  public:
    explicit RowSource(std::vector<std::string> texts, bool firstIsNames = false)
        : texts(std::move(texts)), firstIsNames(firstIsNames) {}
    std::int32_t rowCount() const override { return 1; }
    std::int32_t columnCount() const override { return static_cast<std::int32_t>(texts.size()); }
    std::string headerText(std::int32_t) const override { return "H"; }
    std::string text(std::int32_t, std::int32_t column) const override {
        return texts[static_cast<std::size_t>(column)];
    }
    // Only column 0, and only when the source was built with firstIsNames, counts as a column of
    // names.
    bool columnOfNames(std::int32_t column) const override { return firstIsNames && column == 0; }

    std::vector<std::string> texts;
    bool firstIsNames;
};

// The picture of cell (0, column) of a grid over `source`, `width` pixels wide, and the width the
// cell writes its text in (the cell less the style's margin on either side).
std::pair<QImage, int> cellPicture(const GridSource& source, int column, int width) {
    // A fresh grid each call, so the picture of the real text and of each candidate form are drawn
    // under the same conditions.
    DataGrid grid;
    grid.setSource(&source);
    grid.resize(400, 120);
    // Every column gets the same width, so the cell at `column` is exactly `width` wide whichever
    // column is asked for.
    for (int c = 0; c < source.columnCount(); ++c) grid.setColumnWidth(c, width);
    grid.show();
    const QRect cell = grid.visualRect(grid.model()->index(0, column));
    // The text room is the cell less this margin on both sides. With a metric of 2 the margin is
    // 3, so a 60-pixel cell writes in 54.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return {grid.viewport()->grab(cell).toImage(), cell.width() - 2 * margin};
}

// A column dragged narrow elided "116703366000.0" to "1167033660…": a number too wide for its cell
// shows whole or shorter (its caption cut short where needed, or "…" where no form fits), as a
// cell holding that text shows it; a column of names shows its names as they are.
TEST(DataGrid, ANarrowCellShowsItsNumberWholeOrShorterNeverCut) {
    // Fixes the decimal separator to '.' for this test, so the forms built below use the same
    // separator the grid shows.
    const platform::ScopedDecimalSeparator point('.');
    const std::vector<std::string> numbers = {"116703366000.0", "0.000003465936", "-1234567.891",
                                              "dx: 8645.12345"};
    for (const std::string& number : numbers) {
        for (const int width : {48, 60, 75}) {
            SCOPED_TRACE(number + " in " + std::to_string(width));
            const RowSource source({number});
            const auto [shown, room] = cellPicture(source, 0, width);
            std::string match;
            // Where no form fits, "…" alone.
            std::vector<std::string> forms = testing::numberForms(number, '.', true);
            forms.push_back("\u2026");
            for (const std::string& form : forms) {
                // Drawn as a cell holding that text draws it, where it fits.
                if (QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(form)) > room)
                    continue;
                // Pixel-equal pictures mean the grid drew the long number exactly as it draws this
                // form.
                if (cellPicture(RowSource({form}), 0, width).first == shown) {
                    match = form;
                    break;
                }
            }
            // No form matched, so the cell drew something that is neither whole nor one of the
            // number's forms.
            EXPECT_FALSE(match.empty()) << "the cell shows a cut of its number";
            // A match with the number itself means it fitted at this width, and the case proves
            // nothing about shortening.
            EXPECT_NE(match, number) << "the number fits: choose a narrower cell";
        }
    }
    // A name is never taken for a number.
    const RowSource names({"123456789012", "123456789012"}, true);
    // Both cells hold the same digits, but only column 0 is a column of names. Different pictures
    // show that the name is not treated like the number in column 1.
    EXPECT_NE(cellPicture(names, 0, 60).first, cellPicture(names, 1, 60).first);
}

constexpr std::int32_t kMillion = 1'000'000;

// The model reports a million rows without reading a single text; cells are read only when
// painted.
TEST(DataGrid, AMillionRowGridAsksOnlyForTheCellsOnScreen) {
    CountingSource source(kMillion, 8);
    GridModel model(&source);
    EXPECT_EQ(model.rowCount(), kMillion);
    EXPECT_EQ(model.columnCount(), 8);
    EXPECT_EQ(source.textCalls, 0);

    DataGrid grid;
    grid.setSource(&source);
    grid.resize(600, 400);
    grid.show();
    // Scrolling to the middle and grabbing forces a paint far from the first rows.
    grid.scrollTo(grid.model()->index(kMillion / 2, 0));
    ASSERT_FALSE(grid.grab().isNull());
    EXPECT_GT(source.textCalls, 0);
    // A screen of 400 pixels holds a few dozen rows of 8 columns. A count near the table's size
    // would mean rows off screen were read.
    EXPECT_LT(source.textCalls, 2000) << "cells read outside the visible rows";
    // The last row has the fixed height without every row having been laid out.
    EXPECT_EQ(grid.rowHeight(kMillion - 1), grid.fixedRowHeight());
}

TEST(DataGrid, RowsHaveOneFixedHeightAndTextsOneLine) {
    CountingSource source(1000, 3);
    DataGrid grid;
    grid.setSource(&source);
    // Wrapping off, a fixed vertical header and no ResizeToContents columns: each of these would
    // otherwise make the view measure every row's text.
    EXPECT_FALSE(grid.wordWrap());
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    for (int column = 0; column < 3; ++column)
        EXPECT_NE(grid.horizontalHeader()->sectionResizeMode(column), QHeaderView::ResizeToContents);
    grid.setFixedRowHeight(30);
    EXPECT_EQ(grid.rowHeight(0), 30);
    EXPECT_EQ(grid.rowHeight(999), 30);
    // The source grows, and the grid learns of it only through refresh; the 1000 added rows must
    // share the fixed height.
    source.rows = 2000;
    grid.gridModel().refresh();  // new rows get the same height
    EXPECT_EQ(grid.rowHeight(1999), 30);
}

// One column: a title and texts, the row `boldRow` bold.
class TextsSource : public GridSource {
  public:
    TextsSource(std::string title, std::vector<std::string> texts, int boldRow = -1)
        : title_(std::move(title)), texts_(std::move(texts)), boldRow_(boldRow) {}
    std::int32_t rowCount() const override { return static_cast<std::int32_t>(texts_.size()); }
    std::int32_t columnCount() const override { return 1; }
    std::string headerText(std::int32_t) const override { return title_; }
    std::string text(std::int32_t row, std::int32_t) const override {
        return texts_[static_cast<std::size_t>(row)];
    }
    CellStyle style(std::int32_t row, std::int32_t) const override {
        CellStyle s;
        s.bold = row == boldRow_;
        s.alignment = CellAlignment::Right;
        return s;
    }

  private:
    std::string title_;
    std::vector<std::string> texts_;
    int boldRow_;
};

// Each case puts its widest text somewhere different: the title, one long number among short ones,
// a bold row, or a title with no rows at all.
TEST(DataGrid, AFittedColumnShowsItsTitleAndEveryTextUncut) {
    struct Case {
        const char* what;
        TextsSource source;
    };
    const Case cases[] = {
        {"a long title", TextsSource("Schnitt Abs(delta s)", {"1.000", "-2.000"})},
        {"a long number among short ones", TextsSource("dev.x", {"0.001", "-399512.123", "7.000"})},
        {"the longest text bold", TextsSource("x", {"-1234567.891", "-1234567.891"}, 1)},
        {"no rows", TextsSource("min Scale", {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataGrid grid;
        // A fixed font keeps the cases' widths the same across systems.
        grid.setFont(QFont("Courier", 10));
        grid.setSource(&c.source);
        grid.setColumnWidth(0, 20);
        // Narrowing to 20 pixels first must cut something, or the fitted width below would have
        // nothing to prove.
        EXPECT_FALSE(testing::cutCellTexts(grid).empty() && testing::cutTitles(grid).empty())
            << "the case cuts nothing at 20 pixels";
        grid.setColumnWidth(0, grid.fittedColumnWidth(0));
        EXPECT_EQ(testing::cutCellTexts(grid), std::vector<std::string>{});
        EXPECT_EQ(testing::cutTitles(grid), std::vector<std::string>{});
    }
}

// A million rows: the fit reads a bounded number of cells and still finds the long texts.
TEST(DataGrid, FittingAColumnOfAMillionRowsReadsABoundedSample) {
    CountingSource source(kMillion, 2);
    DataGrid grid;
    grid.setSource(&source);
    // Reset after setSource, so only the reads made by the fit are counted.
    source.textCalls = 0;
    const int width = grid.fittedColumnWidth(1);
    EXPECT_LE(source.textCalls, DataGrid::kFittedRows);
    // Column 1 reads like "999999.1" in most rows. The fitted width must cover such a six-digit
    // text, so the sample has to reach beyond the first rows.
    EXPECT_GE(width, grid.fontMetrics().horizontalAdvance(QString::number(kMillion - 1) + ".1"));
}

// A long table whose widest text is its last row (where an ascending sort puts the largest
// number): every other row reads "1".
class LastRowLongestSource : public GridSource {
  public:
    explicit LastRowLongestSource(std::int32_t rows) : rows_(rows) {}
    std::int32_t rowCount() const override { return rows_; }
    std::int32_t columnCount() const override { return 1; }
    std::string headerText(std::int32_t) const override { return "x"; }
    // Only the last row is long, so a fit that misses that row leaves the text cut.
    std::string text(std::int32_t row, std::int32_t) const override {
        return row == rows_ - 1 ? "-1234567.891" : "1";
    }

  private:
    std::int32_t rows_;
};

// The fit of a table over kFittedRows rows reads a sample of evenly spread rows; the sample must
// end on the last row, or the widest text of a sorted column is cut.
TEST(DataGrid, AFittedColumnOfALongTableMeasuresItsLastRow) {
    // Sizes just past kFittedRows and uneven sizes, so the sample's steps do not fall on the last
    // row unless it is taken on purpose.
    for (const std::int32_t rows : {DataGrid::kFittedRows + 1, 2999, 4001, 123457}) {
        SCOPED_TRACE(rows);
        LastRowLongestSource source(rows);
        DataGrid grid;
        grid.setFont(QFont("Courier", 10));
        grid.setSource(&source);
        grid.setColumnWidth(0, 20);
        // Precondition: at 20 pixels the last row's text is cut before fitting.
        ASSERT_TRUE(testing::cellTextCut(grid, rows - 1, 0));
        GridColumnWidths widths(grid, 0, 0);  // as the table windows fit their columns
        widths.apply();
        EXPECT_FALSE(testing::cellTextCut(grid, rows - 1, 0)) << "width " << grid.columnWidth(0);
    }
}

TEST(GridModel, EachRoleComesFromTheSourcesTextAndStyle) {
    CountingSource source(2, 2);
    GridModel model(&source);
    const QModelIndex plain = model.index(0, 0), red = model.index(0, 1), green = model.index(1, 1);

    EXPECT_EQ(model.data(red).toString(), "0.1");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "H1");
    // A cell with no style gets left alignment with vertical centring. An explicit right alignment
    // is also centred vertically, and Center is both ways.
    EXPECT_EQ(model.data(plain, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(model.data(red, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.data(green, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_TRUE(model.data(red, Qt::FontRole).value<QFont>().bold());
    // No font for a plain cell, so the view's own font applies. The same holds for colours left
    // unset below.
    EXPECT_FALSE(model.data(plain, Qt::FontRole).isValid());  // the view's font
    EXPECT_EQ(model.data(red, Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(model.data(red, Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.data(green, Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 200, 0));
    EXPECT_FALSE(model.data(plain, Qt::ForegroundRole).isValid());

    // What a delegate asks when it paints a cell: one style and one text for all roles.
    source.textCalls = source.styleCalls = 0;
    QModelRoleData roles[] = {QModelRoleData(Qt::DisplayRole),    QModelRoleData(Qt::TextAlignmentRole),
                              QModelRoleData(Qt::FontRole),       QModelRoleData(Qt::ForegroundRole),
                              QModelRoleData(Qt::BackgroundRole), QModelRoleData(Qt::DecorationRole)};
    model.multiData(red, roles);
    EXPECT_EQ(source.textCalls, 1);
    EXPECT_EQ(source.styleCalls, 1);
    EXPECT_EQ(roles[0].data().toString(), "0.1");
    EXPECT_EQ(roles[3].data().value<QBrush>().color(), QColor(255, 0, 0));
    // DecorationRole has nothing from the source and stays invalid.
    EXPECT_FALSE(roles[5].data().isValid());
}

TEST(GridModel, RefreshRepaintsAndResetsOnlyWhenTheShapeChanged) {
    CountingSource source(5, 3);
    GridModel model(&source);
    int changed = 0, resets = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    // Refresh with the same shape announces changed data and no reset, so the view keeps its
    // scroll position and selection.
    model.refresh();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(resets, 0);

    source.rows = 7;
    // rowCount is the count held at the last refresh, not the source's live count.
    EXPECT_EQ(model.rowCount(), 5) << "the model announces a new count only when told";
    model.refresh();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 7);

    // With no source the model is empty, and data for any index is invalid rather than read
    // through a null pointer.
    model.setSource(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}

TEST(DataGrid, PaintsACellsBackColour) {
    CountingSource source(3, 3);
    DataGrid grid;
    grid.setSource(&source);
    grid.resize(300, 200);
    const QImage picture = grid.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // visualRect is in viewport coordinates, and grab pictures the whole grid. The centre is
    // mapped to grid coordinates, then scaled by the image's device pixel ratio for high-density
    // screens.
    const QPoint centre = grid.viewport()->mapTo(&grid, grid.visualRect(grid.model()->index(1, 1)).center());
    EXPECT_EQ(picture.pixelColor(centre * picture.devicePixelRatio()), QColor(0, 200, 0));
}

TEST(DataGrid, CopiesTheSelectedBlockWithoutHiddenColumns) {
    CountingSource source(3, 4);
    source.hidden = {2};
    DataGrid grid;
    grid.setSource(&source);
    EXPECT_TRUE(grid.isColumnHidden(2));
    // With nothing selected the copy text is empty.
    EXPECT_EQ(grid.selectedText(), "");

    QAbstractItemModel* model = grid.model();
    grid.selectionModel()->select(QItemSelection(model->index(0, 1), model->index(1, 3)),
                                  QItemSelectionModel::Select);
    EXPECT_EQ(grid.selectedRange(), (GridRange{0, 1, 1, 3}));
    // Tabs between cells and CRLF between rows, with no end after the last cell. Hidden column 2
    // is left out although it lies inside the block.
    EXPECT_EQ(grid.selectedText(), "0.1\t0.3\r\n1.1\t1.3");

    // The clipboard is primed with "before" so a copy that never happened shows as that text.
    QGuiApplication::clipboard()->setText("before");
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&grid, &ctrlC);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.1\t0.3\r\n1.1\t1.3");

    // The selection still spans columns 1 to 3. With 3 hidden and 2 shown again, the copy now
    // holds columns 1 and 2.
    source.hidden = {3};  // the window hides another column: shown on the next refresh
    grid.gridModel().refresh();
    EXPECT_FALSE(grid.isColumnHidden(2));
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.selectedText(), "0.1\t0.2\r\n1.1\t1.2");
}

// Nine columns as the point table has them: 0 and 8 hidden, the block a b / c d in columns 1 and 2
// of rows 1 and 2, the hidden cells filled so that a leak would show.
class LetterTable : public GridSource {
  public:
    std::int32_t rowCount() const override { return 4; }
    std::int32_t columnCount() const override { return 9; }
    std::string headerText(std::int32_t column) const override { return "H" + std::to_string(column); }
    std::string text(std::int32_t row, std::int32_t column) const override {
        // Hidden columns hold "hidden…" so any leak shows up as that word in the copied text.
        if (column == 0) return "hidden0";
        if (column == 8) return "hidden8";
        if (row == 1 && column == 1) return "a";
        if (row == 1 && column == 2) return "b";
        if (row == 2 && column == 1) return "c";
        if (row == 2 && column == 2) return "d";
        return "r" + std::to_string(row) + "c" + std::to_string(column);
    }
    bool columnHidden(std::int32_t column) const override { return column == 0 || column == 8; }
};

TEST(DataGrid, CopyKeysAndTheBlockWithEndsGiveTheTwoCopyTexts) {
    LetterTable source;
    DataGrid grid;
    grid.setSource(&source);
    QString announced;
    QObject::connect(&grid, &DataGrid::copied, [&](const QString& text) { announced = text; });

    // The block is given from its lower-right corner. The current cell is the corner it started
    // from, and the range is normalised to first ≤ last.
    grid.selectBlock(2, 2, 1, 1);  // made upwards: the block is the same
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 2));
    EXPECT_EQ(grid.selectedRange(), (GridRange{1, 1, 2, 2}));
    // The form with ends puts a tab after every cell and a CRLF after every row, the last one
    // included.
    EXPECT_EQ(grid.selectedTextWithEnds(), "a\tb\t\r\nc\td\t\r\n");

    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool copies;
    } cases[] = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, true},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, true},
        {"Ctrl+Shift+C", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"C", Qt::Key_C, Qt::NoModifier, false},
    };
    // Only Ctrl+C and Ctrl+Insert copy. They put the plain form on the clipboard and emit copied
    // with that same text. Any other key leaves "before" and emits nothing.
    for (const auto& c : cases) {
        QGuiApplication::clipboard()->setText("before");
        announced.clear();
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(&grid, &key);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copies ? "a\tb\r\nc\td" : "before") << c.what;
        EXPECT_EQ(announced, c.copies ? "a\tb\r\nc\td" : "") << c.what;
    }
}

TEST(DataGrid, HiddenColumnsZeroAndEightAreNeverCopied) {
    LetterTable source;
    DataGrid grid;
    grid.setSource(&source);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(8));
    // Each block includes a hidden column at an edge or inside it. Neither copy form may contain a
    // hidden cell's text.
    const std::pair<GridRange, const char*> blocks[] = {{{0, 0, 3, 8}, "whole table"},
                                                        {{1, 0, 1, 1}, "hidden 0 and a"},
                                                        {{2, 7, 2, 8}, "column 7 and hidden 8"},
                                                        {{0, 8, 3, 8}, "hidden 8 only"}};
    for (const auto& [block, what] : blocks) {
        grid.selectBlock(block.firstRow, block.firstColumn, block.lastRow, block.lastColumn);
        for (const std::string& text : {grid.selectedText(), grid.selectedTextWithEnds()}) {
            EXPECT_EQ(text.find("hidden"), std::string::npos) << what << ": " << text;
        }
    }
    grid.selectBlock(1, 0, 1, 1);
    // Hidden column 0 drops out, leaving the single cell "a", with ends in the second form.
    EXPECT_EQ(grid.selectedText(), "a");
    EXPECT_EQ(grid.selectedTextWithEnds(), "a\t\r\n");
    // A current cell in a hidden column selects only that cell, so both forms are empty.
    grid.setCurrentCell(3, 8);
    EXPECT_EQ(grid.selectedText(), "");
    EXPECT_EQ(grid.selectedTextWithEnds(), "");
}

}  // namespace
}  // namespace kal
