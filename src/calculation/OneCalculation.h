#pragma once
// One calculation of the transformation from what the parameter panel shows (ButtonCalcErsatz):
// the rows become parameter states, the use flags become weights, a calculation with fewer used
// observations than unknowns is refused, the norm's solve runs (L2 directly or as a Monte Carlo
// series, L1 and minimax by reweighting), and the results go back into the value boxes and the
// transformed identical points.
#include <array>
#include <string>

#include "calculation/CalcSession.h"
#include "calculation/CalculationView.h"
#include "engine/EngineControls.h"
#include "engine/ParameterStates.h"

namespace kal {

inline constexpr const char* kNotRedundant = "This is not a redundant calculation";
inline constexpr const char* kRDistAndUseAbc = "bigbug here in the CODE, you can never use R_Dist AND UseABC";

// The parameter states of the rows: "float" for a ticked row, else the value box's text (angles
// in degrees, minutes and seconds as decimal numbers); slots 15..17 follow "use ABC".
void rowsToParamState(const ParameterPanel& panel, ParamStates& states);

// The control states the engine reads, taken once when a calculation starts.
EngineControls controlsOf(const ParameterPanel& panel);

// Replaces RotX, RotY, RotZ by the equivalent x-y'-z'' triple with the smaller sum of absolute
// angles; a tie (sums within 1e-9) takes the second solution (NiceRotSol). Not while a rotation is
// held at a typed value (ParamState): that angle keeps its value, and the solved triple with it.
void preferSmallerRotations(JobState& job);

// The message that names the estimated values no used observation depends on (the solver's open
// values: every row they enter switched off, as tra y of the offset-vector model with every pose's y
// flag off), as "The used points cannot determine "tra y": ..."; empty when there are none.
std::string openValuesMessage(const std::array<bool, kParamCount + 1>& open);
// Where a fit with all three angles estimated ends with rot y' at ±90° (CalcResults::AngleSplitOpen): only
// the sum (+90°) or difference (−90°) of rot x and rot z'' is determined, and holding one determines the
// other.
std::string angleSplitMessage(double rotY);

// calculateOnce (ButtonCalcErsatz). Refused: the message is shown and the caller puts the job back. Throws
// what the engine throws (NumericError, CalcRefused, FormatError) after showing nothing. Values the
// solve leaves open are named in one message after it (openValuesMessage).
CalcStatus calculateOnce(CalcSession& s);

// The x, y, z residual row of a point in the R Dist mode: the vector of signed length `d` along its
// direction toPoint = t - o (the transformed MCS point less its OCS point), (t - o)·d / |t - o|. The
// calculation passes d = D - R Dist (D = |t - o|), so that OCS + row is the point at R Dist from t
// towards o, where the fit puts the measured point: fitted less measured, as in every other model.
// Earlier versions spread the solver's residual d = R Dist - D itself, as (t - o)·d / (R Dist + d) and
// then as (t - o)·d / D: both rows pointed the other way, away from where the fit puts the point (OCS
// + row was its mirror image about o, 2·D - R Dist from t, with the second), and the first was
// D·|d| / (2·R Dist - D) long. A point at its OCS position (t = o) has no direction: its residual is
// shared equally by x, y and z, (d, d, d) / √3, so that the row keeps the residual's length (the
// statistics and the largest 3D residual count it) and no axis takes it alone. d = 0 gives the zero
// row.
std::array<double, 3> distanceResidualRow(const std::array<double, 3>& toPoint, double d);

// Steps 11 to 15 after a solve: "...ready", preferSmallerRotations, the value boxes, the offset vector in the
// use-ABC mode, and MCSt of the identical points as OCS + residuals (distance residuals spread
// along each point's direction first).
void finishCalculation(CalcSession& s);

}  // namespace kal
