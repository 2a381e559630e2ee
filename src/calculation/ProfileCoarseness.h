#pragma once
// Whether the shape profile of a surface fit is too coarse for its points: whether the polyline's
// dimples make the sigmas of the fit misdescribe how its result scatters, judged from the fit
// itself.
//
// The polyline departs from the smooth surface it samples in two ways, and each misleads the
// sigmas of the orthogonal distance rows:
// - its chords lie inside the curve by up to their sag, h²·κ/8 for a step h and a curvature κ:
//   where that sag is not small against the points' noise, s0 measures the chords rather than the
//   points (on a steep dish the sigmas come out several times too large);
// - its normals turn in steps at the vertices instead of turning with the surface: a point that
//   slides along the surface meets a normal turned by up to h·κ/2, which holds the fit in a dimple.
//   On the flat floor of a valley (a flat dish: tilt against sideways shift) that dimple, not the
//   valley, sets the sigmas, and the fit slides from dimple to dimple further than they say.
// Both are measured against the same points fitted to the smooth surface through the vertices (a
// circular arc of the mean curvature on each segment, smoothedDistance): the sigma the smooth
// surface gives each value, with its own s0, against the one the polyline gives it, with the
// polyline's s0 and its normals' stiffening taken on average over where the points lie along their
// segments. A ratio beyond kCoarseSigmaRatio either way says the profile is too coarse; on a fine
// profile the two agree. The step that would suit brings both ratios below kSuitableSigmaRatio, the
// sag's with the fourth power of the step, the stiffening's with its square.
//
// Cost: a few steps of the fit of the smoothed surface on all points and three linearisations,
// O(n·u²); the job's parameters are put back.
#include <string>

#include "engine/EngineContext.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

inline constexpr double kCoarseSigmaRatio = 1.5;
inline constexpr double kSuitableSigmaRatio = 1.1;

struct ProfileCoarseness {
    bool tooCoarse = false;
    double sigmaRatio = 1.0;  // the worse of the two below, ≥ 1
    double stiffening = 1.0;  // the largest ratio of a value's sigma, smooth surface against stiffened
    double sagRatio = 1.0;    // s0 of the polyline against the points' own scatter, either way, ≥ 1
    double stepMm = 0.0;      // the profile's radial step where the points lie (their mean)
    // A radial step that would suit (the message rounds it down to 1, 2 or 5 × 10^k).
    double suitableMm = 0.0;
};

// Judges the profile at the job's current parameters, the end of a surface fit with the weights P
// (rows 3k-2..3k of identical point k), the convergence limit `limit` and the s0 of its distances
// `s0` (mm).
ProfileCoarseness judgeProfile(JobState& job, EngineContext& engine, const Matrix& P, double limit,
                               double s0);

// ProfileCoarseness::stiffening alone, at the job's current parameters (without the fit of the
// smooth surface): whether the polyline's dimples break up the floor of the fit's valley. With
// `weighedOnly` the points without weight are not searched (a sample of the points); with
// `poseOnly` the scales and shape angles are held, as the walk along the valley's floor holds them.
double dimpleStiffening(JobState& job, EngineContext& engine, const Matrix& P, double limit,
                        bool weighedOnly = false, bool poseOnly = false);

// The message of a profile too coarse for its points, its steps in the job's length unit.
std::string profileTooCoarseMessage(const JobState& job, const ProfileCoarseness& judged);

}  // namespace kal
