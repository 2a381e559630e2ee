#pragma once
// The check before a Monte Carlo series starts: the series disturbs the identical MCS points with
// the options' noise sigmas. With all three at 0 (their default) every run solves the same points,
// and every Monte Carlo sigma comes out 0: a figure that reads as a perfectly determined
// transformation, not as "no noise was added".
#include "calculation/CalcSession.h"

namespace kal {

inline constexpr const char* kMonteCarloWithoutNoise =
    "The Monte Carlo series is not run: the Standard Deviations for the MCS x, y and z Coordinates are "
    "all 0, so every run would give the same result and every Monte Carlo sigma would show 0.\n\n"
    "Enter them under Extras, Options, Monte Carlo Settings. The calculation goes on without the series.";

// Whether the series may run. False when sigmaX, sigmaY and sigmaZ are all 0: the message above
// is shown, and the runs of an earlier series are dropped (McCompleted false), since they belong to
// another calculation and must not be shown as this one's Monte Carlo sigmas. The caller then
// calculates without a series.
bool monteCarloNoiseGiven(CalcSession& s);

}  // namespace kal
