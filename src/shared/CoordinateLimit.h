#pragma once
// The largest coordinate and the largest angle the program takes, and the texts that say a value
// lies beyond them. The calculation refuses such a point, and every reader refuses it at the door
// (point files, robot files, the shape profile, the job file), so a job never holds a point no
// calculation can use.
#include <cmath>
#include <string>
#include <string_view>

namespace kal {

// The largest coordinate magnitude, in millimetres (a million kilometres). Squares and products of
// coordinates fill the normal equations; far below the range where they would overflow, and far
// beyond any measured point, so a point beyond it is an error of the input.
inline constexpr double kLargestCoordinate = 1e12;

// False beyond the limit and for a value that is not finite.
inline bool withinCoordinateLimit(double millimetres) { return std::fabs(millimetres) <= kLargestCoordinate; }

// The largest robot angle magnitude, in degrees. Beyond it the sine and cosine of an angle keep
// none of its fraction of a turn (a double holds about 16 digits), so the angle says nothing a
// calculation could use; no controller writes more than a few turns.
inline constexpr double kLargestAngleDegrees = 1e6;

// A value beyond a limit and the limit itself, both in exponent form with as many significant
// digits (at least seven) as it takes to tell them apart: 1.0000000001E+12 against 1E+12, not
// "1E+12" twice. Regional decimal separator.
struct BeyondLimitTexts {
    std::string value;
    std::string limit;  // without a sign
};
BeyondLimitTexts beyondLimitTexts(double value, double limit);

// "its x coordinate 1E+300 millimeter is too large for a calculation: coordinates are limited to
// ±1E+12 millimeter": `what` names the coordinate, `shown` is its value in the display length
// unit (lengthFactor display units per millimetre, named unitName). A factor that is not positive
// and finite shows millimetres.
std::string coordinateBeyondLimitText(std::string_view what, double shown, double lengthFactor,
                                      const std::string& unitName);

// The display value of `millimetres` as coordinateBeyondLimitText shows it.
double shownLength(double millimetres, double lengthFactor);

// The angle limit in a display angle unit (angleFactor display units per radian): exactly 1E+06 in
// degrees. A factor that is not positive and finite counts as degrees.
double largestShownAngle(double angleFactor);

// Whether an angle read in a display angle unit lies within the limit; false when it is not finite.
// Compared in the unit it was written in, so 1E+06 degrees is taken and the next number is not.
bool withinAngleLimit(double shown, double angleFactor);

// "its A angle 1E+12 degree is too large for a calculation: angles are limited to ±1E+06 degree":
// `what` names the angle, `shown` is its value in the display angle unit (angleFactor, unitName;
// the degrees-minutes-seconds unit is shown as "degree", the value being decimal degrees).
std::string angleBeyondLimitText(std::string_view what, double shown, double angleFactor,
                                 const std::string& unitName);

}  // namespace kal
