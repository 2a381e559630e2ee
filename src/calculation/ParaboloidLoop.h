#pragma once
// The paraboloid flow: with the paraboloid option the OCS is a surface of revolution (the shape
// profile), and the transformation brings the MCS points onto it, fitting the estimated
// parameters to the orthogonal distances of the points from the surface (SurfaceDistanceFit.h);
// optionally inside a Monte Carlo series. An iteration starts with one calculation towards the
// foot points of the transformed points, goes on from the best of several starts (fitted and
// compared on a sample of the points, see replacesStart), takes steps on the distances until the
// corrections fall below the engine's convergence limit, and closes by filling the results at the
// parameters it reached: residuals to the foot points, the cofactors of the orthogonal distance
// rows and s0 of the distances, s0² = Σ w·d² / (n − u). After every step the foot points stand in
// the OCS and the window shows s0, as the steps go. With rot z'' held, of the two equally good fits
// a half-turn about the surface's axis apart, the one with the smaller angles is shown.
//
// Where the profile's vertices break the floor of a flat valley into dimples, the walk along the
// floor goes on with all points, so that the fit ends at the lowest dimple of all of them it
// reaches, not of the sample; and where they make the sigmas misdescribe the result, the flow
// says so, naming the profile's step and one that would suit (ProfileCoarseness.h).
//
// A free scale lets the points shrink towards one spot of the surface, nearer to it the smaller
// they get: the starts are compared with the scales held, by their distances in the points' own
// size, and where the points' whole size is free it is searched about the size where their spread
// matches the surface's, so that the same points in any unit end at the same fit, their scales
// times the unit's factor. The fit of all points frees the scales from the best start; one that
// still runs towards 0, as the points shrink alike or along the change of the axis scales they
// determine least, is refused with a message. A change of the scales the points leave open at
// their noise (a sigma above 1 % of the scale, along a change the others make up: one ring about
// the axis fits the surface at any size; scale x and y by a and scale z by a² map a paraboloid
// about their z axis onto itself) is held and named, without sigmas: the size at its start, the
// axis scales along that change where they come nearest to one common scale. Where the points fix
// the change better, the fit ends at its minimum, with the sigmas that say how well.
//
// Shape angles turned towards 90° flatten the points onto a plane or a line, which lies on the
// surface more easily than the points themselves: the starts are compared with the shape angles
// where the calculation starts them, and a fit that still runs flat is refused with a message.
// Changes of the shape (shape angles and scales) that the pose makes up (a paraboloid of
// revolution maps onto itself as it is shifted sideways with z sheared, or scaled by a in x and y
// and by a² in z; one ring fits it at any size) are held where the fit of all points starts them,
// and the values that take part are named, without sigmas.
//
// With rot z'' estimated the points cannot fix the turn about the surface's own axis (also with
// tra x and tra y held on the axis, where rot z'' alone turns): the flow says so, names the values
// that turn with it and marks them (CalcResults::OpenBySurface) so that no sigma is shown for them;
// after a Monte Carlo series it marks their runs too (JobState::McOpenBySurface), which then give
// no Monte Carlo sigma.
//
// A sphere cap looks the same turned about its centre, and points on one ring fit a surface of
// revolution as well turned about where the ring's axis meets the surface's, as far as they can
// tell where the surface departs little from the sphere about that point: the flow shows such a
// fit with the surface's axis through the middle of the points, holds it there, names the values
// that turn with the tilt and marks them as open by the surface (CalcResults::OpenBySphereTilt;
// SphereTurn.h).
//
// Where the estimated scales set the points' whole size, every iteration runs on the MCS points
// divided by their own size (PointsOwnSize.h) and gives the scales back in the points' unit, so
// that no threshold of the fit meets the points in the unit they came in. A fit of all points that
// ends below half the size it started from with a lower sum in the points' own size ran off
// towards 0 wherever it stopped: along the change of the axis scales the points determine least
// (their size fixed) it is held there as a slide they leave open, from where it started;
// otherwise it is refused.
//
// The steps stand in files of their own: where the fit starts (ParaboloidStartSearch.h), the walk
// along a valley's floor (ValleyFloorWalk.h), what the points leave open of the scales and the
// shape (OpenChanges.h, with its messages in OpenChangeMessages.h) and the refusal of a fit that
// ran off to scale 0 or a flat shape (CollapseCheck.h); what they share is SurfaceFitRun.h.
//
// Converged means the parameters stopped moving, not that s0 stopped changing. Every loop is
// bounded (CalcSession::loopCap steps); the bound, the stop window's button, STOP and a fit that
// can no longer lower the sum each end the final iteration with a message that says so. The stop
// window's button ends the loop that runs, STOP the whole flow. A step refused as not redundant
// ends the flow at once.
#include <cstdint>

#include "calculation/CalcSession.h"
#include "calculation/CalculationView.h"

namespace kal {

// Step 4 of the driver in paraboloid mode (ParaboloidRoad).
CalcStatus runParaboloidLoop(CalcSession& s);

// The rule by which the fit of another start replaces the one kept so far (at first the first
// step's): its sum of squares, on the points compared, is lower by more than rounding (a share of
// kStartRounding). So a start that ends lower by any real amount is taken, 0.08 % as much as 90 %:
// the distances are true, and the lower sum is the better fit of them.
inline constexpr double kStartRounding = 1e-9;
bool replacesStart(double kept, double other);

}  // namespace kal
