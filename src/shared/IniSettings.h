#pragma once
// Reading every known key of the settings file into the job state: at start-up and when the
// Info window asks for a reload.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/Constants.h"
#include "shared/JobState.h"

namespace kal {

// Reads the settings file at job.IniFilePath line by line, whatever section a key stands in (a
// later line overwrites an earlier one), into the settings variables, the graphics switches and
// the default view record (the "LocalGraphics" keys and one flag layout, "FahnenProp") (IniReadAll). "Wahr"
// and "Falsch" count as "True" and "False".
//
// A bad settings file never stops the program: a value that does not convert, or a unit name
// or digit count outside its table, skips its line and keeps the earlier value; each skipped
// line gives one warning in the returned list, for the caller to show once. Afterwards two
// repairs are written back: "ClipboardValue" other than 1..5 becomes 2, and a missing or zero
// "Omrivel_Etta" is written as 1E-09 (IterationThreshold itself stays 0: the solver reads 0 as
// 1e-9). A failed repair write is a warning too. Numbers are read back under either decimal
// separator. Throws FileError only when the file cannot be read at all.
//
// "MaxIteration" is read as the settings file reads its integers (the leading number, halves to
// even: "42.5x" is 42) and must come to at least 1, and "Omrivel_Etta" must not be negative
// (either would keep every calculation from converging); when no usable "MaxIteration" is read,
// kDefaultMaxIteration is used. "GimbalLockBorder" must lie between 0 and π/2 (isGimbalLockBorder).
std::vector<std::string> readAllIniSettings(JobState& job);

// The iteration limit of a new settings file, and of one that holds no usable limit.
inline constexpr std::int16_t kDefaultMaxIteration = 100;

// The largest gimbal-lock border, in radians: 90°, and the 90° the calculation window's gimbal-lock
// test measures rot y' from (gimbalLockNear). The border is the distance of rot y' from ±90° within
// which the window warns, so a larger one would warn at every rot y', 0° included.
inline constexpr double kLargestGimbalLockBorder = kPi / 2;

// Whether `radians` is a usable gimbal-lock border: 0 (never warn) to 90°. The settings file keeps
// 15 digits, so π/2 written there may read back a little above it; that much is let through, and
// the gimbal-lock test takes it as 90°.
inline bool isGimbalLockBorder(double radians) {
    return radians >= 0.0 && radians <= kLargestGimbalLockBorder * (1.0 + 1e-12);
}

}  // namespace kal
