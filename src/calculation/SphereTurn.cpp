#include "calculation/SphereTurn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/FootPoint.h"
#include "engine/ParameterStates.h"
#include "engine/TransformModel.h"
#include "shared/Rotations.h"
#include "shared/Vectors.h"

namespace kal {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// Vertices this near a sphere, as a share of its radius, lie on it but for the rounding of the
// sums that fit it (and of a profile written to a few decimals).
constexpr double kVertexRounding = 1e-8;
// Vertices nearer to the sphere than this share of the points' root mean square distance from the
// profile, over the root of their number, differ from it by less than the points can see together:
// their sum of squares would change by a hundredth of one point's.
constexpr double kNoiseShare = 0.1;
// The turn to the points' middle stops where the centroid lies off the axis by less than this share
// of its distance from the centre, or after so many rounds.
constexpr double kMiddleRounding = 1e-13;
constexpr int kMiddleRounds = 30;
// A value moves with a turn that changes it by more than this share (of a radian for an angle, of
// the points' distance from the centre for a translation).
constexpr double kMovedShare = 1e-6;
// The turn a ring's tilt is probed with, as a share of the turn that moves the points by their own
// spread about their middle.
constexpr double kTiltProbe = 0.1;
// Points lie on one ring where they spread off their plane, and their distances from their middle
// in it spread, by less than this share of that distance (as the ring about the surface's axis).
constexpr double kRingSpread = 0.1;
// A ring's axis this near to the surface's direction (the sine of the angle) runs along it.
constexpr double kAlongTheAxis = 1e-6;

using Axis = std::array<double, 3>;

double norm(const Axis& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Axis cross(const Axis& a, const Axis& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The turn by |w| about w (right-handed): Q·p turns the point p.
std::array<Axis, 3> turnMatrix(const Axis& w) {
    const double angle = norm(w);
    std::array<Axis, 3> q{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    if (!(angle > 0.0)) return q;
    const Axis k{w[0] / angle, w[1] / angle, w[2] / angle};
    const double c = std::cos(angle), s = std::sin(angle), v = 1.0 - c;
    q[0] = {c + k[0] * k[0] * v, k[0] * k[1] * v - k[2] * s, k[0] * k[2] * v + k[1] * s};
    q[1] = {k[1] * k[0] * v + k[2] * s, c + k[1] * k[1] * v, k[1] * k[2] * v - k[0] * s};
    q[2] = {k[2] * k[0] * v - k[1] * s, k[2] * k[1] * v + k[0] * s, c + k[2] * k[2] * v};
    return q;
}

// The pose turned by |w| about w through the centre (0, 0, centre): R' = Q·R, T' = C + Q·(T − C),
// the angles of R' those nearest to the pose's own.
Pose turnedAbout(const Pose& pose, const Axis& w, double centre) {
    Matrix R(3, 3), turned(3, 3);
    matFromAnglesXYZ(pose[at(kRotX)], pose[at(kRotY)], pose[at(kRotZ)], R);
    const std::array<Axis, 3> q = turnMatrix(w);
    for (std::int32_t i = 1; i <= 3; ++i)
        for (std::int32_t j = 1; j <= 3; ++j) {
            double sum = 0.0;
            for (std::int32_t k = 1; k <= 3; ++k) sum += q[at(i - 1)][at(k - 1)] * R(k, j);
            turned(i, j) = sum;
        }
    Vec3 first{}, second{};
    anglesFromMatXYZ(turned, first, second);
    auto distance = [&](const Vec3& v) {
        double d = 0.0;
        for (int i = 0; i < 3; ++i)
            d += std::fabs(std::remainder(v[at(i + 1)] - pose[at(kRotX + i)], 2.0 * M_PI));
        return d;
    };
    const Vec3& nearer = distance(first) <= distance(second) ? first : second;
    Pose out = pose;
    const Axis offset{pose[at(kTraX)], pose[at(kTraY)], pose[at(kTraZ)] - centre};
    for (int i = 0; i < 3; ++i) {
        const auto row = at(i);
        out[at(kTraX + i)] = q[row][0] * offset[0] + q[row][1] * offset[1] + q[row][2] * offset[2];
        // The angle nearest to the pose's own of those that give the same matrix.
        out[at(kRotX + i)] =
            pose[at(kRotX + i)] + std::remainder(nearer[at(i + 1)] - pose[at(kRotX + i)], 2.0 * M_PI);
    }
    out[at(kTraZ)] += centre;
    return out;
}

// Calls `visit` with each MCS point that has a weight in P (a point of no weight takes no part).
// The judgements run after every fit, on every job: they pass over the points without keeping them.
template <class Visit>
void forEachWeighedPoint(const JobState& job, const Matrix& P, Visit visit) {
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k) {
        if (P(3 * k - 2, 1) == 0.0 && P(3 * k - 1, 1) == 0.0 && P(3 * k, 1) == 0.0) continue;
        visit(Axis{job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[at(k)]});
    }
}

// The MCS points with a weight in P.
std::vector<Axis> weighedPoints(const JobState& job, const Matrix& P) {
    std::vector<Axis> points;
    forEachWeighedPoint(job, P, [&](const Axis& p) { points.push_back(p); });
    return points;
}

// Those points carried by the job's parameters (OCS).
std::vector<Axis> carriedPoints(const JobState& job, const Matrix& P) {
    std::vector<Axis> points = weighedPoints(job, P);
    const PointTransform model(job);
    for (Axis& p : points) model.apply(p[0], p[1], p[2], p[0], p[1], p[2]);
    return points;
}

}  // namespace

std::optional<ProfileSphere> profileSphere(const Matrix& profile) {
    const std::int32_t n = profile.rows();
    if (n < 3 || profile.cols() < 2) return std::nullopt;
    // r² + w² = 2·c·w + b about the mean height (w = z − mean), linear in c (the centre's height
    // above the mean) and b = ρ² − c².
    long double mean = 0.0L;
    for (std::int32_t i = 1; i <= n; ++i) mean += profile(i, 2);
    mean /= n;
    long double sww = 0.0L, sw = 0.0L, swy = 0.0L, sy = 0.0L;
    for (std::int32_t i = 1; i <= n; ++i) {
        const long double r = profile(i, 1), w = profile(i, 2) - mean, y = r * r + w * w;
        sww += w * w;
        sw += w;
        swy += w * y;
        sy += y;
    }
    const long double det = sww * n - sw * sw;
    if (!(det > 1e-12L * sww * n)) return std::nullopt;
    const long double a = (swy * n - sw * sy) / det, b = (sww * sy - sw * swy) / det;
    const long double c = a / 2.0L, squared = b + c * c;
    if (!(squared > 0.0L)) return std::nullopt;
    ProfileSphere sphere;
    sphere.centre = static_cast<double>(mean + c);
    sphere.radius = static_cast<double>(std::sqrt(squared));
    for (std::int32_t i = 1; i <= n; ++i)
        sphere.deviation =
            std::max(sphere.deviation,
                     std::fabs(std::hypot(profile(i, 1), profile(i, 2) - sphere.centre) - sphere.radius));
    if (!std::isfinite(sphere.centre) || !std::isfinite(sphere.radius) || !std::isfinite(sphere.deviation))
        return std::nullopt;
    return sphere;
}

std::optional<RingOfPoints> ringOfPoints(const JobState& job, const Matrix& P) {
    Axis middle{};
    double n = 0.0;
    forEachWeighedPoint(job, P, [&](const Axis& p) {
        for (int i = 0; i < 3; ++i) middle[at(i)] += p[at(i)];
        n += 1.0;
    });
    if (n < 3.0) return std::nullopt;
    for (double& v : middle) v /= n;
    SurfaceDistanceFit::Square spread{}, vectors{};
    forEachWeighedPoint(job, P, [&](const Axis& p) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                spread[at(i + 1)][at(j + 1)] += (p[at(i)] - middle[at(i)]) * (p[at(j)] - middle[at(j)]) / n;
    });
    symmetricEigen(spread, vectors, 3);
    // The plane's normal is the direction the points spread least along.
    int normal = 1;
    for (int k = 2; k <= 3; ++k)
        if (spread[at(k)][at(k)] < spread[at(normal)][at(normal)]) normal = k;
    RingOfPoints ring;
    ring.middle = middle;
    Axis* inPlane[2] = {&ring.along, &ring.across};
    int taken = 0;
    for (int k = 1; k <= 3; ++k) {
        if (k == normal) continue;
        for (int i = 0; i < 3; ++i) (*inPlane[taken])[at(i)] = vectors[at(i + 1)][at(k)];
        ++taken;
    }
    const Axis off{vectors[1][at(normal)], vectors[2][at(normal)], vectors[3][at(normal)]};
    double sum = 0.0, squares = 0.0, offSquares = 0.0;
    forEachWeighedPoint(job, P, [&](const Axis& p) {
        const Axis d{p[0] - middle[0], p[1] - middle[1], p[2] - middle[2]};
        const double a = d[0] * ring.along[0] + d[1] * ring.along[1] + d[2] * ring.along[2];
        const double b = d[0] * ring.across[0] + d[1] * ring.across[1] + d[2] * ring.across[2];
        const double h = d[0] * off[0] + d[1] * off[1] + d[2] * off[2];
        const double r = std::hypot(a, b);
        sum += r;
        squares += r * r;
        offSquares += h * h;
    });
    const double mean = sum / n;
    const double radial = std::sqrt(std::max(0.0, squares / n - mean * mean));
    if (!(mean > 0.0) || !(radial < kRingSpread * mean) || !(std::sqrt(offSquares / n) < kRingSpread * mean))
        return std::nullopt;
    return ring;
}

std::optional<SphereTurn> SphereTurn::aboutTheRing(SurfaceFitRun& run, const RingOfPoints& ring) {
    SphereTurn turn(run, ProfileSphere{});
    turn.ring_ = ring;
    const JobState& job = run.job();
    const Axis n = turn.ringAxis();
    Axis c{};
    PointTransform(job).apply(ring.middle[0], ring.middle[1], ring.middle[2], c[0], c[1], c[2]);
    const double across = n[0] * n[0] + n[1] * n[1];
    double pivot = 0.0;
    if (across > kAlongTheAxis * kAlongTheAxis) {
        // The point of the ring's axis nearest to the surface's.
        const double t = -(c[0] * n[0] + c[1] * n[1]) / across;
        pivot = c[2] + t * n[2];
    } else {
        // The ring lies about the surface's axis already: its axis meets the surface's all along,
        // and the ring turns about where its normals meet, the centre of the sphere the profile
        // makes about the ring (fitted to the vertices next to its radius).
        const Matrix& profile = job.ShapeProfile;
        const std::int32_t rows = profile.rows();
        if (rows < 3 || profile.cols() < 2) return std::nullopt;
        const std::vector<Axis> carried = carriedPoints(job, run.s.results.Weights);
        double radius = 0.0;
        for (const Axis& t : carried) radius += std::hypot(t[0], t[1]);
        radius /= static_cast<double>(std::max<std::size_t>(carried.size(), 1));
        std::int32_t first = 1;
        while (first + 1 < rows && profile(first + 1, 1) <= radius) ++first;
        first = std::clamp<std::int32_t>(first - 1, 1, rows - 3);
        Matrix band(4, 2);
        for (std::int32_t i = 0; i < 4; ++i) {
            band(i + 1, 1) = profile(std::min(rows, first + i), 1);
            band(i + 1, 2) = profile(std::min(rows, first + i), 2);
        }
        const std::optional<ProfileSphere> local = profileSphere(band);
        if (!local) return std::nullopt;
        pivot = local->centre;
    }
    if (!std::isfinite(pivot)) return std::nullopt;
    turn.sphere_.centre = pivot;
    turn.sphere_.radius = norm({c[0], c[1], c[2] - pivot});
    if (!turn.canTilt()) return std::nullopt;
    return turn;
}

SphereTurn::Axis SphereTurn::ringAxis() const {
    const JobState& job = run_->job();
    const PointTransform model(job);
    const RingOfPoints& ring = *ring_;
    Axis c{}, u{}, v{};
    model.apply(ring.middle[0], ring.middle[1], ring.middle[2], c[0], c[1], c[2]);
    model.apply(ring.middle[0] + ring.along[0], ring.middle[1] + ring.along[1],
                ring.middle[2] + ring.along[2], u[0], u[1], u[2]);
    model.apply(ring.middle[0] + ring.across[0], ring.middle[1] + ring.across[1],
                ring.middle[2] + ring.across[2], v[0], v[1], v[2]);
    for (int i = 0; i < 3; ++i) {
        u[at(i)] -= c[at(i)];
        v[at(i)] -= c[at(i)];
    }
    Axis n = cross(u, v);
    const double length = norm(n);
    for (double& x : n) x /= length;
    if (n[2] < 0.0)
        for (double& x : n) x = -x;
    return n;
}

std::optional<SphereTurn> SphereTurn::found(SurfaceFitRun& run, const ProfileSphere& sphere,
                                            Evidence evidence) {
    const JobState& job = run.job();
    const Matrix& P = run.s.results.Weights;
    const double rounding = kVertexRounding * sphere.radius;
    if (evidence == Evidence::Profile && !(sphere.deviation <= rounding)) return std::nullopt;
    const PointTransform model(job);
    // The points' own distances from the profile are their noise. Those from the sphere, which
    // need no search, bound them (the profile lies within its deviation of the sphere), so that a
    // profile plainly no sphere is told without searching a foot point.
    double n = 0.0, squares = 0.0;
    forEachWeighedPoint(job, P, [&](const Axis& m) {
        Axis t{};
        model.apply(m[0], m[1], m[2], t[0], t[1], t[2]);
        const double d =
            std::sqrt(t[0] * t[0] + t[1] * t[1] + (t[2] - sphere.centre) * (t[2] - sphere.centre)) -
            sphere.radius;
        squares += d * d;
        n += 1.0;
    });
    if (!(n > 0.0)) return std::nullopt;
    if (evidence == Evidence::ProfileAndPoints) {
        const double root = std::sqrt(n);
        const double bound = std::sqrt(squares / n) + sphere.deviation;
        if (!(sphere.deviation <= std::max(rounding, kNoiseShare * bound / root))) return std::nullopt;
        squares = 0.0;
        forEachWeighedPoint(job, P, [&](const Axis& m) {
            Axis t{};
            double f[3];
            model.apply(m[0], m[1], m[2], t[0], t[1], t[2]);
            paraboloidFootPoint(job.ShapeProfile, t[0], t[1], t[2], f[0], f[1], f[2]);
            squares +=
                (t[0] - f[0]) * (t[0] - f[0]) + (t[1] - f[1]) * (t[1] - f[1]) + (t[2] - f[2]) * (t[2] - f[2]);
        });
        const double noise = std::sqrt(squares / n);
        if (!(sphere.deviation <= std::max(rounding, kNoiseShare * noise / root))) return std::nullopt;
    }
    SphereTurn turn(run, sphere);
    if (!turn.canTilt()) return std::nullopt;
    return turn;
}

SurfaceDistanceFit::SlotChange SphereTurn::changePerRadian(const Axis& axis) const {
    constexpr double step = 1e-6;
    const Pose& pose = run_->job().Params;
    const Pose plus = turnedAbout(pose, {step * axis[0], step * axis[1], step * axis[2]}, sphere_.centre);
    const Pose minus = turnedAbout(pose, {-step * axis[0], -step * axis[1], -step * axis[2]}, sphere_.centre);
    SurfaceDistanceFit::SlotChange change{};
    for (int slot = kTraX; slot <= kRotZ; ++slot)
        change[at(slot)] = (plus[at(slot)] - minus[at(slot)]) / (2.0 * step);
    return change;
}

std::vector<SphereTurn::Axis> SphereTurn::freeAxes() const {
    const Axis units[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    SurfaceDistanceFit::SlotChange change[3];
    for (int e = 0; e < 3; ++e) change[e] = changePerRadian(units[e]);
    // Each held value of the pose the turns move is one condition on them.
    std::vector<Axis> conditions;
    auto orthogonalise = [](Axis v, const std::vector<Axis>& basis) {
        for (const Axis& b : basis) {
            const double dot = v[0] * b[0] + v[1] * b[1] + v[2] * b[2];
            for (int i = 0; i < 3; ++i) v[at(i)] -= dot * b[at(i)];
        }
        return v;
    };
    for (int slot = kTraX; slot <= kRotZ; ++slot) {
        if (run_->estimated(slot)) continue;
        Axis row{change[0][at(slot)], change[1][at(slot)], change[2][at(slot)]};
        const double given = norm(row);
        if (!(given > 0.0)) continue;
        for (double& v : row) v /= given;
        row = orthogonalise(row, conditions);
        const double left = norm(row);
        if (!(left > 1e-6)) continue;
        for (double& v : row) v /= left;
        conditions.push_back(row);
    }
    std::vector<Axis> free;
    for (const Axis& unit : units) {
        std::vector<Axis> taken = conditions;
        taken.insert(taken.end(), free.begin(), free.end());
        Axis v = orthogonalise(unit, taken);
        const double left = norm(v);
        if (!(left > 1e-6)) continue;
        for (double& x : v) x /= left;
        free.push_back(v);
    }
    return free;
}

bool SphereTurn::turnIntoPlace() {
    JobState& job = run_->job();
    const Matrix& P = run_->s.results.Weights;
    // The held values keep their values; rot z'', where it is estimated, goes back to where the
    // iteration started it, as a turn about the axis keeps the points' middle on it.
    const Pose kept = job.Params;
    const Pose started = job.Params;
    double reach = 0.0;
    for (std::int32_t i = 1; i <= job.ShapeProfile.rows(); ++i)
        reach = std::max(reach, job.ShapeProfile(i, 1));
    bool withinReach = true;
    const bool turnFree = run_->estimated(kRotZ);
    const double turnTarget = run_->seedPose[at(kRotZ)];
    // The centroid of the points with a weight, from the centre: how far off the axis it lies (x,
    // y, over its distance) and where rot z'' stands against its target (rad).
    auto misses = [&](Axis& offset) {
        Axis sum{};
        const std::vector<Axis> carried = carriedPoints(job, P);
        const auto n = static_cast<double>(carried.size());
        withinReach = true;
        for (const Axis& t : carried) {
            withinReach = withinReach && std::hypot(t[0], t[1]) <= reach;
            for (int i = 0; i < 3; ++i) sum[at(i)] += t[at(i)];
        }
        offset = ring_ ? ringAxis() : Axis{sum[0] / n, sum[1] / n, sum[2] / n - sphere_.centre};
        const double length = norm(offset);
        std::array<double, 3> miss{offset[0] / length, offset[1] / length,
                                   turnFree ? std::remainder(job.RotZ() - turnTarget, 2.0 * M_PI) : 0.0};
        return miss;
    };
    auto size = [](const std::array<double, 3>& m) {
        return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    };
    Axis offset{};
    std::array<double, 3> miss = misses(offset);
    for (int round = 0; round < kMiddleRounds && size(miss) > kMiddleRounding; ++round) {
        const std::vector<Axis> axes = freeAxes();
        const std::size_t m = std::min<std::size_t>(axes.size(), 3);
        if (m == 0) break;
        // How each free turn moves the misses, per radian: the centroid turns as ω × offset.
        const double length = norm(offset);
        double J[3][3] = {};
        for (std::size_t j = 0; j < m; ++j) {
            const Axis moved = cross(axes[j], offset);
            J[0][j] = moved[0] / length;
            J[1][j] = moved[1] / length;
            J[2][j] = turnFree ? changePerRadian(axes[j])[at(kRotZ)] : 0.0;
        }
        // The least-squares turn (normal equations of at most three unknowns, a trace of ridge
        // for a turn the misses do not see).
        double A[3][3] = {}, rhs[3] = {}, trace = 0.0;
        for (std::size_t a = 0; a < m; ++a) {
            for (std::size_t b = 0; b < m; ++b)
                for (int e = 0; e < 3; ++e) A[a][b] += J[e][a] * J[e][b];
            for (int e = 0; e < 3; ++e) rhs[a] -= J[e][a] * miss[at(e)];
            trace += A[a][a];
        }
        if (!(trace > 0.0)) break;
        for (std::size_t a = 0; a < m; ++a) A[a][a] += 1e-14 * trace;
        for (std::size_t p = 0; p < m; ++p) {
            for (std::size_t r = p + 1; r < m; ++r) {
                const double f = A[r][p] / A[p][p];
                for (std::size_t c = p; c < m; ++c) A[r][c] -= f * A[p][c];
                rhs[r] -= f * rhs[p];
            }
        }
        double alpha[3] = {};
        for (std::size_t p = m; p-- > 0;) {
            double v = rhs[p];
            for (std::size_t c = p + 1; c < m; ++c) v -= A[p][c] * alpha[c];
            alpha[p] = v / A[p][p];
        }
        Axis w{};
        for (std::size_t j = 0; j < m; ++j)
            for (int i = 0; i < 3; ++i) w[at(i)] += alpha[j] * axes[j][at(i)];
        const Pose before = job.Params;
        job.Params = turnedAbout(job.Params, w, sphere_.centre);
        for (int slot = kTraX; slot <= kRotZ; ++slot)
            if (!run_->estimated(slot)) job.Params[at(slot)] = kept[at(slot)];
        syncWorkingRotation(job);
        Axis turnedOffset{};
        const std::array<double, 3> after = misses(turnedOffset);
        if (!(size(after) < size(miss)) || !std::isfinite(size(after))) {
            job.Params = before;
            syncWorkingRotation(job);
            break;
        }
        miss = after;
        offset = turnedOffset;
    }
    // A point past the profile's reach meets its rim, which does not turn with the sphere.
    misses(offset);
    if (withinReach) return true;
    job.Params = started;
    syncWorkingRotation(job);
    return false;
}

std::vector<SurfaceDistanceFit::SlotChange> SphereTurn::fullChanges() const {
    std::vector<SurfaceDistanceFit::SlotChange> changes;
    for (const Axis& axis : freeAxes()) {
        SurfaceDistanceFit::SlotChange change = changePerRadian(axis);
        for (int slot = kTraX; slot <= kRotZ; ++slot)
            if (!run_->estimated(slot)) change[at(slot)] = 0.0;
        changes.push_back(change);
    }
    return changes;
}

std::vector<SurfaceDistanceFit::SlotChange> SphereTurn::turnChanges() const {
    std::vector<SurfaceDistanceFit::SlotChange> changes = fullChanges();
    for (SurfaceDistanceFit::SlotChange& change : changes)
        for (int slot = kTraX; slot <= kTraZ; ++slot) change[at(slot)] = 0.0;
    return changes;
}

bool SphereTurn::canTilt() const {
    for (const Axis& axis : freeAxes())
        if (std::hypot(axis[0], axis[1]) > kAlongTheAxis) return true;
    return false;
}

bool SphereTurn::fixesTheTilt() const {
    const JobState& job = run_->job();
    const Matrix& P = run_->s.results.Weights;
    // The points with a weight, their middle and spread, and their sum of squares at a pose.
    const std::vector<Axis> mcs = weighedPoints(job, P);
    const auto n = static_cast<std::int32_t>(mcs.size());
    std::int32_t unknowns = 0;
    for (int slot = 1; slot <= kParamCount; ++slot) unknowns += run_->estimated(slot) ? 1 : 0;
    if (n <= unknowns) return true;
    JobState probe = job;
    auto sumAt = [&](const Pose& pose, Axis* middle, double* spread) {
        probe.Params = pose;
        syncWorkingRotation(probe);
        const PointTransform model(probe);
        std::vector<std::array<double, 3>> carried;
        double sum = 0.0;
        for (const auto& m : mcs) {
            std::array<double, 3> t{};
            model.apply(m[0], m[1], m[2], t[0], t[1], t[2]);
            double f[3];
            paraboloidFootPoint(probe.ShapeProfile, t[0], t[1], t[2], f[0], f[1], f[2]);
            sum +=
                (t[0] - f[0]) * (t[0] - f[0]) + (t[1] - f[1]) * (t[1] - f[1]) + (t[2] - f[2]) * (t[2] - f[2]);
            carried.push_back(t);
        }
        if (middle != nullptr) {
            Axis c{};
            for (const auto& t : carried)
                for (int i = 0; i < 3; ++i) c[at(i)] += t[at(i)] / n;
            double squares = 0.0;
            for (const auto& t : carried)
                for (int i = 0; i < 3; ++i) squares += (t[at(i)] - c[at(i)]) * (t[at(i)] - c[at(i)]);
            *middle = c;
            *spread = std::sqrt(squares / n);
        }
        return sum;
    };
    Axis middle{};
    double spread = 0.0;
    const double here = sumAt(job.Params, &middle, &spread);
    const double fromCentre = norm({middle[0], middle[1], middle[2] - sphere_.centre});
    if (!(fromCentre > 0.0) || !(spread > 0.0)) return true;
    const double angle = kTiltProbe * spread / fromCentre;
    const double s0Squared = here / (n - unknowns);
    double rise = std::numeric_limits<double>::infinity();
    for (const Axis& axis : {Axis{1.0, 0.0, 0.0}, Axis{0.0, 1.0, 0.0}})
        for (double sign : {-1.0, 1.0}) {
            const Axis w{sign * angle * axis[0], sign * angle * axis[1], 0.0};
            rise = std::min(rise, sumAt(turnedAbout(job.Params, w, sphere_.centre), nullptr, nullptr) - here);
        }
    return !(std::fabs(rise) < s0Squared);
}

std::array<bool, kParamCount + 1> SphereTurn::moved() const {
    const JobState& job = run_->job();
    const double reach = std::hypot(std::hypot(job.Params[at(kTraX)], job.Params[at(kTraY)]),
                                    job.Params[at(kTraZ)] - sphere_.centre) +
                         sphere_.radius;
    std::array<bool, kParamCount + 1> out{};
    for (const SurfaceDistanceFit::SlotChange& change : fullChanges())
        for (int slot = kTraX; slot <= kRotZ; ++slot) {
            const double share = slot <= kTraZ ? kMovedShare * reach : kMovedShare;
            if (run_->estimated(slot) && std::fabs(change[at(slot)]) > share) out[at(slot)] = true;
        }
    return out;
}

}  // namespace kal
