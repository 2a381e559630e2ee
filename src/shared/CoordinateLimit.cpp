#include "shared/CoordinateLimit.h"

#include "shared/NumberText.h"

namespace kal {

namespace {

bool usableFactor(double lengthFactor) { return std::isfinite(lengthFactor) && lengthFactor > 0.0; }

}  // namespace

std::string exponentText(double value) {
    std::string text = formatNumber(value, "0.######E+00");
    const std::size_t e = text.find('E');
    if (e != std::string::npos && e > 0 && (text[e - 1] == '.' || text[e - 1] == ',')) text.erase(e - 1, 1);
    return text;
}

double shownLength(double millimetres, double lengthFactor) {
    return millimetres * (usableFactor(lengthFactor) ? lengthFactor : 1.0);
}

std::string coordinateBeyondLimitText(std::string_view what, double shown, double lengthFactor,
                                      const std::string& unitName) {
    const bool usable = usableFactor(lengthFactor);
    const std::string unit = usable ? unitName : std::string("millimeter");
    return "its " + std::string(what) + " " + exponentText(shown) + " " + unit +
           " is too large for a calculation: coordinates are limited to \u00b1" +
           exponentText(shownLength(kLargestCoordinate, lengthFactor)) + " " + unit;
}

}  // namespace kal
