#pragma once
// What the steps of one iteration of the paraboloid flow share (ParaboloidLoop.h): the session,
// the parameters the first step started from, which values the starts are compared with held, the
// sample of the points the starts and the walk along a valley's floor run on, the question whether
// to stop, and the fit of the sample they all use.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "calculation/CalcSession.h"
#include "calculation/SurfaceDistanceFit.h"
#include "calculation/ValleyWalkProgress.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

// Parameters by slot (entry 0 unused).
using Pose = std::array<double, kParamCount + 1>;

// How one iteration of foot points and fits ended.
enum class IterationEnd {
    Converged,  // the corrections fell below the convergence limit
    Bound,      // the step bound was reached first
    Stopped,    // the stop window or STOP ended it
    Stuck,      // no correction lowered the sum of squares while the parameters had not settled
    Refused,    // a calculation was refused (not redundant): the flow ends at once
    Collapsed,  // a free scale ran towards 0, drawing the points onto one spot of the surface
    Flattened,  // the shape angles flattened the points onto a plane or a line
};

// The starts of the fit are compared on at most this many points, each fitted for at most this
// many steps.
inline constexpr std::size_t kSamplePoints = 64;
inline constexpr int kSampleSteps = 30;

// The convergence limit of the fit's corrections (mm, rad).
double convergenceLimit(const JobState& job);

struct SurfaceFitRun {
    explicit SurfaceFitRun(CalcSession& session) : s(session), walk(session) {}

    CalcSession& s;
    Pose seedPose{};          // the parameters the first step started from
    bool holdScales = false;  // a scale is estimated: the starts are compared at held sizes
    bool shapeFree = false;   // a shape angle is estimated: the starts are compared with it held
    Matrix sample;            // the weights of the points the starts are compared on
    ValleyWalkProgress walk;
    std::int32_t steps = 0;      // steps of the iteration so far
    std::function<bool()> stop;  // the iteration's stop question, while it runs
    bool walkStopped = false;    // a walk ended early at a stop
    // The points leave their size open and the start search held it where the points' spread
    // matches the surface's (not at the calculation's start).
    bool sizeHeldWhereSpreadsMatch = false;
    // Changes of the pose every fit of the points is held across (the turns of a sphere cap about
    // its centre, SphereTurn.h); none at first.
    std::vector<SurfaceDistanceFit::SlotChange> poseHolds;

    JobState& job() const { return s.job; }
    bool estimated(int slot) const { return s.estimated(slot); }
    double limit() const { return convergenceLimit(s.job); }
    // A surface fit of all the points of the job with the calculation's weights, held across
    // poseHolds.
    SurfaceDistanceFit fitOfAllPoints() const;

    // Whether a stop was asked for (remembered for the rest of the iteration).
    bool stopNow();

    // Whether the estimated scales set the points' whole size: scale xyz, or all three axis scales.
    bool wholeSizeFree() const;

    // Fits the parameters to the distances of the points of `points` (weights) for at most
    // kSampleSteps steps, from the smoothed surface or from the profile itself, the shape angles
    // held, the scales too with `holdScales`, along `held` (holdDirections) and across poseHolds;
    // the sum of squares it ends with.
    double sampleFit(const Matrix& points, bool smoothed, bool holdScales,
                     std::vector<SurfaceDistanceFit::Column> held = {});

    // The number of points with a weight.
    std::int32_t weighedPoints() const;
};

}  // namespace kal
