#pragma once
// The foot point of a point on a surface of revolution about the z axis, given by its profile: a
// table of (radius, height) vertices, radius growing with the row. The point is turned into the
// profile's half-plane, its nearest point on the profile polyline is found and turned back to the
// point's own azimuth. The polyline is its segments with their ends: a foot lies on a segment or
// at a vertex, so its distance is the point's true distance from the surface. Only past the last
// vertex, and before the first where the profile does not start on the axis, does the surface go
// on along the end segment's line; inwards only as far as the axis, where it closes in the tip of
// a cone (past it the line runs in the mirrored half-plane, off the surface, and measured a point
// below a ring profile too near). A foot on the line of a segment next to the nearest vertex, but
// off the segment itself, would lie off the surface and measure a point on the convex side of a
// vertex too near (by up to h²/(4f) on a dish z = r²/(4f) profiled in steps of h).
//
// Cost: the nearest vertex by a halving search and a walk (O(log n + walk)), then the segments
// whose radii come nearer to the point's than the distance found (one or two near the surface).
#include <cstdint>
#include <vector>

#include "shared/Matrix.h"

namespace kal {

// profile: rows 1..n (n ≥ 2), column 1 the radius, column 2 the height, in mm (ParaboloidFootPoint). A
// profile of fewer than 2 rows (or without two columns) holds no segment and throws CalcRefused. A point on
// the z axis lands in the azimuth-0 half-plane. Of two segments at the nearest vertex that are equally
// near, the second (outer) one gives the foot. Radii that do not grow give a local minimum only.
void paraboloidFootPoint(const Matrix& profile, double x, double y, double z, double& xo, double& yo,
                         double& zo);

// A foot point on the surface together with the unit normal of the surface there, turned to the
// point's azimuth: on a segment (or its end line) the normal of that segment, which points to the
// side where the height grows as the radius shrinks (above a dish whose profile rises outwards);
// at a vertex the direction from the vertex to the point, along which the distance grows, turned
// to the same side as the segments meeting there (their bisector for a point on the vertex). A
// point on a vertex where no segment has a length throws CalcRefused.
struct SurfaceFoot {
    double x = 0, y = 0, z = 0;     // the foot point, mm
    double nx = 0, ny = 0, nz = 1;  // the unit normal there
    // The foot is a vertex of the profile (a ring of the surface, or its apex on the axis): the
    // point's distance is its distance from that ring, which curves across the normal too.
    bool atVertex = false;
    // The foot is the tip on the axis where the surface of a profile that starts off the axis
    // closes along its first segment's line (a vertex of the surface, not of the profile).
    bool onAxis = false;
    std::int32_t row = 0;  // the vertex's row (1 for the tip), or the first row of the foot's segment
};

// The foot point of paraboloidFootPoint, bit for bit, and the normal of the surface there. The
// signed distance of the point from the surface along the normal is n·(point - foot), its
// magnitude |point - foot|.
SurfaceFoot surfaceFootPoint(const Matrix& profile, double x, double y, double z);

// One vertex of a profile: its radius and height, mm.
struct ProfileVertex {
    double r = 0, h = 0;
};

// The unit normal of a profile segment, found when first asked for.
struct SegmentNormal {
    enum class State : std::int8_t { Unknown, Known, None };  // None: the segment has no length
    double nr = 0, nh = 0;
    State state = State::Unknown;
};

// The foot points of many points on one profile, each that of surfaceFootPoint bit for bit: for a
// fit that searches every point again at every trial of its parameters. The vertices are copied
// side by side, and the coarse search's vertex is kept for each gap between the radii it has met:
// that search compares the point's radius with the radii alone, so where they grow every radius in
// the same gap takes the same way to the same vertex. The gap is found next to where the radius's
// share of the radii's span puts it (evenly spaced radii), else by halving without a branch on the
// comparisons. Radii that do not grow (or are not
// finite) are searched as surfaceFootPoint searches them.
//
// Cost: O(n) time and memory to build (the profile copied, nothing searched: the normals of the
// segments, too, are kept as the feet first meet them); per foot point
// O(log n) plus the walk to the nearest vertex and the segments near it, as surfaceFootPoint.
// The profile is copied: the search does not follow later changes to it.
class FootPointSearch {
  public:
    explicit FootPointSearch(const Matrix& profile);
    // surfaceFootPoint(profile, x, y, z) into `out`, with its exceptions (which leave `out` as it
    // was). Written in place: a fit keeps one for each of thousands of points, and a copy of the
    // foot came to a tenth of the search.
    void find(double x, double y, double z, SurfaceFoot& out);

  private:
    // How many of the radii lie below rho (0..n): the gap rho falls in.
    std::int32_t radiiBelow(double rho) const;

    std::int32_t rows_ = 0, cols_ = 0;
    std::vector<ProfileVertex> vertices_;  // rows 1..n, entry 0 unused
    std::vector<SegmentNormal> normals_;   // segments 1..n-1, entry 0 unused
    bool rising_ = false;                  // the radii are finite and never fall from row to row
    std::vector<std::int32_t> coarse_;     // by gap, the coarse search's vertex; 0 until met
    double perGap_ = 0.0;                  // gaps per mm of radius, on average; 0 where the radii do not rise
};

// The signed distance of a point from the smooth surface whose profile the polyline samples, and
// its gradient in the point's coordinates, from the point's foot on the polyline: on a segment,
// the distance from the circular arc through the segment's two vertices with the mean curvature of
// the profile at them (κ = turning angle over the mean segment length); at a vertex, the distance
// from the smooth curve's tangent there (the mean of the normals meeting there). It agrees with
// the signed distance from the polyline at the vertices and turns with the same sign; unlike it,
// it has no dimple at the vertices, where a point on the convex side is nearest to a corner of
// the polygon. For a fit that first finds the floor of a valley the dimples would break into many
// small minima. Throws CalcRefused for a foot that does not belong to the profile.
struct SmoothDistance {
    double d = 0;                   // mm, positive on the side of the normals
    double gx = 0, gy = 0, gz = 0;  // ∂d/∂(x, y, z)
    // How far the polyline's normals turn against the smooth surface's along the segment the
    // foot lies on (at a vertex, the segments meeting there): the root mean square of the angle
    // between them, κ·L/√12 (rad), for a point anywhere along a segment of length L and mean
    // curvature κ. A point sliding along the surface changes its distance from the polyline by
    // that angle times the slide, which the smooth surface does not see.
    double turnSpread = 0;
    double tx = 0, ty = 0, tz = 0;  // the profile's unit tangent there, turned to the point's azimuth
};
SmoothDistance smoothedDistance(const Matrix& profile, const SurfaceFoot& foot, double x, double y, double z);

// Moves list entries 2..n one place down and puts value into entry n (entry 0 is not touched):
// the history of the last n values (ShiftAppend).
void shiftAppend(std::vector<double>& list, double value);

}  // namespace kal
