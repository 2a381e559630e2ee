#include "shared/CoordinateLimit.h"

#include <charconv>

#include "platform/Regional.h"
#include "shared/Units.h"

namespace kal {

namespace {

bool usableFactor(double factor) { return std::isfinite(factor) && factor > 0.0; }

// |value| in exponent form with `digits` significant digits, trailing zeros dropped, the exponent
// signed and of at least two digits: "1.0000000001E+12". Locale-free, whatever the C library's
// locale says; the separator is the one given.
std::string exponentDigits(double magnitude, int digits, char separator) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(magnitude),
                                 std::chars_format::scientific, digits - 1);
    std::string text(buffer, r.ptr);  // "1.0000000001e+12"
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e), exponent = text.substr(e + 1);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    for (char& c : mantissa)
        if (c == '.') c = separator;
    return mantissa + "E" + exponent;
}

// The degree's factor: display degrees per radian.
const double kDegreeFactor = 180.0 / kUnitPi;

}  // namespace

BeyondLimitTexts beyondLimitTexts(double value, double limit) {
    const char separator = platform::Regional::decimalSeparator();
    BeyondLimitTexts texts;
    // Seventeen digits tell any two doubles apart; rounding keeps their order, so a value beyond
    // the limit never reads as one within it.
    for (int digits = 7; digits <= 17; ++digits) {
        texts.value = exponentDigits(value, digits, separator);
        texts.limit = exponentDigits(limit, digits, separator);
        if (texts.value != texts.limit) break;
    }
    if (value < 0) texts.value.insert(0, 1, '-');
    return texts;
}

double shownLength(double millimetres, double lengthFactor) {
    return millimetres * (usableFactor(lengthFactor) ? lengthFactor : 1.0);
}

std::string coordinateBeyondLimitText(std::string_view what, double shown, double lengthFactor,
                                      const std::string& unitName) {
    const bool usable = usableFactor(lengthFactor);
    const std::string unit = usable ? unitName : std::string("millimeter");
    const BeyondLimitTexts texts = beyondLimitTexts(shown, shownLength(kLargestCoordinate, lengthFactor));
    return "its " + std::string(what) + " " + texts.value + " " + unit +
           " is too large for a calculation: coordinates are limited to \u00b1" + texts.limit + " " + unit;
}

double largestShownAngle(double angleFactor) {
    // The ratio of the two factors is exactly 1 for degrees, so that limit is exactly 1E+06.
    return kLargestAngleDegrees * (usableFactor(angleFactor) ? angleFactor / kDegreeFactor : 1.0);
}

bool withinAngleLimit(double shown, double angleFactor) {
    return std::fabs(shown) <= largestShownAngle(angleFactor);
}

std::string angleBeyondLimitText(std::string_view what, double shown, double angleFactor,
                                 const std::string& unitName) {
    const std::string unit =
        !usableFactor(angleFactor) || unitName.empty() || unitName == kDmsUnitName ? "degree" : unitName;
    const BeyondLimitTexts texts = beyondLimitTexts(shown, largestShownAngle(angleFactor));
    return "its " + std::string(what) + " " + texts.value + " " + unit +
           " is too large for a calculation: angles are limited to \u00b1" + texts.limit + " " + unit;
}

}  // namespace kal
