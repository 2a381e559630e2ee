#pragma once
// The largest coordinate the program takes, and the one text that says a coordinate lies beyond
// it. The calculation refuses such a point, and every reader refuses it at the door (point files,
// robot files, the shape profile, the job file), so a job never holds a point no calculation can
// use.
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

// A large number in exponent form with up to seven significant digits: "1E+300", "1.5E+12".
std::string exponentText(double value);

// "its x coordinate 1E+300 millimeter is too large for a calculation: coordinates are limited to
// ±1E+12 millimeter": `what` names the coordinate, `shown` is its value in the display length
// unit (lengthFactor display units per millimetre, named unitName). A factor that is not positive
// and finite shows millimetres.
std::string coordinateBeyondLimitText(std::string_view what, double shown, double lengthFactor,
                                      const std::string& unitName);

// The display value of `millimetres` as coordinateBeyondLimitText shows it.
double shownLength(double millimetres, double lengthFactor);

}  // namespace kal
