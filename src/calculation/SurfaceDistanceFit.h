#pragma once
// The fit of the paraboloid flow: the estimated parameters of the model (slots 1..13) fitted to the
// orthogonal distances of the transformed identical points from the surface of revolution (the
// shape profile).
//
// Each point's residual is its signed distance from the surface along the normal n at its foot
// point (the nearest point of the profile polyline), weighted by nᵀ·diag(Px, Py, Pz)·n of its three
// weights: the weighted sum of squares is then the sum of the squared foot-point residual vectors,
// the same sum that s0 is made of. One step linearises the distances at the current parameters
// (row nᵀ·∂t/∂p of the transformed point t; a point whose foot is a vertex of the profile gives the
// rows of its residual vector, which see the curvature of its distance from that ring) and solves
// the normal equations (scaled by their diagonal) in the directions the points determine; a
// direction they do not determine (a turn about the surface's own axis) is left alone instead of
// making the equations singular. The step takes the Gauss–Newton correction when it lowers the sum
// of squares; otherwise the correction bent along the curved valley of a dish (geodesic
// acceleration), halved a few times; otherwise, and first wherever the last corrections had to be
// damped, a correction damped after Levenberg and Marquardt, shorter until it lowers the sum.
//
// Unlike alternating foot points with a point-to-point solve, whose steps shrink to nothing along
// the dish's flat direction (tilt against sideways shift), the Gauss–Newton step moves the whole
// way along it, and the end is judged on the corrections, not on the change of s0: the parameters
// stand when the Gauss–Newton correction is below the limit, or when not even a damped correction
// below it lowers the sum. A scale's correction is judged as a share of the scale, so that the
// same points in another unit end as close to their optimum.
//
// Cost per step: one foot-point search per point for the linearisation (none after a step that
// took a correction: its trial found them) and one per trial (one or two near the end, a handful
// where the valley bends), O(n·u²) for the normal equations and O(u³) for their
// eigen-decomposition (u ≤ 13); O(n·u) memory for the rows of the bend.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/EngineContext.h"
#include "engine/EngineControls.h"
#include "engine/FootPoint.h"
#include "engine/ParameterStates.h"
#include "shared/JobState.h"
#include "shared/Matrix.h"

namespace kal {

struct SurfaceFitStep {
    bool moved = false;      // the parameters took a correction
    bool converged = false;  // the correction taken, or the shortest tried, was below the limit
    bool stuck = false;      // no correction lowered the sum of squares, not even a tiny one
    // Of the correction taken, or of the last one tried: its largest element in mm or rad, a
    // scale's as a share of the scale.
    double largestCorrection = 0.0;
    double sumOfSquares = 0.0;  // weighted, mm², at the parameters the step left
};

// The distance rows at the parameters the cofactors were taken at.
struct DistanceFitStatistics {
    double sumOfSquares = 0.0;  // weighted Σ w·d², mm²
    std::int32_t points = 0;    // points with a distance of non-zero weight
    int rank = 0;               // directions of the parameters the points determine
    std::vector<int> slots;     // the slot of each row and column of the cofactors, from index 1
};

using SlotFlags = std::array<bool, kParamCount + 1>;
using SlotValues = std::array<double, kParamCount + 1>;

// One change of a group of estimated values, and how far the values outside the group make it up
// in the distances (its column regressed on theirs, in the units of the scaled normal equations,
// every column of length 1).
struct TradeChange {
    double share = 1.0;     // the share of its column the others cannot make up, 1 − R²
    SlotValues scaled{};    // each group slot's part (scaled units), the others 0
    SlotValues step{};      // the same change in the values' own units (the largest part 1)
    SlotValues partners{};  // the coefficient of each other slot's unit column in making it up
    // For each other slot: the share the others without it cannot make up (1 where it alone makes
    // it up, `share` where the rest make it up as well without it).
    SlotValues unexplainedWithout{};
};

// How far the values that are not scales make up for a change of the estimated scales in the
// distances: of all changes of the scales, the one they make up best, its column regressed on
// theirs (in the units of the scaled normal equations, every column of length 1).
struct ScaleTrade {
    // The share of that change's column the others cannot make up, 1 − R²: 1 where they make up
    // nothing of it (or no scale is estimated), 0 where it is undone by them to the last digit.
    double unexplained = 1.0;
    // The change: each scale slot's part (scaled units), the others 0.
    std::array<double, kParamCount + 1> scales{};
    // The coefficient of each other slot's unit column in making it up (0 for the scales).
    std::array<double, kParamCount + 1> partners{};
    // The same change of the scales in their own units (the largest part 1, the others 0).
    std::array<double, kParamCount + 1> scaleStep{};
    // For each other slot: the share of the change that the others without it cannot make up (1
    // where it alone makes it up, `unexplained` where the rest make it up as well without it).
    std::array<double, kParamCount + 1> unexplainedWithout{};
    // The unexplained share of every independent change of the scales, ascending (the first is
    // `unexplained`): how many of them the others make up.
    std::vector<double> shares;
    // Every independent change of the group, ascending by share (the first is the one above).
    std::vector<TradeChange> changes;
};

class SurfaceDistanceFit {
  public:
    static constexpr int kMaxUnknowns = 13;
    using Square = std::array<std::array<double, kMaxUnknowns + 1>, kMaxUnknowns + 1>;
    using Column = std::array<double, kMaxUnknowns + 1>;

    // Takes the estimated slots from the job's ParamState and the weights from P (rows 3k-2..3k of
    // identical point k, column 1); `limit` is the convergence limit of the corrections (mm, rad).
    // The passes over the points let events through by the context's clock. A layout with R Dist
    // or the offset vector has no surface distances: CalcRefused.
    // With `weighedOnly` the points without weight are not searched at all (their foot points are
    // left unset): for a fit on a sample of the points.
    // The fit searches the foot points on a copy of the job's shape profile taken here: the
    // profile stays as it is while the fit lives, as the points do.
    SurfaceDistanceFit(JobState& job, EngineContext& engine, const Matrix& P, double limit,
                       bool weighedOnly = false);

    // Fits the distances from the smooth surface the profile samples (smoothedDistance) instead of
    // those from the polyline: a fit that finds the floor of a flat valley before the polyline's
    // dimples break it into small minima. The foot points then carry the smoothed distance's
    // gradient as their normal.
    void useSmoothedProfile() { smoothed_ = true; }

    // Holds the scales at their present values: the fit moves the pose alone. The distances fall
    // as the scale runs towards 0, where every point lands on one spot of the surface, so the
    // starts of the fit are compared at the points' own size.
    void holdScales();
    // Holds the shape angles (xy, Azimuth z, z to xy) at their present values. Turned towards 90°
    // they flatten the points onto a plane or a line, which lies on the surface far more easily
    // than the points themselves (a line on the cone past the profile's last vertex fits it
    // exactly), so the starts of the fit are compared with the shape the calculation starts from.
    void holdShapeAngles();
    // Both: the fit moves the pose alone.
    void holdShape() {
        holdScales();
        holdShapeAngles();
    }

    // Holds the parameters along the given directions (corrections in column order, as
    // weakestDirections gives them): the steps move only across them, in the scaled parameters
    // of the normal equations. A fit held at a place along the floor of a valley settles in the
    // dimple there instead of sliding back along the floor. Empty: nothing held.
    void holdDirections(std::vector<Column> directions) { held_ = std::move(directions); }

    // Holds the estimated scales and shape angles along the given changes of theirs (by slot, in
    // their own units; the other slots 0): the steps move them only across the changes, the other
    // values freely. The points of a paraboloid about the z axis cannot tell scale x and scale y
    // changed by a and scale z by a² from the size they have (ScaleTrade); held so, the fit leaves
    // the scales along that change where they stand. Kept apart from holdDirections, which fits
    // along a valley's floor replace. Empty: nothing held.
    using SlotChange = std::array<double, kParamCount + 1>;
    void holdShapeChanges(std::vector<SlotChange> changes) { heldShapeChanges_ = std::move(changes); }
    // Lets the estimated scales move only along the given change of theirs (by slot, in their own
    // units): every other change of the scales is held. With the three axis scales changed in
    // proportion to their values, the fit finds the points' size alone.
    void moveScalesOnlyAlong(const SlotChange& change) {
        freeScaleChange_ = change;
        scalesAlongOneChange_ = true;
    }
    // Holds the parameters along the given changes of any estimated values (by slot, in their own
    // units): a turn of a sphere about its centre moves the pose alone and brings no point nearer
    // to it. Kept apart from the others, which the flow sets and replaces for the scales and the
    // shape. Empty: nothing held.
    void holdPoseChanges(std::vector<SlotChange> changes) { heldPoseChanges_ = std::move(changes); }

    // One damped step from the job's current parameters. Leaves the job at the parameters after
    // the step, with the working copy of the rotation (RotXSeed..RotZSeed) equal to them. A
    // transformed point that is not finite throws NumericError.
    SurfaceFitStep step();

    // The foot points (and normals) of the identical points at the parameters the last step left,
    // index 1..IdenticalCount (entry 0 unused; with `weighedOnly` the points with weight in their
    // order instead); empty before the first step.
    const std::vector<SurfaceFoot>& feet() const { return feet_; }

    // The estimated slots that take part in a direction the points do not determine at the job's
    // current parameters (a turn about the surface's own axis moves tra x, tra y and the angles
    // with rot z''); all false where the points determine every estimated parameter. Leaves the
    // foot points at the current parameters.
    std::array<bool, kParamCount + 1> undeterminedSlots();

    // The directions of the estimated parameters (in column order, as corrections) in which the
    // distances change least at the job's current parameters, at most `count`, weakest first: the
    // floor of a flat valley. Each is scaled to move no point by more than 1 mm, to first order.
    std::vector<Column> weakestDirections(int count);

    // The trade of the estimated scales against the values that are not scales, at the job's
    // current parameters (ScaleTrade). Leaves the foot points at the current parameters.
    ScaleTrade scaleTrade();
    // The same for any group of slots: the estimated ones in `group` against the estimated others.
    ScaleTrade trade(const SlotFlags& group);

    // Adds the correction x (in column order) to the estimated parameters.
    void move(const Column& x);

    // The cofactor matrix of the orthogonal distance rows at the job's current parameters (the
    // rows the steps linearise: nᵀ·∂t/∂p of every point, weighted by nᵀ·diag(P)·n) into Q (1..u,
    // 1..u), u the estimated slots in column order: the inverse of their normal matrix, or, where
    // the points leave a direction open (a free turn about the surface's axis), its inverse over
    // the directions they determine (the pseudo-inverse; the sigma of a value the open direction
    // does not move is the same for every choice). Leaves the foot points at the current
    // parameters.
    DistanceFitStatistics distanceCofactors(Matrix& Q);

    // For a fit of the smoothed surface (useSmoothedProfile): the cofactors of its distance rows
    // at the job's current parameters into `smooth`, and into `dimpled` those of the same rows
    // stiffened as the polyline stiffens them on average. A point anywhere along its segment meets
    // a normal turned against the smooth one by SmoothDistance::turnSpread, so a correction that
    // slides it along the surface changes its distance from the polyline by that angle times the
    // slide: on the flat floor of a valley this, not the valley, holds the fit of the polyline in
    // its dimple. Leaves the foot points at the current parameters.
    DistanceFitStatistics smoothedCofactors(Matrix& smooth, Matrix& dimpled);

  private:
    // The scaled normal equations at the current parameters and foot points, decomposed.
    struct Linearisation {
        std::vector<int> slots;  // the slot of each unknown 1..u
        Column scale{};          // 1/√N_cc
        Square eigen{};          // the scaled normal matrix, diagonalised: eigenvalues on the diagonal
        Square vectors{};        // its eigenvectors (columns)
        Column projected{};      // qᵀ·g_s per eigenvector, 0 for the undetermined directions
        std::array<bool, kMaxUnknowns + 1> open{};  // the eigenvector is a direction the points leave open
    };
    // Linearises at the current parameters, foot points and distances (of the last evaluate into
    // feet_ and distances_), keeping each point's distance row in rows_. The normal equations are
    // those of the distance rows; with `ringRows` a point whose foot is a vertex gives the rows of
    // its residual vector instead (its radial and axial parts), which see the ring's curvature.
    // With `spreads` (of the smoothed surface, by the index of the point) each point adds the row
    // of its slide along the profile's tangent, weighted by the square of its turn spread.
    Linearisation linearise(bool ringRows, const std::vector<SmoothDistance>* spreads = nullptr);
    // The cofactors of a linearisation: its inverse normal matrix over the directions the points
    // determine.
    static void cofactorsOf(const Linearisation& lin, Matrix& Q);
    // Projects the scaled normal matrix and gradient of `lin` across the held directions.
    void holdInScaledSpace(Linearisation& lin, Column& gs) const;

    // A point's distance row: J = nᵀ·∂t/∂p at the foot, and its weight.
    struct DistanceRow {
        std::size_t index;  // of the point in points_, from 1
        double w;
        Column a;
    };

    JobState& job_;
    EngineContext& engine_;
    const EngineControls controls_;
    const Matrix& P_;
    const double limit_;
    ParamStates states_;                        // the job's, with what holdScales and holdShapeAngles hold
    std::vector<Column> held_;                  // directions the corrections stay across (holdDirections)
    std::vector<SlotChange> heldShapeChanges_;  // by slot (holdShapeChanges)
    std::vector<SlotChange> heldPoseChanges_;   // by slot (holdPoseChanges)
    SlotChange freeScaleChange_{};              // by slot (moveScalesOnlyAlong)
    bool scalesAlongOneChange_ = false;
    bool smoothed_ = false;
    std::vector<std::int32_t> points_;  // the points searched: every identical point, or those with weight
    FootPointSearch search_;            // on the job's shape profile
    double damping_ = 1e-3;             // μ of the scaled normal equations (N_s + μ·I)
    std::vector<SurfaceFoot> feet_;
    std::vector<SurfaceFoot> trialFeet_;
    // By the index of the point in points_, from 1 (the point's own number where every point is
    // searched).
    std::vector<double> distances_;       // signed distances n·(t − foot) at feet_
    std::vector<double> trialDistances_;  // at trialFeet_; empty when the trial threw
    std::vector<DistanceRow> rows_;       // of the last linearisation, points with weight
    // Where a step took a correction, feet_ and distances_ hold the foot points and distances at
    // the parameters it left, and the next step starts from them instead of searching again.
    bool takenHere_ = false;
    std::array<double, kParamCount + 1> takenAt_{};
    double takenSum_ = 0.0;

    // The weighted sum of squares at the job's current parameters, with the foot points into
    // `feet` and the signed distances into `distances`.
    double evaluate(std::vector<SurfaceFoot>& feet, std::vector<double>& distances,
                    std::vector<SmoothDistance>* smoothed = nullptr);
};

// Eigen-decomposition of the symmetric matrix a (1..u) by cyclic Jacobi rotations: a becomes
// diagonal (the eigenvalues), the columns of q the eigenvectors.
void symmetricEigen(SurfaceDistanceFit::Square& a, SurfaceDistanceFit::Square& q, int u);

// Brings the working copy of the rotation (RotXSeed .. RotZSeed) to the rotation in the parameters,
// as every evaluation of the transformed points reads it.
void syncWorkingRotation(JobState& job);

// The weight of a point's orthogonal distance: nᵀ·diag(px, py, pz)·n.
double normalWeight(const SurfaceFoot& foot, double px, double py, double pz);

}  // namespace kal
