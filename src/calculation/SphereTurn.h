#pragma once
// A profile whose vertices lie on one sphere about a point of the surface's axis (a sphere cap)
// looks the same turned about that centre in any direction: points on it fix where the centre
// lies among them and their size, never the tilt of the axis. Turned about the centre, the pose
// keeps every distance: the turn Q takes R to Q·R and T to C + Q·(T − C). Left to itself the fit
// ends anywhere along that valley, wherever the rounding of the points and the profile's vertices
// leave it, so that the same points give another pose in another unit with sigmas that mean
// nothing. The flow turns such a fit about the centre until the axis runs through the middle of
// the points (their centroid), the one place the points themselves name, and holds it there.
//
// Points on one ring (a circle of points, on any surface of revolution) slide over the surface as
// it is turned about the point where the ring's own axis meets the surface's, keeping their
// distances to first order: how well they fix that tilt depends on how far the surface departs
// from the sphere about that point. Where they do not fix it at their noise, the fit is turned
// until the ring's axis is the surface's and held there.
//
// Cost: the sphere is fitted to the profile's vertices once, O(vertices); the turn is a few passes
// over the points, O(n) each.
#include <array>
#include <optional>
#include <vector>

#include "calculation/SurfaceDistanceFit.h"
#include "calculation/SurfaceFitRun.h"
#include "shared/Matrix.h"

namespace kal {

// The sphere about a point of the axis the profile's vertices lie nearest to (OCS lengths).
struct ProfileSphere {
    double centre = 0.0;  // the height of its centre on the axis
    double radius = 0.0;
    double deviation = 0.0;  // the largest distance of a vertex from it
};

// The sphere fitted to the profile's vertices (rows 1..n: r, z); none where there are fewer than
// three or they lie on no sphere about the axis (all at one height, say).
std::optional<ProfileSphere> profileSphere(const Matrix& profile);

// Points with a weight in P that lie near one circle, whatever the pose: their spread off their
// best plane, and that of their distances from their centroid in it, below kRingShare of the mean
// distance (MCS). Its centroid and two directions of its plane, unit and at right angles.
struct RingOfPoints {
    std::array<double, 3> middle{}, along{}, across{};
};
std::optional<RingOfPoints> ringOfPoints(const JobState& job, const Matrix& P);

class SphereTurn {
  public:
    // What tells a profile from a sphere: its vertices alone (they lie on it to rounding of its
    // radius), before the fit; or, once the points are fitted, also the points with a weight at
    // the job's parameters (the vertices lie within a tenth of the points' root mean square
    // distance from the profile, their noise, over the root of their number).
    enum class Evidence { Profile, ProfileAndPoints };
    // Where the profile is `sphere` by that evidence and the estimated values can turn about its
    // centre, tilting the surface's axis: the turn. None otherwise.
    static std::optional<SphereTurn> found(SurfaceFitRun& run, const ProfileSphere& sphere,
                                           Evidence evidence);
    // The turn of a ring of points, about the point where its axis at the job's parameters comes
    // nearest to the surface's (on the surface's axis); none where the estimated values cannot
    // tilt about it, or the ring's axis runs across the surface's so that no such point is found.
    static std::optional<SphereTurn> aboutTheRing(SurfaceFitRun& run, const RingOfPoints& ring);

    // Turns the job's pose about the centre until the surface's axis runs through the centroid of
    // the points with a weight (a ring: along the ring's axis), or as near as the held values let
    // it; the held values keep their values. False, the pose as it was, where a point then lies
    // past the profile's reach: there it meets the profile's rim, which does not turn with the
    // sphere.
    bool turnIntoPlace();
    // The changes of the angles (by slot, the translations 0) along the turns the estimated values
    // can make at the job's parameters: the fit holds them (SurfaceDistanceFit::holdPoseChanges).
    // Where every translation is estimated they span every estimated angle, so that the angles
    // stay where the turn left them however far the fit moves, and the translations follow the
    // points' centre; turns held as whole changes of the pose would be held only to first order,
    // and the fit would crawl along what is left of them.
    std::vector<SurfaceDistanceFit::SlotChange> turnChanges() const;
    // The estimated values those turns move.
    std::array<bool, kParamCount + 1> moved() const;

    // Whether the points of a ring fix its tilt at the job's parameters: their sum of squares
    // changes by more than the points' s0² when the ring is turned about the centre, in the
    // direction it changes least, by a tenth of the turn that would move the points by their own
    // spread about their middle (where it falls, the points fix a tilt elsewhere). A minimum so
    // flat is no place the fit can settle on: the same points ended tilted 3° apart in two units.
    bool fixesTheTilt() const;

  private:
    SphereTurn(SurfaceFitRun& run, const ProfileSphere& sphere) : run_(&run), sphere_(sphere) {}
    // The axis of the ring at the job's parameters (OCS, unit, on the side of the surface's axis).
    std::array<double, 3> ringAxis() const;
    using Axis = std::array<double, 3>;
    // The change of the pose by slot per radian of a turn about `axis` through the centre.
    SurfaceDistanceFit::SlotChange changePerRadian(const Axis& axis) const;
    // An orthonormal basis of the turns that move no held value, to first order.
    std::vector<Axis> freeAxes() const;
    // Whether one of them tilts the surface's axis: a turn about the axis alone is the one every
    // surface of revolution leaves open, named as such by the flow.
    bool canTilt() const;
    // The change of the pose by slot along each of them.
    std::vector<SurfaceDistanceFit::SlotChange> fullChanges() const;

    SurfaceFitRun* run_;  // a pointer, so that a turn can be assigned
    ProfileSphere sphere_;
    std::optional<RingOfPoints> ring_;  // turned into place by its axis
};

}  // namespace kal
