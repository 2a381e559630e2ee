#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Regional.h"
#include "shared/CoordinateLimit.h"
#include "shared/Units.h"

namespace kal {
namespace {

// A value just beyond a limit is shown with the digits that tell it from the limit, under either
// decimal separator: 1.0000000001E+12 millimeter used to read "1E+12 millimeter", the limit itself.
// Both texts take the same number of digits, so the value never reads as one within the limit.
TEST(LimitTexts, AValueJustBeyondTheLimitShowsTheDigitsThatTellItFromTheLimit) {
    struct Case {
        double shown;
        double limit;
        const char* value;  // with "." as the separator
        const char* limitText;
    };
    const Case cases[] = {
        {1.0000000001e12, 1e12, "1.0000000001E+12", "1E+12"},
        {-1.0000000001e12, 1e12, "-1.0000000001E+12", "1E+12"},
        {std::nextafter(1e12, 2e12), 1e12, "1.0000000000000001E+12", "1E+12"},
        {1e300, 1e12, "1E+300", "1E+12"},
        {1.5e12, 1e12, "1.5E+12", "1E+12"},
        {1.7976931348623157e308, 1e12, "1.797693E+308", "1E+12"},
        // Inches: the limit is 1E+12 mm / 25.4 = 39370078740.157...
        {39370078741.0, 1e12 / 25.4, "3.9370078741E+10", "3.937007874E+10"},
        {1e20, 1e12 / 25.4, "1E+20", "3.937008E+10"},
        {1000000.0000001, 1e6, "1.0000000000001E+06", "1E+06"},
    };
    for (const char separator : {'.', ','}) {
        platform::ScopedDecimalSeparator scope(separator);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(1, separator) + " " + c.value);
            std::string value = c.value, limit = c.limitText;
            for (char& ch : value)
                if (ch == '.') ch = separator;
            for (char& ch : limit)
                if (ch == '.') ch = separator;
            const BeyondLimitTexts texts = beyondLimitTexts(c.shown, c.limit);
            EXPECT_EQ(texts.value, value);
            EXPECT_EQ(texts.limit, limit);
        }
        const std::string inch = coordinateBeyondLimitText("x coordinate", 39370078741.0, 1.0 / 25.4, "inch");
        EXPECT_EQ(inch,
                  separator == '.'
                      ? "its x coordinate 3.9370078741E+10 inch is too large for a calculation: coordinates "
                        "are limited to \u00b13.937007874E+10 inch"
                      : "its x coordinate 3,9370078741E+10 inch is too large for a calculation: coordinates "
                        "are limited to \u00b13,937007874E+10 inch");
        const std::string millimetres =
            coordinateBeyondLimitText("y coordinate", 1.0000000001e12, 1.0, "millimeter");
        EXPECT_NE(millimetres.find(separator == '.' ? "its y coordinate 1.0000000001E+12 millimeter"
                                                    : "its y coordinate 1,0000000001E+12 millimeter"),
                  std::string::npos)
            << millimetres;
        EXPECT_NE(millimetres.find("limited to \u00b11E+12 millimeter"), std::string::npos) << millimetres;
        const std::string degrees = angleBeyondLimitText("A angle", 1000000.5, 180.0 / kUnitPi, "degree");
        EXPECT_EQ(degrees, std::string("its A angle 1") + separator +
                               "0000005E+06 degree is too large for a calculation: angles are limited to "
                               "\u00b11E+06 degree");
    }
}

// The angle limit is exactly 1E+06 in degrees, where it is written and compared: 1E+06° is taken,
// the next number is not; in the other units it is the same angle.
TEST(LimitTexts, TheAngleLimitIsExactlyAMillionDegrees) {
    const double degree = *angleFactorOf("degree");
    EXPECT_EQ(largestShownAngle(degree), 1e6);
    EXPECT_TRUE(withinAngleLimit(1e6, degree));
    EXPECT_TRUE(withinAngleLimit(-1e6, degree));
    EXPECT_FALSE(withinAngleLimit(std::nextafter(1e6, 2e6), degree));
    EXPECT_FALSE(withinAngleLimit(NAN, degree));
    EXPECT_FALSE(withinAngleLimit(INFINITY, degree));
    EXPECT_NEAR(largestShownAngle(*angleFactorOf("rad")), 1e6 * kUnitPi / 180, 1e-9);
    EXPECT_NEAR(largestShownAngle(*angleFactorOf("grad (gon)")), 1e6 * 200 / 180, 1e-6);
    EXPECT_EQ(largestShownAngle(0.0), 1e6);  // units never fixed: degrees
}

}  // namespace
}  // namespace kal
