/*
 * Reads plain ASCII point files into named points. checkAsciiFile first checks the layout and may
 * supply rewritten bytes, and the lines are then re-read from those bytes. Each non-empty line is
 * split into a name plus x, y, z, or into x, y, z alone, in which case the point gets a number as
 * its name. RowReader holds the path, options, delimiter and decimal separator shared by
 * parseAsciiPointFile and readNamedRows, and it refuses the whole file at the first bad field.
 * readAsciiPointFile loads the file from disk and writes the rewritten bytes back only when no
 * point name repeats.
 */
#include "input/AsciiPointReader.h"

#include <array>
#include <cmath>

#include "input/LoadProgress.h"
#include "input/NumberField.h"
#include "input/PairNaming.h"
#include "input/PointFields.h"
#include "input/PointFileIo.h"
#include "shared/FileHelpers.h"

namespace kal {

namespace {

// No layout read here needs more than eight fields: a name and seven values, as in the quaternion
// layout.
constexpr int kMaxFields = 8;

// A 50-character token is shown as its first 40 characters followed by "...", which keeps refusal
// messages short.
std::string shortened(std::string_view token) {
    return token.size() > 40 ? std::string(token.substr(0, 40)) + "..." : std::string(token);
}

// One line's fields checked against the layout; returns the fields or refuses the file.
struct RowReader {
    const std::string& path;
    const ReadOptions& options;
    char delimiter;
    char separator;

    [[noreturn]] void refuse(std::int32_t row, const std::string& what) const {
        refuseFile(options, path, row,
                   messageLines({"File: ", path, "", "In Row " + std::to_string(row) + " " + what}));
    }

    // Splits and checks that `needed` fields are there and not empty.
    void split(std::string_view line, std::int32_t row, int needed, const char* layout,
               std::array<std::string_view, kMaxFields>& fields) const {
        // Only the first `needed` fields are checked; any further columns on the line are not
        // read.
        const int n = splitFields(line, delimiter, fields.data(), kMaxFields);
        if (n < needed)
            refuse(row, "there " +
                            std::string(n == 1 ? "is only 1 column"
                                               : "are only " + std::to_string(n) + " columns") +
                            "; " + layout + " are expected");
        for (int f = 0; f < needed; ++f)
            if (fields[static_cast<std::size_t>(f)].empty())
                refuse(row, "the column " + std::to_string(f + 1) + " is empty");
    }

    // The value of a number field divided by `divisor` (a unit factor).
    double number(std::string_view token, std::int32_t row, double divisor = 1.0) const {
        const auto v = numberField(token, separator);
        if (!v) refuse(row, "the value \"" + shortened(token) + "\" is not a number");
        // The quotient is checked as well as the parse, so a parsed value that overflows after
        // division by its unit factor is refused rather than passed on as infinite.
        const double q = *v / divisor;
        if (!std::isfinite(q)) refuse(row, "the value \"" + shortened(token) + "\" is out of range");
        return q;
    }

    // A coordinate of point `point` in millimetres; one beyond the calculation's limit is refused
    // here, at the door, as the calculation would refuse it.
    double coordinate(std::string_view token, std::int32_t row, std::string_view point,
                      const char* what) const {
        const double shown = number(token, row);
        // The limit is checked on the value as written, in the display unit, before it is
        // converted to millimetres by the division below.
        if (!coordinateWithinLimit(options, shown))
            refuse(row, coordinateRefusal(options, shortened(point), what, shown));
        return shown / options.lengthFactor;
    }
};

}  // namespace

AsciiPointFile parseAsciiPointFile(std::string_view bytes, const std::string& path,
                                   const ReadOptions& options) {
    checkUnitFactors(options);
    AsciiPointFile file;
    std::optional<TextLines> lines(std::in_place, bytes);
    auto layout = checkAsciiFile(bytes, *lines, path, options);
    if (layout.rewrittenBytes) {
        file.rewrittenBytes = std::move(layout.rewrittenBytes);
        lines.emplace(*file.rewrittenBytes);
    }
    file.delimiter = layout.delimiter;
    file.hasNames = layout.hasNames;

    // Lines after the last non-empty line are never visited, so trailing empty lines are ignored
    // without a message. Empty lines between points are reported and skipped, and pointLines only
    // sizes the reservation.
    std::int32_t lastPointLine = -1, pointLines = 0;
    for (std::int32_t i = 0; i < lines->size(); ++i)
        if (!isEmptyRow((*lines)[i])) lastPointLine = i, ++pointLines;

    const RowReader reader{path, options, file.delimiter, options.decimalSeparator == ',' ? ',' : '.'};
    const int needed = file.hasNames ? 4 : 3;
    const char* layoutText = file.hasNames ? "name, x, y and z" : "x, y and z";
    auto& pts = file.points;
    pts.reserve(static_cast<std::size_t>(pointLines));
    std::array<std::string_view, kMaxFields> fields;
    for (std::int32_t i = 0; i <= lastPointLine; ++i) {
        // The progress total is the number of lines up to and including the last point line.
        if (options.progress) options.progress->atLine(i, lastPointLine + 1);
        const auto line = (*lines)[i];
        const std::int32_t row = i + 1;
        if (isEmptyRow(line)) {
            tell(options, messageLines({"Empty Row in File ", path,
                                        " in line " + std::to_string(row) + " will be ignored"}));
            continue;
        }
        reader.split(line, row, needed, layoutText, fields);
        const int c = file.hasNames ? 1 : 0;
        // Generated names count the points read so far, so skipped empty lines do not shift them:
        // the third point read is named "3" wherever it lies in the file.
        std::string name = file.hasNames ? std::string(fields[0]) : std::to_string(pts.count() + 1);
        const double x = reader.coordinate(fields[c], row, name, "x coordinate");
        const double y = reader.coordinate(fields[c + 1], row, name, "y coordinate");
        const double z = reader.coordinate(fields[c + 2], row, name, "z coordinate");
        pts.add(std::move(name), x, y, z);
    }
    return file;
}

AsciiPointFile readAsciiPointFile(const std::string& path, const ReadOptions& options) {
    // Row 0 gives a message about the file as a whole, not about one of its lines.
    if (!fileExists(path)) refuseFile(options, path, 0, "File " + path + " not found");
    const std::string bytes = readFileBytes(path);
    auto file = parseAsciiPointFile(bytes, path, options);
    // Points with a double name stop the load at the matching; the file then stays as it was.
    if (file.rewrittenBytes && !firstDoubleName(file.points.names))
        replaceFileKeepingBackup(path, *file.rewrittenBytes);
    return file;
}

AsciiRows readNamedRows(const TextLines& lines, const std::string& path, char delimiter, int valuesPerRow,
                        char decimalSeparator, const ReadOptions& options) {
    const RowReader reader{path, options, delimiter, decimalSeparator};
    const std::string layout = "a name and " + std::to_string(valuesPerRow) + " values";
    AsciiRows rows;
    std::array<std::string_view, kMaxFields> fields;
    for (std::int32_t i = 0; i < lines.size(); ++i) {
        // Unlike parseAsciiPointFile, blank lines are skipped here without a message. The recorded
        // line numbers are still the 1-based lines of the file.
        if (trimBlanks(lines[i]).empty()) continue;
        reader.split(lines[i], i + 1, valuesPerRow + 1, layout.c_str(), fields);
        rows.names.emplace_back(fields[0]);
        rows.lineNumbers.push_back(i + 1);
        // The values are stored flat, valuesPerRow per row in order, so row r's values start at
        // index r * valuesPerRow. No unit factor is applied here; callers divide the values
        // themselves.
        for (int k = 1; k <= valuesPerRow; ++k)
            rows.values.push_back(reader.number(fields[static_cast<std::size_t>(k)], i + 1));
    }
    return rows;
}

}  // namespace kal
