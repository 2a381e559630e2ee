#pragma once
// Where the fit of all points of the paraboloid flow starts (ParaboloidLoop.h). The surface
// distances have more than one minimum: far from the truth the foot points can hold the points on
// a wrong part of the surface. So the fit goes on from the best of several starts, each fitted on
// a sample of the points: the first step's result, the parameters it started from, and, where rot
// x and rot y' are estimated, the dish's axis along each principal direction of the points (both
// ways), its vertex below their centroid. The fit of the first step's result stays unless another
// start ends lower (replacesStart); the best one is fitted once more from the smoothed surface, and
// the walk along a flat valley's floor goes on from there (ValleyFloorWalk.h). Deterministic.
//
// A free scale lets the points shrink towards one spot of the surface, nearer to it the smaller
// they get: the starts are compared with the scales held, by their distances in the points' own
// size. Where the points' whole size is free, it is searched: at sizes a factor of 2 apart about
// the size where the points' spread matches the surface's, so that the same points in another unit
// start alike and end alike (their scales times the unit's factor); where the points leave the size
// found open (one ring), the size the calculation starts from stays. Shape angles turned towards
// 90° flatten the points onto a plane or a line, which lies on the surface more easily than the
// points themselves: the starts are compared with the shape angles where the calculation starts
// them.
//
// Cost: 8 starts, and 6 at each of 13 sizes where the size is free, each at most kSampleSteps steps
// on at most kSamplePoints points; two judgements of the size with all points, O(n·u²); a walk of
// the sample; O(n) to take the sample.
#include "calculation/SurfaceFitRun.h"

namespace kal {

// Where the points' whole size is estimated and no seed was typed for it, the calculation starts
// at the size where the points' spread matches the surface's rather than at the scales it was
// given: those are a number in the points' unit (1 of it, unless typed), and the first step, the
// starts it gives and a size the points leave open would follow that unit. False where it keeps
// the scales it was given (no spread on either side).
bool startAtMatchedSize(SurfaceFitRun& run);

// Takes the sample (run.sample) and decides which values the starts are compared with held
// (run.holdScales, run.shapeFree, the estimated shape angles of run.seedPose put where the
// calculation starts them), then leaves the job at the best start's fit on the sample. Returns how
// far the polyline's dimples stiffen that fit (ProfileCoarseness::stiffening; 1 where no start
// was fitted).
double chooseStart(SurfaceFitRun& run);

// On one ring the points fit the surface the right way up and upside down alike (the ring is the
// same turned over) and tilted about where its normals meet: what the starts found there may be
// any of these, by the noise. The pose fitted from the calculation's own start is kept unless
// another, turned over against it, is lower by more than the noise can make a sum of squares differ
// (three times its relative scatter, √(2/m) for m degrees of freedom); on the same side the lower
// fit is kept. The job keeps the pose chosen, fitted with all points.
void keepTheSeedsSideOfARing(SurfaceFitRun& run);

}  // namespace kal
