#pragma once
// The messages of the values a surface fit leaves open (ParaboloidLoop.h): the turn about the
// surface's axis, a scale the points cannot tell from the pose, the slide of the axis scales, and
// the changes of the shape they leave open; and which estimated values turn with the surface.
#include <array>
#include <string>

#include "calculation/CalcSession.h"
#include "engine/ParameterStates.h"

namespace kal {

// The shape angles and scales the points leave open along `changes` changes of theirs, with the
// values that make them up.
std::string shapeTradeMessage(const std::array<bool, kParamCount + 1>& open, int changes);

// The scales the points cannot tell from the pose, with the values they trade against: as on one
// ring about the surface's axis where the points lie near one, and how well the points fix their
// size at their noise (`sigma`, a share of the scale); where the size was held (at its start, or
// with `heldWhereSpreadsMatch` where the points' spread matches the surface's).
std::string scaleTradeMessage(const std::array<bool, kParamCount + 1>& traded, bool onOneRing, double sigma,
                              bool heldWhereSpreadsMatch);

// The axis scales the points cannot tell apart along the slide (relative changes δ by slot), with
// the values that follow them and how well the points fix the scales along it (`sigma`); with
// `noMinimum`, that the sum kept falling along it however well the sigma fixed it where the fit
// started.
std::string scaleSlideMessage(const std::array<bool, kParamCount + 1>& traded,
                              const std::array<double, kParamCount + 1>& slide, double sigma,
                              bool noMinimum = false);

// The estimated values that change when the transformation is turned about the surface's axis,
// the OCS z axis, at the job's parameters (a held value never moves).
std::array<bool, kParamCount + 1> movedByATurn(CalcSession& s);

// The turn about the surface's axis the points cannot determine, with the values `open` that turn
// with it.
std::string turnNotDetermined(const std::array<bool, kParamCount + 1>& open);

// The tilt a sphere cap's points cannot determine, as the sphere looks the same turned about its
// centre (with `ring`: the points of one ring, which fit the surface as well turned about where
// their normals meet), with the values `open` that turn with it.
std::string sphereTurnNotDetermined(const std::array<bool, kParamCount + 1>& open, bool ring = false);

}  // namespace kal
