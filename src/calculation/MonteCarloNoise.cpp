/*
 * Refuses a Monte Carlo series when all three noise sigmas are zero, showing a message and
 * dropping earlier runs.
 */
#include "calculation/MonteCarloNoise.h"

namespace kal {

bool monteCarloNoiseGiven(CalcSession& s) {
    const JobState& job = s.job;
    // One nonzero sigma is enough for the runs to differ.
    if (job.sigmaX != 0.0 || job.sigmaY != 0.0 || job.sigmaZ != 0.0) return true;
    s.message(kMonteCarloWithoutNoise);
    clearMonteCarloRuns(s.job);
    return false;
}

}  // namespace kal
