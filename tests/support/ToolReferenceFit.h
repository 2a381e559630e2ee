#pragma once
// An independent least-squares fit of the robot-tool models, for checking the program's fits on
// generated jobs without the truth: its own model, its own small dense algebra, nothing of the
// engine. R Dist: each OCS point at one common distance R from its transformed MCS point,
// residuals |o − (T + s·Q·m)| − R. The offset vector ("use ABC"): each OCS point at its transformed
// MCS point plus the tool vector turned by the pose's frame F (Rz(A)·Ry(B)·Rx(C)), residuals
// o − (T + s·Q·m + F·r). Q is the point rotation of the x-y'-z'' triple (the transpose of
// Rx(a)·Ry(b)·Rz(c)); every residual of point i counts with the weight w_i.
//
// The fit is Levenberg–Marquardt on the free unknowns (central-difference Jacobian) from several
// starts: the rigid fit of all points with the held rows at their values (itself the best of nine
// rotations) completed to the tool (the translations the mean of what the turned points leave, R
// Dist the mean distance, the offset vector the mean of what is left in the tool frames), and eight
// fixed random rotations completed the same way. The lowest sum of squares is kept. A job counts
// where that fit finds one best fit the points determine: as many observations (of points that
// weigh) as unknowns, a well-conditioned Jacobian at the best fit and no other end as good but
// elsewhere. With ReferenceRotation::Turns, where all three angles are free, the fits and the
// Jacobian take the rotation as turns about the OCS axes, which have no singular position at
// rot y' ±90°.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/ReferenceAlgebra.h"

namespace kal::testing {

// The reference's unknowns: tra x, y, z; rot x, y', z'' (rad); the common scale; R Dist; the offset vector.
constexpr int kRefT = 0, kRefA = 3, kRefS = 6, kRefR = 7, kRefV = 8, kRefU = 11;
using RefParams = std::array<double, kRefU>;
using Mat3 = std::array<std::array<double, 3>, 3>;
using Vec3d = std::array<double, 3>;

enum class ToolModel { RDist, OffsetVector };

inline Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

inline Mat3 transposed(const Mat3& a) {
    Mat3 t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
    return t;
}

inline Vec3d turn(const Mat3& a, const Vec3d& x) {
    return {a[0][0] * x[0] + a[0][1] * x[1] + a[0][2] * x[2],
            a[1][0] * x[0] + a[1][1] * x[1] + a[1][2] * x[2],
            a[2][0] * x[0] + a[2][1] * x[1] + a[2][2] * x[2]};
}

inline Mat3 rotationX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
inline Mat3 rotationY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
inline Mat3 rotationZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The point rotation of an x-y'-z'' triple: the transpose of Rx(a)·Ry(b)·Rz(c).
inline Mat3 pointRotation(double a, double b, double c) {
    return transposed(xyzFrame(a, b, c));
}

// The robot's tool frame of the angles A, B, C: Rz(A)·Ry(B)·Rx(C).
inline Mat3 toolFrame(double A, double B, double C) {
    return multiply(multiply(rotationZ(A), rotationY(B)), rotationX(C));
}

struct ToolPoints {
    ToolModel model = ToolModel::RDist;
    std::vector<Vec3d> m, o;      // MCS, OCS
    std::vector<Mat3> frames;     // the offset vector's frame of each pose
    std::vector<double> weights;  // per point; empty: all 1
    double weight(std::size_t i) const { return weights.empty() ? 1.0 : weights[i]; }
};

// T + s·Q·m.
inline Vec3d modelPoint(const RefParams& p, const Mat3& Q, const Vec3d& m) {
    const Vec3d q = turn(Q, m);
    return {p[kRefT] + p[kRefS] * q[0], p[kRefT + 1] + p[kRefS] * q[1], p[kRefT + 2] + p[kRefS] * q[2]};
}

// The weighted residuals of the model with the rotation Q: one per point (R Dist) or three (offset
// vector).
inline std::vector<double> toolResidualsTurned(const ToolPoints& pts, const RefParams& p, const Mat3& Q) {
    std::vector<double> r;
    r.reserve(pts.m.size() * (pts.model == ToolModel::RDist ? 1 : 3));
    const Vec3d v{p[kRefV], p[kRefV + 1], p[kRefV + 2]};
    for (std::size_t i = 0; i < pts.m.size(); ++i) {
        const Vec3d q = modelPoint(p, Q, pts.m[i]);
        const double w = std::sqrt(pts.weight(i));
        if (pts.model == ToolModel::RDist) {
            const double d = std::hypot(pts.o[i][0] - q[0], pts.o[i][1] - q[1], pts.o[i][2] - q[2]);
            r.push_back(w * (d - p[kRefR]));
        } else {
            const Vec3d t = turn(pts.frames[i], v);
            for (int j = 0; j < 3; ++j) r.push_back(w * (pts.o[i][j] - q[j] - t[j]));
        }
    }
    return r;
}

// The same with the rotation of the parameters' x-y'-z'' angles.
inline std::vector<double> toolResiduals(const ToolPoints& pts, const RefParams& p) {
    return toolResidualsTurned(pts, p, pointRotation(p[kRefA], p[kRefA + 1], p[kRefA + 2]));
}

// The rigid model without the tool (the start's fit): o − (T + s·Q·m), weighted.
inline std::vector<double> rigidResidualsTurned(const ToolPoints& pts, const RefParams& p, const Mat3& Q) {
    std::vector<double> r;
    for (std::size_t i = 0; i < pts.m.size(); ++i) {
        const Vec3d q = modelPoint(p, Q, pts.m[i]);
        const double w = std::sqrt(pts.weight(i));
        for (int j = 0; j < 3; ++j) r.push_back(w * (pts.o[i][j] - q[j]));
    }
    return r;
}

inline std::vector<double> rigidResiduals(const ToolPoints& pts, const RefParams& p) {
    return rigidResidualsTurned(pts, p, pointRotation(p[kRefA], p[kRefA + 1], p[kRefA + 2]));
}

using ResidualFunction = std::vector<double> (*)(const ToolPoints&, const RefParams&);
using TurnedResidualFunction = std::vector<double> (*)(const ToolPoints&, const RefParams&, const Mat3&);

inline double squares(const std::vector<double>& r) {
    double s = 0;
    for (double v : r) s += v * v;
    return s;
}

inline double toolSquares(const ToolPoints& pts, const RefParams& p) {
    return squares(toolResiduals(pts, p));
}

// Central-difference Jacobian of the residuals by the free unknowns: J[column][row].
inline std::vector<std::vector<double>> referenceJacobian(ResidualFunction f, const ToolPoints& pts,
                                                          const RefParams& p, const std::vector<int>& free) {
    std::vector<std::vector<double>> J;
    for (int k : free) {
        const double h = k >= kRefA && k < kRefS ? 1e-7
                         : k == kRefS            ? 1e-8
                                                 : 1e-6 * std::max(1.0, std::fabs(p[k]));
        RefParams up = p, down = p;
        up[k] += h, down[k] -= h;
        const auto ru = f(pts, up), rd = f(pts, down);
        std::vector<double> col(ru.size());
        for (std::size_t i = 0; i < ru.size(); ++i) col[i] = (ru[i] - rd[i]) / (2 * h);
        J.push_back(std::move(col));
    }
    return J;
}

// The normal equations N = JᵀJ and g = −Jᵀr of a Jacobian stored as one column per unknown.
inline void normalEquations(const std::vector<std::vector<double>>& J, const std::vector<double>& r,
                            std::vector<std::vector<double>>& N, std::vector<double>& g) {
    const std::size_t u = J.size();
    N.assign(u, std::vector<double>(u, 0.0));
    g.assign(u, 0.0);
    for (std::size_t a = 0; a < u; ++a) {
        for (std::size_t i = 0; i < r.size(); ++i) g[a] -= J[a][i] * r[i];
        for (std::size_t b = 0; b < u; ++b)
            for (std::size_t i = 0; i < r.size(); ++i) N[a][b] += J[a][i] * J[b][i];
    }
}

// Levenberg–Marquardt of the free unknowns from p.
inline RefParams levenbergMarquardt(ResidualFunction f, const ToolPoints& pts, RefParams p,
                                    const std::vector<int>& free, int maxIterations = 400) {
    double base = squares(f(pts, p));
    double lambda = 1e-3;
    for (int it = 0; it < maxIterations && lambda < 1e16; ++it) {
        const auto J = referenceJacobian(f, pts, p, free);
        const auto r = f(pts, p);
        const std::size_t u = free.size();
        std::vector<std::vector<double>> N;
        std::vector<double> g;
        normalEquations(J, r, N, g);
        bool accepted = false;
        while (lambda < 1e16) {
            auto D = N;
            for (std::size_t a = 0; a < u; ++a) D[a][a] += lambda * N[a][a] + 1e-300;
            std::vector<double> dx;
            RefParams trial = p;
            if (solveDense(D, g, dx))
                for (std::size_t a = 0; a < u; ++a) trial[static_cast<std::size_t>(free[a])] += dx[a];
            const double s = squares(f(pts, trial));
            if (s < base) {
                const bool tiny = base - s <= 1e-14 * base;
                p = trial, base = s, lambda = std::max(1e-12, lambda / 10), accepted = true;
                if (tiny) return p;
                break;
            }
            lambda *= 10;
        }
        if (!accepted) break;
    }
    return p;
}

// ---- The rotation taken as turns about the OCS axes (no singular position at rot y' ±90°) ----

// The turn by the rotation vector w (Rodrigues).
inline Mat3 turnByVector(const Vec3d& w) {
    const double angle = std::hypot(w[0], w[1], w[2]);
    Mat3 r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (!(angle > 0)) return r;
    const Vec3d k{w[0] / angle, w[1] / angle, w[2] / angle};
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return {{{c + k[0] * k[0] * t, k[0] * k[1] * t - k[2] * s, k[0] * k[2] * t + k[1] * s},
             {k[1] * k[0] * t + k[2] * s, c + k[1] * k[1] * t, k[1] * k[2] * t - k[0] * s},
             {k[2] * k[0] * t - k[1] * s, k[2] * k[1] * t + k[0] * s, c + k[2] * k[2] * t}}};
}

// An x-y'-z'' triple of the point rotation Q (pointRotation of it gives Q back to rounding).
inline Vec3d anglesOfPointRotation(const Mat3& Q) {
    const Mat3 R = transposed(Q);  // Rx(a)·Ry(b)·Rz(c)
    return {std::atan2(-R[1][2], R[2][2]), std::atan2(R[0][2], std::hypot(R[0][0], R[0][1])),
            std::atan2(-R[0][1], R[0][0])};
}

inline RefParams withAnglesOf(RefParams p, const Mat3& Q) {
    const Vec3d a = anglesOfPointRotation(Q);
    for (int j = 0; j < 3; ++j) p[static_cast<std::size_t>(kRefA + j)] = a[static_cast<std::size_t>(j)];
    return p;
}

// Central-difference Jacobian by the free unknowns other than the angles and by turns about the three
// OCS axes (the last three columns): J[column][row].
inline std::vector<std::vector<double>> turnedJacobian(TurnedResidualFunction f, const ToolPoints& pts,
                                                       const RefParams& p, const Mat3& Q,
                                                       const std::vector<int>& others) {
    std::vector<std::vector<double>> J;
    auto column = [&J](const std::vector<double>& ru, const std::vector<double>& rd, double h) {
        std::vector<double> col(ru.size());
        for (std::size_t i = 0; i < ru.size(); ++i) col[i] = (ru[i] - rd[i]) / (2 * h);
        J.push_back(std::move(col));
    };
    for (int k : others) {
        const double h = k == kRefS ? 1e-8 : 1e-6 * std::max(1.0, std::fabs(p[static_cast<std::size_t>(k)]));
        RefParams up = p, down = p;
        up[static_cast<std::size_t>(k)] += h, down[static_cast<std::size_t>(k)] -= h;
        column(f(pts, up, Q), f(pts, down, Q), h);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double h = 1e-7;
        Vec3d w{};
        w[static_cast<std::size_t>(axis)] = h;
        const Mat3 up = multiply(turnByVector(w), Q);
        w[static_cast<std::size_t>(axis)] = -h;
        const Mat3 down = multiply(turnByVector(w), Q);
        column(f(pts, p, up), f(pts, p, down), h);
    }
    return J;
}

// Levenberg–Marquardt of the free unknowns other than the angles, and of the rotation by turns about
// the OCS axes, from p; the angles of the end are a triple of its rotation.
inline RefParams levenbergMarquardtTurning(TurnedResidualFunction f, const ToolPoints& pts, RefParams p,
                                           const std::vector<int>& others, int maxIterations = 400) {
    Mat3 Q = pointRotation(p[kRefA], p[kRefA + 1], p[kRefA + 2]);
    double base = squares(f(pts, p, Q));
    double lambda = 1e-3;
    const std::size_t u = others.size() + 3;
    for (int it = 0; it < maxIterations && lambda < 1e16; ++it) {
        const auto J = turnedJacobian(f, pts, p, Q, others);
        const auto r = f(pts, p, Q);
        std::vector<std::vector<double>> N;
        std::vector<double> g;
        normalEquations(J, r, N, g);
        bool accepted = false;
        while (lambda < 1e16) {
            auto D = N;
            for (std::size_t a = 0; a < u; ++a) D[a][a] += lambda * N[a][a] + 1e-300;
            std::vector<double> dx;
            RefParams trial = p;
            Mat3 turned = Q;
            if (solveDense(D, g, dx)) {
                for (std::size_t a = 0; a < others.size(); ++a)
                    trial[static_cast<std::size_t>(others[a])] += dx[a];
                const std::size_t t = others.size();
                turned = multiply(turnByVector({dx[t], dx[t + 1], dx[t + 2]}), Q);
            }
            const double s = squares(f(pts, trial, turned));
            if (s < base) {
                const bool tiny = base - s <= 1e-14 * base;
                p = trial, Q = turned, base = s, lambda = std::max(1e-12, lambda / 10), accepted = true;
                if (tiny) return withAnglesOf(p, Q);
                break;
            }
            lambda *= 10;
        }
        if (!accepted) break;
    }
    return withAnglesOf(p, Q);
}

// Eigenvalues of a small symmetric matrix (cyclic Jacobi).
inline std::vector<double> symmetricEigenvalues(std::vector<std::vector<double>> a) {
    const std::size_t n = a.size();
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) off += a[i][j] * a[i][j];
        if (off < 1e-30) break;
        for (std::size_t p = 0; p < n; ++p)
            for (std::size_t q = p + 1; q < n; ++q) {
                if (a[p][q] == 0) continue;
                const double th = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const double t = (th >= 0 ? 1 : -1) / (std::fabs(th) + std::sqrt(th * th + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (std::size_t k = 0; k < n; ++k) {
                    const double kp = a[k][p], kq = a[k][q];
                    a[k][p] = c * kp - s * kq, a[k][q] = s * kp + c * kq;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double pk = a[p][k], qk = a[q][k];
                    a[p][k] = c * pk - s * qk, a[q][k] = s * pk + c * qk;
                }
            }
    }
    std::vector<double> e;
    for (std::size_t i = 0; i < n; ++i) e.push_back(a[i][i]);
    return e;
}

// Condition number of the Jacobian with its columns scaled to unit length.
inline double conditionNumber(const std::vector<std::vector<double>>& J) {
    const std::size_t u = J.size();
    std::vector<std::vector<double>> N(u, std::vector<double>(u, 0.0));
    std::vector<double> len(u, 0.0);
    for (std::size_t a = 0; a < u; ++a) len[a] = std::sqrt(squares(J[a]));
    for (std::size_t a = 0; a < u; ++a)
        for (std::size_t b = 0; b < u; ++b)
            for (std::size_t i = 0; i < J[a].size(); ++i) N[a][b] += J[a][i] * J[b][i] / (len[a] * len[b]);
    const auto e = symmetricEigenvalues(N);
    const double lo = *std::min_element(e.begin(), e.end()), hi = *std::max_element(e.begin(), e.end());
    return lo > 0 ? std::sqrt(hi / lo) : std::numeric_limits<double>::infinity();
}

// How far two fits put the points and the tool apart (mm).
inline double fitDistance(const ToolPoints& pts, const RefParams& a, const RefParams& b) {
    const Mat3 Qa = pointRotation(a[kRefA], a[kRefA + 1], a[kRefA + 2]),
               Qb = pointRotation(b[kRefA], b[kRefA + 1], b[kRefA + 2]);
    double worst = pts.model == ToolModel::RDist ? std::fabs(a[kRefR] - b[kRefR]) : 0.0;
    if (pts.model == ToolModel::OffsetVector)
        for (int j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(a[kRefV + j] - b[kRefV + j]));
    for (const auto& m : pts.m) {
        const auto qa = modelPoint(a, Qa, m), qb = modelPoint(b, Qb, m);
        for (int j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(qa[j] - qb[j]));
    }
    return worst;
}

// A start completed from its rotation and scale: each free translation the weighted mean of what the
// turned points leave; a free R Dist the mean distance then left, a free offset vector the mean of
// what is left in the tool frames.
inline RefParams completed(const ToolPoints& pts, RefParams p, const std::vector<bool>& isFree) {
    const Mat3 Q = pointRotation(p[kRefA], p[kRefA + 1], p[kRefA + 2]);
    double sw = 0;
    for (std::size_t i = 0; i < pts.m.size(); ++i) sw += pts.weight(i);
    for (int j = 0; j < 3; ++j) {
        if (!isFree[static_cast<std::size_t>(kRefT + j)]) continue;
        double s = 0;
        for (std::size_t i = 0; i < pts.m.size(); ++i)
            s += pts.weight(i) * (pts.o[i][j] - p[kRefS] * turn(Q, pts.m[i])[j]);
        p[kRefT + j] = s / sw;
    }
    if (pts.model == ToolModel::RDist && isFree[kRefR]) {
        double s = 0;
        for (std::size_t i = 0; i < pts.m.size(); ++i) {
            const Vec3d q = modelPoint(p, Q, pts.m[i]);
            s += pts.weight(i) * std::hypot(pts.o[i][0] - q[0], pts.o[i][1] - q[1], pts.o[i][2] - q[2]);
        }
        p[kRefR] = s / sw;
    }
    if (pts.model == ToolModel::OffsetVector && isFree[kRefV]) {
        Vec3d s{};
        for (std::size_t i = 0; i < pts.m.size(); ++i) {
            const Vec3d q = modelPoint(p, Q, pts.m[i]);
            const Vec3d d{pts.o[i][0] - q[0], pts.o[i][1] - q[1], pts.o[i][2] - q[2]};
            const Vec3d local = turn(transposed(pts.frames[i]), d);
            for (int j = 0; j < 3; ++j) s[j] += pts.weight(i) * local[j];
        }
        for (int j = 0; j < 3; ++j) p[kRefV + j] = s[j] / sw;
    }
    return p;
}

struct ReferenceFit {
    bool counted = false;  // one best fit that the points determine
    double squares = 0;
    RefParams best{};
    std::string why;  // why a job is not counted
};

// The free unknowns of isFree (kRefU entries) as indices.
inline std::vector<int> freeUnknowns(const std::vector<bool>& isFree, bool withTool) {
    std::vector<int> free;
    for (int k = 0; k < kRefU; ++k)
        if (isFree[static_cast<std::size_t>(k)] && (withTool || k < kRefR)) free.push_back(k);
    return free;
}

// The multi-start fit. `held` holds the held values (and whatever the other unknowns start from);
// `sigma` is the noise, which a second fit must come within to count as "as good".
// How the reference takes the rotation where all three angles are free: by the angles, or by turns
// about the OCS axes. Within a few hundredths of a degree of rot y' ±90° the angles rot x and rot z''
// turn about one axis, so a fit in angles creeps and their Jacobian tells nothing of what the points
// determine; turns have no such position.
enum class ReferenceRotation { Angles, Turns };

inline ReferenceFit referenceToolFit(const ToolPoints& pts, const RefParams& held,
                                     const std::vector<bool>& isFree, double sigma, std::uint64_t seed,
                                     ReferenceRotation rotation = ReferenceRotation::Angles) {
    const std::vector<int> free = freeUnknowns(isFree, true), freeRigid = freeUnknowns(isFree, false);
    const bool turning =
        rotation == ReferenceRotation::Turns && isFree[kRefA] && isFree[kRefA + 1] && isFree[kRefA + 2];
    auto withoutAngles = [](std::vector<int> u) {
        u.erase(std::remove_if(u.begin(), u.end(), [](int k) { return k >= kRefA && k < kRefS; }), u.end());
        return u;
    };
    const std::vector<int> others = withoutAngles(free), othersRigid = withoutAngles(freeRigid);
    auto fitRigid = [&](const RefParams& s) {
        return turning ? levenbergMarquardtTurning(rigidResidualsTurned, pts, s, othersRigid)
                       : levenbergMarquardt(rigidResiduals, pts, s, freeRigid);
    };
    auto fitTool = [&](const RefParams& s) {
        return turning ? levenbergMarquardtTurning(toolResidualsTurned, pts, s, others)
                       : levenbergMarquardt(toolResiduals, pts, s, free);
    };
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> angle(-3.14159265358979, 3.14159265358979),
        tilt(-3.14159265358979 / 2, 3.14159265358979 / 2);
    std::vector<RefParams> rotations;
    for (int r = 0; r < 9; ++r) {
        RefParams p = held;
        if (r > 0) {
            const double a = angle(rng), b = tilt(rng), c = angle(rng);
            if (isFree[kRefA]) p[kRefA] = a;
            if (isFree[kRefA + 1]) p[kRefA + 1] = b;
            if (isFree[kRefA + 2]) p[kRefA + 2] = c;
        }
        rotations.push_back(p);
    }
    // The rigid fit of all points with the held rows at their values: the best of its starts.
    std::vector<bool> rigidFree = isFree;
    for (int k = kRefR; k < kRefU; ++k) rigidFree[static_cast<std::size_t>(k)] = false;
    RefParams rigid{};
    double rigidBest = std::numeric_limits<double>::infinity();
    for (const RefParams& r : rotations) {
        RefParams s = r;
        for (int k = kRefV; k < kRefU; ++k)
            if (isFree[static_cast<std::size_t>(k)]) s[k] = 0;  // the tool at 0 for the rigid fit
        const RefParams p = fitRigid(completed(pts, s, rigidFree));
        const double sum = squares(rigidResiduals(pts, p));
        if (sum < rigidBest) rigidBest = sum, rigid = p;
    }
    std::vector<RefParams> starts{completed(pts, rigid, isFree)};
    for (std::size_t r = 1; r < rotations.size(); ++r) starts.push_back(completed(pts, rotations[r], isFree));
    std::vector<RefParams> ends;
    std::vector<double> sums;
    ReferenceFit ref;
    ref.squares = std::numeric_limits<double>::infinity();
    for (const RefParams& s : starts) {
        const RefParams p = fitTool(s);
        ends.push_back(p);
        sums.push_back(toolSquares(pts, p));
        if (sums.back() < ref.squares) ref.squares = sums.back(), ref.best = p;
    }
    std::size_t observations = 0;  // of the points that weigh
    for (std::size_t i = 0; i < pts.m.size(); ++i)
        if (pts.weight(i) > 0) observations += pts.model == ToolModel::RDist ? 1 : 3;
    if (observations < free.size()) {
        ref.why = "fewer observations than unknowns";
        return ref;
    }
    const double cond = conditionNumber(
        turning
            ? turnedJacobian(toolResidualsTurned, pts, ref.best,
                             pointRotation(ref.best[kRefA], ref.best[kRefA + 1], ref.best[kRefA + 2]), others)
            : referenceJacobian(toolResiduals, pts, ref.best, free));
    if (!(cond < 1e3)) {
        ref.why = "condition number " + std::to_string(cond);
        return ref;
    }
    for (std::size_t k = 0; k < ends.size(); ++k)
        if (sums[k] <= ref.squares + sigma * sigma && fitDistance(pts, ends[k], ref.best) > 0.5) {
            ref.why = "a second fit as good";
            return ref;
        }
    ref.counted = true;
    return ref;
}

}  // namespace kal::testing
