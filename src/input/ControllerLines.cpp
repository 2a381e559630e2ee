/*
 * Provides parsing helpers for the robot-controller readers, all of which fail through refuseRow.
 * refuseRow builds a message from an optional heading, the file and the row, and hands it to
 * refuseFile. number parses with "." as the fixed decimal point. coordinate and angle build on
 * number: they check the written value against its limit and then divide it by the length or angle
 * factor.
 */
#include "input/ControllerLines.h"

#include <cmath>

#include "input/AsciiFileCheck.h"
#include "input/NumberField.h"

namespace kal::controller {

void refuseRow(const ReadOptions& options, const std::string& path, std::int32_t row, const std::string& what,
               const std::string& heading) {
    // Row 0 stands for the whole file, so no "In Row" prefix is added.
    const std::string where = row > 0 ? "In Row " + std::to_string(row) + " " : std::string();
    // Because refuseRow never returns, the second call is reached only when a heading is given.
    // That heading then becomes the first line of the message.
    if (heading.empty()) refuseFile(options, path, row, messageLines({"File: ", path, "", where + what}));
    refuseFile(options, path, row, messageLines({heading, "", "File: ", path, "", where + what}));
}

double number(std::string_view text, double divisor, const ReadOptions& options, const std::string& path,
              std::int32_t row, std::string_view what, const std::string& heading) {
    // Long texts are cut to 40 characters plus "..." in the message, just as the ASCII point
    // reader shortens its tokens.
    const std::string shown = text.size() > 40 ? std::string(text.substr(0, 40)) + "..." : std::string(text);
    const auto v = numberField(text, '.');
    if (!v)
        refuseRow(options, path, row,
                  "the value of " + std::string(what) + " \"" + shown + "\" is not a number", heading);
    const double q = *v / divisor;
    if (!std::isfinite(q))
        refuseRow(options, path, row, "the value of " + std::string(what) + " is out of range", heading);
    return q;
}

double coordinate(std::string_view text, int axis, std::string_view key, std::string_view point,
                  const ReadOptions& options, const std::string& path, std::int32_t row,
                  const std::string& heading) {
    static const char* const kWhat[3] = {"x coordinate", "y coordinate", "z coordinate"};
    const double shown = number(text, 1.0, options, path, row, key, heading);
    // The limit applies to the value in the display unit, before it is converted to millimetres.
    if (!coordinateWithinLimit(options, shown))
        refuseRow(options, path, row, coordinateRefusal(options, point, kWhat[axis], shown), heading);
    return shown / options.lengthFactor;
}

double angle(std::string_view text, std::string_view key, std::string_view point, const ReadOptions& options,
             const std::string& path, std::int32_t row, const std::string& heading) {
    const double shown = number(text, 1.0, options, path, row, key, heading);
    if (!angleWithinLimit(options, shown))
        refuseRow(options, path, row, angleRefusal(options, point, std::string(key) + " angle", shown),
                  heading);
    return shown / options.angleFactor;
}

// Only the ASCII letters a to z are folded, so "e6pos" equals "E6POS", while every other byte must
// match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace kal::controller
