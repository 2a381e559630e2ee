#include "engine/FootPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/CalcRefused.h"
#include "shared/Errors.h"
#include "shared/Vectors.h"

namespace kal {

namespace {

// Round to the nearest integer, halves to even (2.5 -> 2, 1.5 -> 2, 0.5 -> 0).
std::int32_t roundHalfEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// roundHalfEven(step / 2.0) for a step ≥ 0 in integers: the search halves its step for every point
// of every fit, and the rounding call cost a tenth of the foot point.
std::int32_t halfRoundedToEven(std::int32_t step) {
    const std::int32_t half = step / 2;
    return (step & 1) != 0 && (half & 1) != 0 ? half + 1 : half;
}

// The point's half-plane: cos φ and sin φ of its azimuth, as the point's own x/ρ and y/ρ, so that
// the foot turns back exactly to the point's side at any distance from the axis, however small
// (AzimuthXY divides by x + 1E-10: 0 for x = -1E-10, and off the point's side next to the axis). A
// point on the axis lands in the azimuth-0 half-plane.
struct HalfPlane {
    double c, s;
};
HalfPlane halfPlaneOf(double x, double y) {
    // hypot: x² + y² underflows to 0 for a point 1E-300 off the axis.
    const double rho = std::hypot(x, y);
    if (!(rho > 0.0)) return {1.0, 0.0};
    return {x / rho, y / rho};
}

// The point's distance from the axis, length2d(x, y) by the same operations (so to the last bit),
// where the foot's search can have it without a call.
double radiusOf(double x, double y) { return checkedFinite(std::sqrt(x * x + y * y), "Len2D"); }

}  // namespace

namespace {

// The foot point in the profile's half-plane (radius, height) and the unit normal of the surface
// there, in the half-plane. The normal points to the side of (-dh, dr) for a segment (dr, dh) taken
// in the order of growing rows: above a dish whose profile rises outwards.
struct HalfPlaneFoot {
    double r, h;       // the foot point
    double nr, nh;     // the unit normal there
    bool atVertex;     // the foot is a vertex (or the tip on the axis)
    bool onAxis;       // the foot is the tip on the axis where the first segment's line ends
    std::int32_t row;  // that vertex's row, or the first row of the foot's segment
};

// The nearest point of one profile segment, rows j and j + 1. The first segment runs on inwards
// past its first vertex where the profile does not start on the axis, the last one outwards past
// its last vertex: there the surface goes on along the end segment's line.
struct SegmentFoot {
    double r = 0, h = 0;      // the foot point
    double distance2 = 0;     // the squared distance from the point
    bool atVertex = false;    // the foot is a vertex the segment ends at (or the segment has no length)
    bool onAxis = false;      // the foot is the tip on the axis where the first segment's line ends
    std::int32_t vertex = 0;  // that vertex's row (1 for the tip)
};

// The unit normal (-dh, dr)/|.| of the segment (dr, dh); false for a segment without length.
bool normalOf(double dr, double dh, double& nr, double& nh) {
    const double length = std::sqrt(dr * dr + dh * dh);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    nr = -dh / length;
    nh = dr / length;
    return true;
}

// The profile's vertices where the profile matrix holds them: for a single foot point.
class MatrixVertices {
  public:
    explicit MatrixVertices(const Matrix& profile) : p_(profile), n_(profile.rows()) {}
    std::int32_t rows() const { return n_; }
    double r(std::int32_t i) const { return p_(i, 1); }
    double h(std::int32_t i) const { return p_(i, 2); }
    bool normal(std::int32_t j, double& nr, double& nh) const {
        return normalOf(r(j + 1) - r(j), h(j + 1) - h(j), nr, nh);
    }

  private:
    const Matrix& p_;
    std::int32_t n_;
};

// The same vertices copied side by side (entry 0 unused), and the normals of their segments as
// they are first asked for: for many foot points on one profile.
class PackedVertices {
  public:
    PackedVertices(const ProfileVertex* vertices, SegmentNormal* normals, std::int32_t rows)
        : v_(vertices), normals_(normals), n_(rows) {}
    std::int32_t rows() const { return n_; }
    double r(std::int32_t i) const { return v_[i].r; }
    double h(std::int32_t i) const { return v_[i].h; }
    bool normal(std::int32_t j, double& nr, double& nh) const {
        SegmentNormal& known = normals_[j];
        if (known.state == SegmentNormal::State::Unknown)
            known.state = normalOf(r(j + 1) - r(j), h(j + 1) - h(j), known.nr, known.nh)
                              ? SegmentNormal::State::Known
                              : SegmentNormal::State::None;
        if (known.state == SegmentNormal::State::None) return false;
        nr = known.nr;
        nh = known.nh;
        return true;
    }

  private:
    const ProfileVertex* v_;
    SegmentNormal* normals_;
    std::int32_t n_;
};

template <class Vertices>
class ProfileSegments {
  public:
    explicit ProfileSegments(const Vertices& vertices) : v_(vertices), n_(vertices.rows()) {}

    std::int32_t rows() const { return n_; }
    double r(std::int32_t i) const { return v_.r(i); }
    double h(std::int32_t i) const { return v_.h(i); }

    SegmentFoot nearest(std::int32_t j, double rho, double z) const {
        const double dr = r(j + 1) - r(j), dh = h(j + 1) - h(j);
        const double length2 = dr * dr + dh * dh;
        double t = length2 > 0.0 ? ((rho - r(j)) * dr + (z - h(j)) * dh) / length2 : 0.0;
        const bool openBelow = j == 1 && r(1) != 0.0;
        const bool openAbove = j + 1 == n_;
        // Carried on inwards, the first segment's line meets the axis: the surface closes there in
        // the tip of a cone, and a foot on the line past it would lie in the mirrored half-plane,
        // off the surface.
        const double axis = openBelow && r(1) > 0.0 && dr > 0.0 ? -r(1) / dr : -INFINITY;
        SegmentFoot f;
        if (length2 == 0.0 || (t <= 0.0 && !openBelow)) {
            t = 0.0;
            f.atVertex = true;
            f.vertex = j;
        } else if (t >= 1.0 && !openAbove) {
            t = 1.0;
            f.atVertex = true;
            f.vertex = j + 1;
        } else if (t <= axis) {
            t = axis;
            f.atVertex = f.onAxis = true;
            f.vertex = j;
        }
        if (f.atVertex && !f.onAxis) {
            f.r = r(f.vertex);
            f.h = h(f.vertex);
        } else {
            f.r = f.onAxis ? 0.0 : r(j) + t * dr;
            f.h = h(j) + t * dh;
        }
        f.distance2 = (rho - f.r) * (rho - f.r) + (z - f.h) * (z - f.h);
        return f;
    }

    // The unit normal (-dh, dr)/|.| of segment j; false for a segment without length.
    bool normal(std::int32_t j, double& nr, double& nh) const { return v_.normal(j, nr, nh); }

  private:
    Vertices v_;
    std::int32_t n_;
};

// The coarse search on the radius column, halving the step (ParaboloidFootPoint, steps 2 to 4): the
// vertex the walks to the nearest vertex start from. It reads the radii only through ρ > r(k).
template <class Vertices>
std::int32_t coarseVertex(const ProfileSegments<Vertices>& s, double rho) {
    const std::int32_t n = s.rows();
    // The step reaches 0 after about log2(n) rounds; the cap only guards the loop.
    std::int32_t k = n / 2;
    std::int32_t step = roundHalfEven(n / 4.0);
    for (int round = 0; round < 64; ++round) {
        const std::int32_t before = k;
        k = rho > s.r(k) ? std::min(k + step, n) : std::max(k - step, std::int32_t{1});
        step = halfRoundedToEven(step);
        if (k == before) break;
    }
    return k;
}

// The nearest vertex by the walks up and down from the coarse search's vertex k (ParaboloidFootPoint,
// step 5): m, never below 2.
template <class Vertices>
std::int32_t nearestVertex(const ProfileSegments<Vertices>& s, double rho, double z, std::int32_t k) {
    const std::int32_t n = s.rows();
    // Squared distances: they order the vertices as the distances do.
    auto d = [&](std::int32_t i) { return (s.r(i) - rho) * (s.r(i) - rho) + (s.h(i) - z) * (s.h(i) - z); };
    double dmin = d(k);
    // Walk up while the vertices come nearer, then down likewise; both walks end at a clamp.
    k = std::min(k + 1, n);
    while (d(k) < dmin) {
        dmin = d(k);
        k = std::min(k + 1, n);
    }
    dmin = d(k);
    k = k - 1;
    while (d(k) < dmin) {
        dmin = d(k);
        k = std::max(k - 1, std::int32_t{1});
    }
    return std::max(k + 1, std::int32_t{2});
}

void checkHasSegment(std::int32_t rows, std::int32_t cols) {
    if (rows < 2 || cols < 2)
        throw CalcRefused(
            "The shape profile needs at least 2 points (radius and height) to find a surface point.");
}

// The foot in the half-plane, the walks to the nearest vertex starting at vertex `coarse` (that of
// coarseVertex for ρ).
template <class Vertices>
HalfPlaneFoot footInHalfPlane(const ProfileSegments<Vertices>& s, double rho, double z, std::int32_t coarse) {
    const std::int32_t n = s.rows();
    const std::int32_t m = nearestVertex(s, rho, z, coarse);

    // The two segments at the nearest vertex (at the last vertex both are the last segment); of
    // equal distances the second is taken.
    std::int32_t best = m - 1;
    SegmentFoot foot = s.nearest(best, rho, z);
    if (m < n) {
        const SegmentFoot second = s.nearest(m, rho, z);
        if (!(foot.distance2 < second.distance2)) foot = second, best = m;
    }
    // A segment farther along can still be nearer than those at the nearest vertex (a long segment
    // beside short ones). With the radius growing along the rows, a segment is at least as far as
    // the gap between its radii and ρ: walk on both ways while that gap is smaller than the
    // distance found.
    auto nearerThanFound = [&](double gap) { return gap <= 0.0 || gap * gap < foot.distance2; };
    for (std::int32_t j = m + 1; j <= n - 1 && nearerThanFound(s.r(j) - rho); ++j) {
        const SegmentFoot f = s.nearest(j, rho, z);
        if (f.distance2 < foot.distance2) foot = f, best = j;
    }
    for (std::int32_t j = m - 2; j >= 1 && nearerThanFound(rho - s.r(j + 1)); --j) {
        const SegmentFoot f = s.nearest(j, rho, z);
        if (f.distance2 < foot.distance2) foot = f, best = j;
    }

    HalfPlaneFoot out{
        foot.r, foot.h, 0.0, 1.0, foot.atVertex, foot.onAxis, foot.atVertex ? foot.vertex : best};
    if (!foot.atVertex) {
        s.normal(best, out.nr, out.nh);
        return out;
    }
    // At a vertex the distance grows along the line from the vertex to the point; its side is that
    // of the segments meeting there (the sum of their normals). At the tip on the axis they are
    // the first segment and its mirror image, whose normals sum along the axis.
    double sr = 0.0, sh = 0.0;
    if (foot.onAxis) {
        double nr, nh;
        if (s.normal(1, nr, nh)) sh = nh;
    } else {
        for (std::int32_t j : {foot.vertex - 1, foot.vertex}) {
            double nr, nh;
            if (j >= 1 && j <= n - 1 && s.normal(j, nr, nh)) sr += nr, sh += nh;
        }
    }
    const double er = rho - foot.r, eh = z - foot.h;
    if (foot.distance2 > 0.0) {
        const double distance = std::sqrt(foot.distance2);
        const double sign = er * sr + eh * sh < 0.0 ? -1.0 : 1.0;
        out.nr = sign * er / distance;
        out.nh = sign * eh / distance;
    } else {
        const double length = std::sqrt(sr * sr + sh * sh);
        if (!(length > 0.0))
            throw CalcRefused(
                "Two neighbouring points of the shape profile coincide: the surface has no normal there.");
        out.nr = sr / length;
        out.nh = sh / length;
    }
    return out;
}

}  // namespace

void paraboloidFootPoint(const Matrix& profile, double x, double y, double z, double& xo, double& yo,
                         double& zo) {
    const SurfaceFoot F = surfaceFootPoint(profile, x, y, z);
    xo = F.x;
    yo = F.y;
    zo = F.z;
}

namespace {

// The foot found in the point's half-plane, turned back to the point's azimuth, into `out`.
void turnToThePoint(const HalfPlaneFoot& F, const HalfPlane& turn, SurfaceFoot& out) {
    const double c = turn.c, s = turn.s;
    const double x = checkedFinite(c * F.r, "the foot point");
    const double y = checkedFinite(s * F.r, "the foot point");
    out.z = checkedFinite(F.h, "the foot point");
    out.x = x;
    out.y = y;
    // The normal in the half-plane, turned to the azimuth φ.
    out.nx = F.nr * c;
    out.ny = F.nr * s;
    out.nz = F.nh;
    out.atVertex = F.atVertex;
    out.onAxis = F.onAxis;
    out.row = F.row;
}

}  // namespace

SurfaceFoot surfaceFootPoint(const Matrix& profile, double x, double y, double z) {
    const double rho = length2d(x, y);
    const HalfPlane turn = halfPlaneOf(x, y);
    checkHasSegment(profile.rows(), profile.cols());
    const ProfileSegments<MatrixVertices> s{MatrixVertices(profile)};
    SurfaceFoot out;
    turnToThePoint(footInHalfPlane(s, rho, z, coarseVertex(s, rho)), turn, out);
    return out;
}

FootPointSearch::FootPointSearch(const Matrix& profile) : rows_(profile.rows()), cols_(profile.cols()) {
    if (rows_ < 2 || cols_ < 2) return;
    vertices_.resize(static_cast<std::size_t>(rows_) + 1);
    normals_.resize(static_cast<std::size_t>(rows_));
    for (std::int32_t i = 1; i <= rows_; ++i)
        vertices_[static_cast<std::size_t>(i)] = {profile(i, 1), profile(i, 2)};
    rising_ = true;
    for (std::int32_t i = 1; i <= rows_ && rising_; ++i)
        rising_ = std::isfinite(vertices_[static_cast<std::size_t>(i)].r) &&
                  (i == 1 ||
                   vertices_[static_cast<std::size_t>(i - 1)].r <= vertices_[static_cast<std::size_t>(i)].r);
    if (!rising_) return;
    coarse_.assign(static_cast<std::size_t>(rows_) + 1, 0);
    const double span = vertices_[static_cast<std::size_t>(rows_)].r - vertices_[1].r;
    // Radii a few denormals apart would make the share infinite (and 0·∞ not a number).
    const double perGap = (rows_ - 1) / span;
    if (span > 0.0 && std::isfinite(perGap)) perGap_ = perGap;
}

std::int32_t FootPointSearch::radiiBelow(double rho) const {
    // Where the radii are evenly spaced, as a profile drawn from a formula is, ρ's share of their
    // span names its gap to within a step or two: a few steps either way confirm it.
    if (perGap_ > 0.0) {
        const double share = (rho - vertices_[1].r) * perGap_;
        std::int32_t gap = share <= 0.0 ? 0 : share >= rows_ ? rows_ : static_cast<std::int32_t>(share) + 1;
        for (int tries = 0; tries < 4; ++tries) {
            if (gap < rows_ && vertices_[static_cast<std::size_t>(gap) + 1].r < rho)
                ++gap;
            else if (gap > 0 && !(vertices_[static_cast<std::size_t>(gap)].r < rho))
                --gap;
            else
                return gap;
        }
    }
    // The first radius that is not below ρ, by halving without a branch on the comparison.
    const ProfileVertex* base = vertices_.data() + 1;
    std::int32_t length = rows_;
    while (length > 1) {
        const std::int32_t half = length / 2;
        base = base[half].r < rho ? base + half : base;
        length -= half;
    }
    return static_cast<std::int32_t>(base - (vertices_.data() + 1)) + (base->r < rho ? 1 : 0);
}

void FootPointSearch::find(double x, double y, double z, SurfaceFoot& out) {
    const double rho = radiusOf(x, y);
    const HalfPlane turn = halfPlaneOf(x, y);
    checkHasSegment(rows_, cols_);
    const ProfileSegments<PackedVertices> s{PackedVertices(vertices_.data(), normals_.data(), rows_)};
    std::int32_t coarse = 0;
    if (rising_) {
        // The coarse search compares ρ with the radii alone: for radii that grow, every ρ between
        // the same two radii takes the same way to the same vertex.
        std::int32_t& remembered = coarse_[static_cast<std::size_t>(radiiBelow(rho))];
        if (remembered == 0) remembered = coarseVertex(s, rho);
        coarse = remembered;
    } else {
        coarse = coarseVertex(s, rho);
    }
    turnToThePoint(footInHalfPlane(s, rho, z, coarse), turn, out);
}

namespace {

// A first vertex on the axis whose curvature exceeds this multiple of the next vertex's is the
// kink of an apex (vertexCurvature).
constexpr double kApexKinkRatio = 4.0;

// The turning angle between the segments (ar, ah) and (br, bh) over their mean length (positive
// where the profile turns to the side of its normals); 0 where they have no length.
double turningCurvature(double ar, double ah, double br, double bh) {
    const double lengths = std::sqrt(ar * ar + ah * ah) + std::sqrt(br * br + bh * bh);
    if (!(lengths > 0.0)) return 0.0;
    return 2.0 * std::atan2(ar * bh - ah * br, ar * br + ah * bh) / lengths;
}

// The curvature of the profile at vertex i: its turning angle over the mean length of the
// segments meeting there. At a first vertex on the axis the other segment is the first one's
// mirror image (the surface goes on across the axis); at an end that has no second segment the
// curvature of the next vertex goes on, as the curve does, instead of an end of zero curvature
// that would flatten the end segments by half their sag.
double vertexCurvature(const ProfileSegments<MatrixVertices>& s, std::int32_t i) {
    const std::int32_t n = s.rows();
    if (n < 2) return 0.0;
    if (i == 1 && s.r(1) == 0.0) {
        const double br = s.r(2) - s.r(1), bh = s.h(2) - s.h(1);
        const double across = turningCurvature(br, -bh, br, bh);
        // A smooth curve turns on the axis about as it turns at the next vertex (a paraboloid or
        // a sphere sampled at any step: alike within a factor of 2). A tip that turns far more
        // than its neighbour is the kink of a cone's apex, not a curve sampled coarsely: rounding
        // it would bend the first segment of a cone, whose points then no longer fit it at any
        // size as the cone itself does.
        if (n >= 3) {
            const double next = vertexCurvature(s, 2);
            if (std::fabs(across) > kApexKinkRatio * std::fabs(next)) return next;
        }
        return across;
    }
    if (n < 3) return 0.0;
    if (i <= 1) i = 2;
    if (i >= n) i = n - 1;
    const double ar = s.r(i) - s.r(i - 1), ah = s.h(i) - s.h(i - 1);
    const double br = s.r(i + 1) - s.r(i), bh = s.h(i + 1) - s.h(i);
    return turningCurvature(ar, ah, br, bh);
}

}  // namespace

SmoothDistance smoothedDistance(const Matrix& profile, const SurfaceFoot& foot, double x, double y,
                                double z) {
    const ProfileSegments<MatrixVertices> s{MatrixVertices(profile)};
    const std::int32_t n = s.rows();
    const double rho = length2d(x, y);
    const HalfPlane turn = halfPlaneOf(x, y);
    const double c = turn.c, sn = turn.s;
    const std::int32_t i = foot.row;
    if (n < 2 || i < 1 || i > n || (!foot.atVertex && i > n - 1))
        throw CalcRefused("The foot point does not belong to the shape profile.");
    double d = 0.0, gr = 0.0, gh = 0.0;
    double turnSpread = 0.0, tangentR = 0.0, tangentH = 0.0;
    if (foot.onAxis) {
        // The tip of the cone the first segment's line closes with on the axis: the distance from
        // the tip itself, along the foot's normal.
        gr = c * foot.nx + sn * foot.ny;
        gh = foot.nz;
        d = gr * rho + gh * (z - foot.z);
    } else if (foot.atVertex) {
        // The tangent of the smooth curve at the vertex: the mean of the segments' normals (on the
        // axis the profile's mirror image is the other segment).
        for (std::int32_t j : {i - 1, i}) {
            double nr, nh;
            if (j >= 1 && j <= n - 1 && s.normal(j, nr, nh)) gr += nr, gh += nh;
        }
        double nr, nh;
        if (i == 1 && s.r(1) == 0.0 && s.normal(1, nr, nh)) gr -= nr, gh += nh;
        const double length = std::sqrt(gr * gr + gh * gh);
        if (!(length > 0.0))
            throw CalcRefused(
                "Two neighbouring points of the shape profile coincide: the surface has no normal there.");
        gr /= length;
        gh /= length;
        d = gr * (rho - s.r(i)) + gh * (z - s.h(i));
        double lengths = 0.0;
        int segments = 0;
        for (std::int32_t j : {i - 1, i})
            if (j >= 1 && j <= n - 1) {
                lengths += std::hypot(s.r(j + 1) - s.r(j), s.h(j + 1) - s.h(j));
                ++segments;
            }
        if (segments > 0)
            turnSpread = std::fabs(vertexCurvature(s, i)) * lengths / segments / std::sqrt(12.0);
        tangentR = gh;
        tangentH = -gr;
    } else {
        const double dr = s.r(i + 1) - s.r(i), dh = s.h(i + 1) - s.h(i);
        const double length = std::sqrt(dr * dr + dh * dh);
        double nr, nh;
        if (!s.normal(i, nr, nh))
            throw CalcRefused(
                "Two neighbouring points of the shape profile coincide: the surface has no normal there.");
        const double tr = dr / length, th = dh / length;
        const double along = tr * (rho - s.r(i)) + th * (z - s.h(i));
        d = nr * (rho - s.r(i)) + nh * (z - s.h(i));
        gr = nr;
        gh = nh;
        const double kappa = 0.5 * (vertexCurvature(s, i) + vertexCurvature(s, i + 1));
        turnSpread = std::fabs(kappa) * length / std::sqrt(12.0);
        tangentR = tr;
        tangentH = th;
        if (along >= 0.0 && along <= length) {
            // The arc of the segment's mean curvature through its two vertices lies o(u) =
            // κ·u·(L − u)/2 behind the chord.
            d += 0.5 * kappa * along * (length - along);
            const double slope = 0.5 * kappa * (length - 2.0 * along);
            gr += slope * tr;
            gh += slope * th;
        }
    }
    SmoothDistance out;
    out.d = checkedFinite(d, "the distance from the smoothed surface");
    out.gx = gr * c;
    out.gy = gr * sn;
    out.gz = gh;
    out.turnSpread = turnSpread;
    out.tx = tangentR * c;
    out.ty = tangentR * sn;
    out.tz = tangentH;
    return out;
}

void shiftAppend(std::vector<double>& list, double value) {
    const std::size_t n = list.empty() ? 0 : list.size() - 1;
    if (n < 1) return;
    for (std::size_t i = 1; i + 1 <= n; ++i) list[i] = list[i + 1];
    list[n] = value;
}

}  // namespace kal
