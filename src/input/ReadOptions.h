#pragma once
// What every reader of point, robot, profile and network files is given besides the bytes, and the
// one way they refuse a file: the message goes to the user through the prompter, then a FileError
// with the file and the line ends the read. A reader's caller therefore only has to stop the load
// on a FileError; the user has been told already.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Prompter.h"
#include "platform/Regional.h"

namespace kal {

class LoadProgress;

struct ReadOptions {
    // Messages and questions; null answers every question No and shows nothing (fuzzing).
    platform::Prompter* prompter = nullptr;
    // The system's decimal separator ('.' or ','), for the ASCII layouts and the profile.
    char decimalSeparator = platform::Regional::decimalSeparator();
    // Display units per millimetre and per radian: file values are in display units.
    double lengthFactor = 1.0;
    double angleFactor = 1.0;
    // Names of the display units, for the shape profile's report and the limit messages.
    std::string lengthUnitName = "millimeter";
    std::string angleUnitName = "rad";
    // The load's progress, told as the lines of a long file are read (its Cancel ends the read
    // with LoadStopped); null: none.
    LoadProgress* progress = nullptr;
};

// Lines longer than this are refused before anything else is done with them: no point, robot or
// profile line comes near it, and a file of one huge line is not a point file.
inline constexpr std::size_t kMaxLineLength = 65536;

// Shows `message` (OK button) and throws FileError(path, line, message).
[[noreturn]] void refuseFile(const ReadOptions& options, const std::string& path, std::int32_t line,
                             const std::string& message);

// Shows an OK message; nothing when there is no prompter.
void tell(const ReadOptions& options, const std::string& message);

// Asks a Yes/No question; No when there is no prompter.
bool askYes(const ReadOptions& options, const std::string& question, const std::string& title);

// Whether a coordinate read in the display length unit (`shown`) lies within kLargestCoordinate
// once in millimetres; false when it is not finite then.
bool coordinateWithinLimit(const ReadOptions& options, double shown);

// The text a reader refuses such a coordinate with, as the calculation would refuse it:
// 'point "P1": its x coordinate 1E+300 millimeter is too large for a calculation: coordinates are
// limited to ±1E+12 millimeter. Correct the point, and load the file again.' `point` names the
// point (the line's name, or its number in a file without names); `what` the coordinate.
std::string coordinateRefusal(const ReadOptions& options, std::string_view point, std::string_view what,
                              double shown);

// Whether an angle read in the display angle unit (`shown`) lies within the angle limit
// (kLargestAngleDegrees); false when it is not finite.
bool angleWithinLimit(const ReadOptions& options, double shown);

// The text a reader refuses such an angle with: 'point "P1": its A angle 1E+12 degree is too large
// for a calculation: angles are limited to ±1E+06 degree. Correct the point, and load the file
// again.' `what` names the angle as the file does ("A angle", "W angle").
std::string angleRefusal(const ReadOptions& options, std::string_view point, std::string_view what,
                         double shown);

// Throws std::invalid_argument unless the unit factors are positive and finite (0 means the
// units were never fixed, and dividing by it would store infinities).
void checkUnitFactors(const ReadOptions& options);

}  // namespace kal
