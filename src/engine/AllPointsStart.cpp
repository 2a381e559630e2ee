/*
 * Builds a start parameter block for the R Dist or use-ABC fit from every used point at once.
 * startPoints collects the scaled and shaped MCS points, their OCS points, weight 1 or 0 per point
 * and, with offset columns, each point's tool frame. fitRigidPose centres them and hands the cross
 * moments to rotationOfCrossMoments, which takes the rotation from the top eigenvector of Horn's
 * 4×4 matrix, found by Jacobi sweeps. allPointsStarts may then rescale, chooses the angles nearest
 * the held ones, refits with held rows by damped Gauss–Newton, and lets completeStart fill in the
 * translations, R Dist and offset vector. Vectors and matrices are 1-based, and slot 0 is left
 * unused.
 */
#include "engine/AllPointsStart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/SampledToolFit.h"
#include "engine/TransformModel.h"
#include "shared/Constants.h"
#include "shared/Errors.h"
#include "shared/Rotations.h"
#include "shared/Vectors.h"

namespace kal {

namespace {

using Mat4 = std::array<std::array<double, 4>, 4>;

// Eigenvector (0..3) of the largest eigenvalue of a symmetric 4×4 matrix, by cyclic Jacobi rotations.
std::array<double, 4> largestEigenvector(Mat4 a) {
    // v collects the product of all Jacobi rotations, starting from the identity, so its columns
    // end as the eigenvectors of the original a.
    Mat4 v{};
    for (int i = 0; i < 4; ++i) v[i][i] = 1.0;
    // The sweep cap bounds the work when the off-diagonal mass never drops below the threshold.
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0.0, all = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                all += a[i][j] * a[i][j];
                if (i != j) off += a[i][j] * a[i][j];
            }
        // Stops once the off-diagonal squares are below 1e-30 of all squares. An all-zero matrix
        // gives 0 ≤ 0 and stops at once, so it returns the first unit vector.
        if (off <= 1e-30 * all) break;
        for (int p = 0; p < 3; ++p)
            for (int q = p + 1; q < 4; ++q) {
                // A zero entry needs no turn and would divide by zero in theta.
                if (a[p][q] == 0.0) continue;
                // theta is the cotangent of twice the turn angle. t is the smaller root of t² +
                // 2θt − 1 = 0, which keeps the turn within 45°, and the turn makes a[p][q] zero.
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                // The turn is applied on both sides so that a stays symmetric and similar to the
                // original.
                for (int k = 0; k < 4; ++k) {  // a := a·J
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {  // a := Jᵀ·a
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                // v := v·J, so column p and column q of v follow the turned basis.
                for (int k = 0; k < 4; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    // After convergence the diagonal holds the eigenvalues. A tie keeps the lower index.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (a[i][i] > a[best][best]) best = i;
    return {v[0][best], v[1][best], v[2][best], v[3][best]};
}

// Multiplies the 3×3 block (rows and columns 1..3) of m by x[1..3]. p[0] is left unset.
inline void apply(const WorkMatrix& m, const double x[4], double p[4]) {
    for (int j = 1; j <= 3; ++j) p[j] = m[j][1] * x[1] + m[j][2] * x[2] + m[j][3] * x[3];
}

}  // namespace

std::optional<WorkMatrix> rotationOfCrossMoments(const double S[4][4]) {
    const double xx = S[1][1], xy = S[1][2], xz = S[1][3], yx = S[2][1], yy = S[2][2], yz = S[2][3],
                 zx = S[3][1], zy = S[3][2], zz = S[3][3];
    // Horn's matrix of the cross moments has zero trace. For a unit quaternion q, qᵀ·h·q equals Σ
    // R(b,a)·S(a,b), so its maximiser is the eigenvector of the largest eigenvalue.
    const Mat4 h = {{{xx + yy + zz, yz - zy, zx - xz, xy - yx},
                     {yz - zy, xx - yy - zz, xy + yx, zx + xz},
                     {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
                     {xy - yx, zx + xz, yz + zy, -xx - yy + zz}}};
    // A NaN or infinity would spread through every Jacobi sweep, so it is refused up front.
    for (const auto& row : h)
        for (double e : row)
            if (!std::isfinite(e)) return std::nullopt;
    const auto q = largestEigenvector(h);
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // The negated test also catches a NaN length. Dividing by len keeps R a rotation even if the
    // eigenvector has drifted from unit length.
    if (!(len > 0.0)) return std::nullopt;
    const double q0 = q[0] / len, qx = q[1] / len, qy = q[2] / len, qz = q[3] / len;
    WorkMatrix R{};
    // The usual quaternion-to-matrix form. R is quadratic in q, so q and −q give the same matrix.
    // For example, q = (1, 0, 0, 0) gives the identity.
    R[1][1] = q0 * q0 + qx * qx - qy * qy - qz * qz;
    R[1][2] = 2 * (qx * qy - q0 * qz);
    R[1][3] = 2 * (qx * qz + q0 * qy);
    R[2][1] = 2 * (qx * qy + q0 * qz);
    R[2][2] = q0 * q0 - qx * qx + qy * qy - qz * qz;
    R[2][3] = 2 * (qy * qz - q0 * qx);
    R[3][1] = 2 * (qx * qz - q0 * qy);
    R[3][2] = 2 * (qy * qz + q0 * qx);
    R[3][3] = q0 * q0 - qx * qx - qy * qy + qz * qz;
    return R;
}

std::optional<RigidPose> fitRigidPose(std::int32_t n, const double* const m[4], const double* const o[4],
                                      const double* w) {
    // Weighted sum and weighted centroids of both point sets. Slot 0 is unused.
    double sw = 0.0, cm[4] = {}, co[4] = {};
    for (std::int32_t i = 1; i <= n; ++i) {
        sw += w[i];
        for (int j = 1; j <= 3; ++j) cm[j] += w[i] * m[j][i], co[j] += w[i] * o[j][i];
    }
    // A zero, negative, NaN or overflowing weight sum gives no centroid and so no pose.
    if (!(sw > 0.0) || !std::isfinite(sw)) return std::nullopt;
    for (int j = 1; j <= 3; ++j) cm[j] /= sw, co[j] /= sw;
    double S[4][4] = {};  // S(a, b) = Σ w·(m - cm)_a·(o - co)_b
    for (std::int32_t i = 1; i <= n; ++i) {
        // Points with zero weight add nothing to S, so they are skipped.
        if (w[i] == 0.0) continue;
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) S[a][b] += w[i] * (m[a][i] - cm[a]) * (o[b][i] - co[b]);
    }
    const std::optional<WorkMatrix> Q = rotationOfCrossMoments(S);
    if (!Q) return std::nullopt;
    RigidPose pose;
    // R refers to the stored pose.Q, so the translation below is built from the same matrix that
    // is returned.
    const WorkMatrix& R = pose.Q = *Q;
    double rc[4];
    apply(R, cm, rc);
    // T carries the turned MCS centroid onto the OCS centroid. For example, Q = identity, cm =
    // (1,2,3) and co = (11,12,13) give T = (10,10,10).
    for (int j = 1; j <= 3; ++j) pose.T[j] = co[j] - rc[j];
    return pose;
}

namespace {

using Params = std::array<double, kParamCount + 1>;

// Copies the 0-based Rotation3 into rows and columns 1..3 of a WorkMatrix, leaving row and column
// 0 zero.
WorkMatrix asWork(const Rotation3& r) {
    WorkMatrix w{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            w[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j + 1)] =
                r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    return w;
}

WorkMatrix rotationOf(double a, double b, double c) { return asWork(rotationOfAngles(a, b, c)); }

// The angle triple of the point rotation Q that lies nearer to the held rotation angles (the
// held ones then replace theirs), or solution 1 when none is held.
std::array<double, 3> anglesNearHeld(const WorkMatrix& Q, const DesignLayout& lay, const Params& p) {
    Matrix R(3, 3);
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) R(a, b) = Q[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    Vec3 sol1{}, sol2{};
    // One rotation matrix has two angle triples. Both are compared below.
    anglesFromMatXYZ(R, sol1, sol2);
    // The distance counts only the held angles. std::remainder wraps each difference into [−π, π],
    // so 359° against 1° counts as 2°. When no angle is held, d1 = d2 = 0 and solution 1 is
    // chosen.
    double d1 = 0.0, d2 = 0.0;
    for (int j = 0; j < 3; ++j) {
        const auto k = static_cast<std::size_t>(kRotX + j);
        if (lay.isFloat[k]) continue;
        d1 += std::fabs(std::remainder(p[k] - sol1[static_cast<std::size_t>(j + 1)], 2 * kPi));
        d2 += std::fabs(std::remainder(p[k] - sol2[static_cast<std::size_t>(j + 1)], 2 * kPi));
    }
    const Vec3& s = d2 < d1 ? sol2 : sol1;
    std::array<double, 3> angles{};
    for (int j = 0; j < 3; ++j) {
        const auto k = static_cast<std::size_t>(kRotX + j);
        // Held angles keep the block's values. Estimated ones take the chosen solution.
        angles[static_cast<std::size_t>(j)] = lay.isFloat[k] ? s[static_cast<std::size_t>(j + 1)] : p[k];
    }
    return angles;
}

// The points of a start: K·S·MCS at the start scales and shape angles, the OCS points, and each used
// point's weight 1 (the used points count alike).
struct StartPoints {
    std::int32_t n = 0;
    // m and o are indexed [axis 1..3][slot 1..n], and w[slot] is 1 or 0.
    std::vector<double> m[4], o[4], w;
    std::vector<WorkMatrix> frames;  // the offset vector's turn of each point (use ABC)
};

// A point is used when its distance row weighs (R Dist), or any of its three rows (use ABC).
bool usedPoint(const Matrix& P, std::int32_t i, bool offsetVector) {
    // Point i owns rows 3i−2, 3i−1 and 3i. The distance mode keeps its weight in row 3i.
    return offsetVector ? (P(3 * i - 2, 1) != 0.0 || P(3 * i - 1, 1) != 0.0 || P(3 * i, 1) != 0.0)
                        : P(3 * i, 1) != 0.0;
}

// The points a start is made from: every identical point, or those listed (1-based, used ones).
StartPoints startPoints(const JobState& job, const DesignLayout& lay, const Params& params, const Matrix& P,
                        const std::vector<std::int32_t>* points) {
    StartPoints s;
    // With a list, n is its length and slot k1 maps to the job point (*points)[k1−1].
    s.n = points ? static_cast<std::int32_t>(points->size()) : job.IdenticalCount;
    // K·S at the scales and shape angles of `params`.
    WorkMatrix k{}, scales{};
    shapeMatrixFromAngles(params[kParXY], params[kAzimuth], params[kZtoXY], k);
    for (int j = 1; j <= 3; ++j)
        scales[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)] =
            params[static_cast<std::size_t>(kScaleX + j - 1)];
    // ks = K·S turns each raw MCS point into the point the pose acts on.
    const WorkMatrix ks = multiplyWork(k, scales);
    // n + 1 entries, because slots run from 1 to n.
    const auto size = static_cast<std::size_t>(s.n + 1);
    for (int j = 1; j <= 3; ++j) s.m[j].assign(size, 0.0), s.o[j].assign(size, 0.0);
    s.w.assign(size, 0.0);
    if (lay.offsetColumns) s.frames.assign(size, WorkMatrix{});
    Matrix M(3, 3);
    for (std::int32_t k1 = 1; k1 <= s.n; ++k1) {
        const std::int32_t i = points ? (*points)[static_cast<std::size_t>(k1 - 1)] : k1;
        const auto iz = static_cast<std::size_t>(k1);
        const double x[4] = {0.0, job.MCS_X[i], job.MCS_Y[i], job.MCS_Z[static_cast<std::size_t>(i)]};
        double p[4];
        apply(ks, x, p);
        for (int j = 1; j <= 3; ++j) s.m[j][iz] = p[j];
        s.o[1][iz] = job.OCS_X[i], s.o[2][iz] = job.OCS_Y[i],
        s.o[3][iz] = job.OCS_Z[static_cast<std::size_t>(i)];
        // A used point weighs 1 whatever its P weight, so heavily reweighted points do not
        // dominate the pose.
        s.w[iz] = usedPoint(P, i, lay.useAbcTerms) ? 1.0 : 0.0;
        if (lay.offsetColumns) {
            // The frame is built from the point's negated OCS angles in reverse order.
            // completeStart multiplies by its transpose (F[a][k]).
            matFromAnglesXYZ(-job.OcsAngles(i, 3), -job.OcsAngles(i, 2), -job.OcsAngles(i, 1), M);
            for (int a = 1; a <= 3; ++a)
                for (int b = 1; b <= 3; ++b)
                    s.frames[iz][static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = M(a, b);
        }
    }
    return s;
}

// Calls visit(iz, x, t) for each used point: x its (scaled, shaped) MCS coordinates, t = Q·x, both
// 1-based.
template <class Visit>
void forEachUsedPoint(const StartPoints& s, const WorkMatrix& Q, Visit&& visit) {
    for (std::int32_t i = 1; i <= s.n; ++i) {
        const auto iz = static_cast<std::size_t>(i);
        // Unused points are skipped, so sums taken over the visits count only used points.
        if (s.w[iz] == 0.0) continue;
        const double x[4] = {0.0, s.m[1][iz], s.m[2][iz], s.m[3][iz]};
        double t[4];
        apply(Q, x, t);
        visit(iz, x, t);
    }
}

// Completes a start from its rotation angles: each estimated translation the mean of what the
// turned points leave (held ones keep their values), an estimated R Dist the mean distance left.
// The rotation is Q where given (the angles' own matrix to rounding), else built from the angles.
bool completeStart(const StartPoints& s, const DesignLayout& lay, const std::array<double, 3>& angles,
                   Params& p, const WorkMatrix* rotation = nullptr) {
    // p is written even when false is returned. The callers pass a copy, or store the block only
    // on success.
    for (int j = 0; j < 3; ++j) p[static_cast<std::size_t>(kRotX + j)] = angles[static_cast<std::size_t>(j)];
    const WorkMatrix Q = rotation ? *rotation : rotationOf(angles[0], angles[1], angles[2]);
    double sw = 0.0, mean[4] = {};
    // The translation estimate is the mean of o − Q·m over the used points.
    forEachUsedPoint(s, Q, [&](std::size_t iz, const double*, const double* t) {
        for (int j = 1; j <= 3; ++j) mean[j] += s.o[j][iz] - t[j];
        sw += 1.0;
    });
    // No used point gives no mean.
    if (!(sw > 0.0)) return false;
    for (int j = 1; j <= 3; ++j) {
        const auto k = static_cast<std::size_t>(kTraX + j - 1);
        if (lay.isFloat[k]) p[k] = mean[j] / sw;
    }
    // R Dist is the mean remaining distance, which uses the held translations too. For example,
    // distances 2 and 4 give R Dist = 3.
    if (lay.isFloat[kRDist]) {
        double sum = 0.0;
        forEachUsedPoint(s, Q, [&](std::size_t iz, const double*, const double* t) {
            double d2 = 0.0;
            for (int j = 1; j <= 3; ++j) {
                const double d = s.o[j][iz] - (t[j] + p[static_cast<std::size_t>(kTraX + j - 1)]);
                d2 += d * d;
            }
            sum += std::sqrt(d2);
        });
        p[kRDist] = sum / sw;
    }
    if (lay.offsetColumns) {
        // The offset vector: the mean of what the turned points leave, seen in the tool frames.
        double sum[4] = {};
        forEachUsedPoint(s, Q, [&](std::size_t iz, const double*, const double* t) {
            double d[4];
            for (int j = 1; j <= 3; ++j)
                d[j] = s.o[j][iz] - (t[j] + p[static_cast<std::size_t>(kTraX + j - 1)]);
            const WorkMatrix& F = s.frames[iz];
            for (int k = 1; k <= 3; ++k)
                sum[k] += F[1][static_cast<std::size_t>(k)] * d[1] +
                          F[2][static_cast<std::size_t>(k)] * d[2] + F[3][static_cast<std::size_t>(k)] * d[3];
        });
        for (int k = 1; k <= 3; ++k) p[static_cast<std::size_t>(kRvecX + k - 1)] = sum[k] / sw;
    }
    // Any non-finite parameter in 1..kParamCount rejects the start.
    for (int k = 1; k <= kParamCount; ++k)
        if (!std::isfinite(p[static_cast<std::size_t>(k)])) return false;
    return true;
}

// Solves the small system A·x = b (size u ≤ 6) by Gaussian elimination with partial pivoting;
// false when it is singular.
bool solveSmall(std::array<std::array<double, 7>, 6> A, std::array<double, 6> b, int u,
                std::array<double, 6>& x) {
    // A and b are copies, so the caller's undamped N survives for the next damping trial. Only the
    // first u rows and columns are used.
    for (int c = 0; c < u; ++c) {
        int piv = c;
        for (int r = c + 1; r < u; ++r)
            if (std::fabs(A[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) >
                std::fabs(A[static_cast<std::size_t>(piv)][static_cast<std::size_t>(c)]))
                piv = r;
        // A zero or NaN pivot means the system is singular.
        if (!(std::fabs(A[static_cast<std::size_t>(piv)][static_cast<std::size_t>(c)]) > 0.0)) return false;
        std::swap(A[static_cast<std::size_t>(piv)], A[static_cast<std::size_t>(c)]);
        std::swap(b[static_cast<std::size_t>(piv)], b[static_cast<std::size_t>(c)]);
        for (int r = c + 1; r < u; ++r) {
            const double f = A[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] /
                             A[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)];
            // Columns left of c are already zero in row r, so the update starts at c.
            for (int k = c; k < u; ++k)
                A[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] -=
                    f * A[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
            b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
        }
    }
    // Back substitution. A non-finite component also counts as failure.
    for (int r = u - 1; r >= 0; --r) {
        double v = b[static_cast<std::size_t>(r)];
        for (int k = r + 1; k < u; ++k)
            v -= A[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(k)];
        x[static_cast<std::size_t>(r)] = v / A[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)];
        if (!std::isfinite(x[static_cast<std::size_t>(r)])) return false;
    }
    return true;
}

// Σ w·|o − (T + Q(angles)·m)|² of a rigid pose.
double rigidSquares(const StartPoints& s, const double pose[6]) {
    // pose holds Tx, Ty, Tz and then the three angles, 0-based.
    const WorkMatrix Q = rotationOf(pose[3], pose[4], pose[5]);
    double sum = 0.0;
    forEachUsedPoint(s, Q, [&](std::size_t iz, const double*, const double* t) {
        for (int j = 1; j <= 3; ++j) {
            const double d = s.o[j][iz] - (pose[j - 1] + t[j]);
            sum += d * d;
        }
    });
    return sum;
}

// The rigid fit of the points with the held translations and rotation angles at their values:
// damped Gauss–Newton on the estimated ones of the six, from `pose` (translations, angles).
void fitRigidWithHeldRows(const StartPoints& s, const DesignLayout& lay, double pose[6]) {
    // freeSlot[c] is the pose slot of unknown c. The six layout slots from kTraX are read as
    // translations followed by angles, in the pose's order.
    int freeSlot[6];
    int u = 0;
    for (int k = 0; k < 6; ++k)
        if (lay.isFloat[static_cast<std::size_t>(kTraX + k)]) freeSlot[u++] = k;
    // Nothing is estimated, so pose stays as it was.
    if (u == 0) return;
    double base = rigidSquares(s, pose);
    // lambda carries over between iterations, so a good damping level is kept.
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 50 && std::isfinite(base); ++iteration) {
        // Derivatives of the turned point by each angle.
        Rotation3 d[3];
        rotationDerivatives(pose[3], pose[4], pose[5], d);
        const WorkMatrix dQ[3] = {asWork(d[0]), asWork(d[1]), asWork(d[2])};
        const WorkMatrix Q = rotationOf(pose[3], pose[4], pose[5]);
        // N = JᵀJ and g = Jᵀr for the residuals r = o − (T + Q·x). The step solves (N + λ·diag
        // N)·dx = g.
        std::array<std::array<double, 7>, 6> N{};
        std::array<double, 6> g{};
        forEachUsedPoint(s, Q, [&](std::size_t iz, const double* x, const double* t) {
            double da[3][4];
            for (int a = 0; a < 3; ++a) apply(dQ[a], x, da[a]);
            for (int j = 1; j <= 3; ++j) {
                const double r = s.o[j][iz] - (pose[j - 1] + t[j]);
                double row[6];
                for (int c = 0; c < u; ++c) {
                    const int k = freeSlot[c];
                    // The derivative of the model by a translation is 1 on its own axis. By an
                    // angle it is that angle's derivative matrix times x.
                    row[c] = k < 3 ? (k == j - 1 ? 1.0 : 0.0) : da[k - 3][j];
                }
                for (int a = 0; a < u; ++a) {
                    g[static_cast<std::size_t>(a)] += row[a] * r;
                    for (int b = 0; b < u; ++b)
                        N[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] += row[a] * row[b];
                }
            }
        });
        bool moved = false;
        // Raises the damping tenfold until a step lowers the squares, giving up past 1e8.
        for (; lambda <= 1e8; lambda *= 10) {
            // A fresh copy each time, so the damping does not build up.
            auto damped = N;
            for (int c = 0; c < u; ++c)
                damped[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)] *= 1.0 + lambda;
            std::array<double, 6> dx{};
            if (!solveSmall(damped, g, u, dx)) continue;
            double trial[6];
            std::copy(pose, pose + 6, trial);
            for (int c = 0; c < u; ++c) trial[freeSlot[c]] += dx[static_cast<std::size_t>(c)];
            const double sum = rigidSquares(s, trial);
            if (sum < base) {
                double largest = 0.0;
                for (int c = 0; c < u; ++c)
                    largest = std::max(largest, std::fabs(dx[static_cast<std::size_t>(c)]));
                std::copy(trial, trial + 6, pose);
                // A start needs no more than this: the fit goes on from it.
                moved = largest > 1e-12 && base - sum > 1e-8 * base;
                base = sum;
                // After a success the damping eases, never below 1e-6.
                lambda = std::max(1e-6, lambda / 10);
                break;
            }
        }
        // No step lowered the sum, or the last gain was negligible.
        if (!moved) break;
    }
}

}  // namespace

AllPointsStarts allPointsStarts(const JobState& job, const DesignLayout& lay, const Matrix& P,
                                const std::vector<std::int32_t>* points) {
    AllPointsStarts made;
    // Other layouts, or a job with no identical points, give both starts empty.
    if (!(lay.distanceRows || lay.useAbcTerms) || job.IdenticalCount < 1) return made;
    // The points are built at the job's current scales and shape angles.
    StartPoints s = startPoints(job, lay, job.Params, P, points);
    // Slot 0 is null, matching the 1-based pointer layout fitRigidPose reads.
    const double* const m[4] = {nullptr, s.m[1].data(), s.m[2].data(), s.m[3].data()};
    const double* const o[4] = {nullptr, s.o[1].data(), s.o[2].data(), s.o[3].data()};
    const std::optional<RigidPose> pose = fitRigidPose(s.n, m, o, s.w.data());
    if (!pose) return made;
    Params start = job.Params;

    // An estimated scale: the scale of the rigid fit (cross moments over the MCS spread), so that
    // the tool offsets, which point every way, do not enter it.
    bool scaled = false;
    for (int k = kScaleX; k <= kScaleXYZ; ++k) scaled = scaled || lay.isFloat[static_cast<std::size_t>(k)];
    if (scaled) {
        // sw > 0 here, because fitRigidPose succeeded on the same weights.
        double sw = 0.0, cm[4] = {}, co[4] = {};
        for (std::int32_t i = 1; i <= s.n; ++i) {
            const auto iz = static_cast<std::size_t>(i);
            sw += s.w[iz];
            for (int j = 1; j <= 3; ++j) cm[j] += s.w[iz] * s.m[j][iz], co[j] += s.w[iz] * s.o[j][iz];
        }
        for (int j = 1; j <= 3; ++j) cm[j] /= sw, co[j] /= sw;
        double cross = 0.0, spread = 0.0;
        for (std::int32_t i = 1; i <= s.n; ++i) {
            const auto iz = static_cast<std::size_t>(i);
            if (s.w[iz] == 0.0) continue;
            const double x[4] = {0.0, s.m[1][iz] - cm[1], s.m[2][iz] - cm[2], s.m[3][iz] - cm[3]};
            double t[4];
            apply(pose->Q, x, t);
            for (int j = 1; j <= 3; ++j) cross += (s.o[j][iz] - co[j]) * t[j], spread += x[j] * x[j];
        }
        // f = Σ(o − co)·Q(m − cm) / Σ|m − cm|², the least-squares scale for the fixed rotation.
        // For example, OCS offsets exactly twice the turned MCS offsets give f = 2. Zero spread
        // gives a non-finite f, which is skipped.
        const double f = cross / spread;
        if (std::isfinite(f) && f > 0.0) {
            // Scales every estimated scale slot. With the overall scale estimated, the per-axis
            // ones are scaled too.
            for (int k = kScaleX; k <= kScaleXYZ; ++k)
                if (lay.isFloat[static_cast<std::size_t>(k)] || (k != kScaleXYZ && lay.isFloat[kScaleXYZ]))
                    start[static_cast<std::size_t>(k)] *= f;
            // The points are rescaled as well. The rotation of the rigid fit does not change under
            // a uniform scale, so pose->Q still holds.
            for (int j = 1; j <= 3; ++j)
                for (auto& v : s.m[j]) v *= f;
        }
    }

    std::array<double, 3> angles = anglesNearHeld(pose->Q, lay, start);
    bool held = false;
    // Held is any of the six translation and rotation slots being held.
    for (int k = kTraX; k <= kRotZ; ++k) held = held || !lay.isFloat[static_cast<std::size_t>(k)];
    if (held) {
        // The fit of all six with the held values put back.
        Params imposed = start;
        // The imposed start rebuilds Q from the chosen angles, with the held angles put back, and
        // averages the estimated translations.
        if (completeStart(s, lay, angles, imposed)) made.imposed = imposed;
        // The rigid fit again, with the held rows at their values.
        double rigid[6] = {start[kTraX], start[kTraY], start[kTraZ], angles[0], angles[1], angles[2]};
        for (int j = 0; j < 3; ++j)
            if (lay.isFloat[static_cast<std::size_t>(kTraX + j)]) rigid[j] = pose->T[j + 1];
        fitRigidWithHeldRows(s, lay, rigid);
        angles = {rigid[3], rigid[4], rigid[5]};
        // Puts the block's values back into the held angle slots.
        for (int j = 0; j < 3; ++j)
            if (!lay.isFloat[static_cast<std::size_t>(kRotX + j)])
                angles[static_cast<std::size_t>(j)] = start[static_cast<std::size_t>(kRotX + j)];
    }
    // The rigid fit's own Q is reused only when neither held rows nor a scale change altered the
    // angles' basis. Otherwise Q is rebuilt from the angles.
    if (completeStart(s, lay, angles, start, held || scaled ? nullptr : &pose->Q)) made.fitted = start;
    return made;
}

std::optional<std::array<double, kParamCount + 1>> allPointsStart(const JobState& job,
                                                                  const DesignLayout& lay, const Matrix& P,
                                                                  HeldRows heldRows,
                                                                  const std::vector<std::int32_t>* points) {
    const AllPointsStarts made = allPointsStarts(job, lay, P, points);
    // The imposed start is returned only when it was asked for and exists. Otherwise the fitted
    // one is returned, which may be empty.
    if (heldRows == HeldRows::Imposed && made.imposed) return made.imposed;
    return made.fitted;
}

}  // namespace kal
