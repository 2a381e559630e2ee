/*
 * Implements the helpers every file reader shares: how it tells the user something, asks a Yes/No
 * question, refuses a file, and checks coordinates and angles against the calculation's limits.
 * Messages and questions go through the optional prompter, so a read without one stays silent and
 * declines every question. A refusal shows its text first and then throws FileError carrying the
 * same text, the path and the line. The limit checks and refusal texts take their values in
 * display units and use the option's unit factors and unit names.
 */
#include "input/ReadOptions.h"

#include <cmath>
#include <stdexcept>

#include "shared/CoordinateLimit.h"
#include "shared/Errors.h"

namespace kal {

void refuseFile(const ReadOptions& options, const std::string& path, std::int32_t line,
                const std::string& message) {
    // The message is shown before the throw, so the caller catching FileError has nothing left to
    // tell the user.
    tell(options, message);
    throw FileError(path, line, message);
}

void tell(const ReadOptions& options, const std::string& message) {
    if (options.prompter) options.prompter->message(message);
}

bool askYes(const ReadOptions& options, const std::string& question, const std::string& title) {
    // With no prompter every question counts as No, so the reader takes its declining branch.
    if (!options.prompter) return false;
    return options.prompter->message(question, platform::Buttons::YesNo, title) == platform::Answer::Yes;
}

bool coordinateWithinLimit(const ReadOptions& options, double shown) {
    // lengthFactor is display units per millimetre, so dividing gives millimetres: 1000 shown in
    // metres (factor 0.001) is checked as 1,000,000 mm.
    return withinCoordinateLimit(shown / options.lengthFactor);
}

std::string coordinateRefusal(const ReadOptions& options, std::string_view point, std::string_view what,
                              double shown) {
    return "point \"" + std::string(point) +
           "\": " + coordinateBeyondLimitText(what, shown, options.lengthFactor, options.lengthUnitName) +
           ". Correct the point, and load the file again.";
}

bool angleWithinLimit(const ReadOptions& options, double shown) {
    // Unlike the length check, the angle is not divided here; the shown value and the factor go to
    // withinAngleLimit together.
    return withinAngleLimit(shown, options.angleFactor);
}

std::string angleRefusal(const ReadOptions& options, std::string_view point, std::string_view what,
                         double shown) {
    return "point \"" + std::string(point) +
           "\": " + angleBeyondLimitText(what, shown, options.angleFactor, options.angleUnitName) +
           ". Correct the point, and load the file again.";
}

void checkUnitFactors(const ReadOptions& options) {
    // Zero, negative, NaN and infinite factors all fail, so a factor of 0 throws before any reader
    // divides by it.
    auto ok = [](double f) { return std::isfinite(f) && f > 0.0; };
    if (!ok(options.lengthFactor) || !ok(options.angleFactor))
        throw std::invalid_argument("The display units are not set (unit factor " +
                                    std::to_string(options.lengthFactor) + ", " +
                                    std::to_string(options.angleFactor) + ")");
}

}  // namespace kal
