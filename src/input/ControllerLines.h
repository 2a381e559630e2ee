#pragma once
// Helpers shared by the robot-controller readers.
#include <cstdint>
#include <string>
#include <string_view>

#include "input/ReadOptions.h"

namespace kal::controller {

// Refuses the file: the message names the file and the row; `heading`, when given, is the
// first line of the message (the FANUC reader's own text).
[[noreturn]] void refuseRow(const ReadOptions& options, const std::string& path, std::int32_t row,
                            const std::string& what, const std::string& heading = {});

// A number written with "." as the decimal point, divided by `divisor`; refuses the row when the
// text is no number or the result is not finite.
double number(std::string_view text, double divisor, const ReadOptions& options, const std::string& path,
              std::int32_t row, std::string_view what, const std::string& heading = {});

// A coordinate of point `point` along `axis` (0, 1, 2: x, y, z), written with "." in the display
// length unit as the file's component `key`, in millimetres; refuses the row when the text is no
// number or the coordinate lies beyond the calculation's limit (coordinateRefusal).
double coordinate(std::string_view text, int axis, std::string_view key, std::string_view point,
                  const ReadOptions& options, const std::string& path, std::int32_t row,
                  const std::string& heading = {});

// A robot angle of point `point`, written with "." in the display angle unit as the file's
// component `key` (its name in the messages: "A angle"), in radians; refuses the row when the text
// is no number or the angle lies beyond the limit (angleRefusal).
double angle(std::string_view text, std::string_view key, std::string_view point, const ReadOptions& options,
             const std::string& path, std::int32_t row, const std::string& heading = {});

// Case-insensitive comparison of ASCII keywords.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kal::controller
