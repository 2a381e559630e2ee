#include "engine/SampledToolFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AllPointsStart.h"
#include "engine/TransformModel.h"
#include "shared/Constants.h"
#include "shared/Rotations.h"

namespace kal {

namespace {

constexpr int kMaxUnknowns = 12;
// Marquardt damping N + λ·diag(N): λ from kFirstDamping, tenfold up on a step that does not lower
// the sum of squares (no step at all beyond kLargestDamping), a third down after one that does.
constexpr double kFirstDamping = 1e-3;
constexpr double kLargestDamping = 1e10;
// A step that lowers the sum of squares by less than this share of it ends the fit: it has settled.
constexpr double kSettledShare = 1e-10;
// The normal matrix is regular at a start where every pivot of its Cholesky factor keeps this share
// of its diagonal: a Jacobian conditioned better than about 1e5. Points that leave a parameter open
// leave only rounding there (some 1e-16), whatever the angles the rotation is taken in.
constexpr double kRegularPivot = 1e-10;
// A sphere whose centre lies further from the points' mean than this many times their spread is no
// tool the points show (points near one plane give any size).
constexpr double kLargestSphere = 100.0;

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

Rotation3 multiply(const Rotation3& a, const Rotation3& b) {
    Rotation3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}

// The turn by the rotation vector w (Rodrigues).
Rotation3 turnBy(const double w[3]) {
    const double angle = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    Rotation3 r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (!(angle > 0.0)) return r;
    const double k[3] = {w[0] / angle, w[1] / angle, w[2] / angle};
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    r = {{{c + k[0] * k[0] * t, k[0] * k[1] * t - k[2] * s, k[0] * k[2] * t + k[1] * s},
          {k[1] * k[0] * t + k[2] * s, c + k[1] * k[1] * t, k[1] * k[2] * t - k[0] * s},
          {k[2] * k[0] * t - k[1] * s, k[2] * k[1] * t + k[0] * s, c + k[2] * k[2] * t}}};
    return r;
}

}  // namespace

void rotationDerivatives(double a, double b, double c, Rotation3 d[3]) {
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    const Rotation3 rx{{{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}}}, ry{{{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}}},
        rz{{{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}}};
    const Rotation3 drx{{{0, 0, 0}, {0, -sa, -ca}, {0, ca, -sa}}},
        dry{{{-sb, 0, cb}, {0, 0, 0}, {-cb, 0, -sb}}}, drz{{{-sc, -cc, 0}, {cc, -sc, 0}, {0, 0, 0}}};
    const Rotation3 products[3] = {multiply(multiply(drx, ry), rz), multiply(multiply(rx, dry), rz),
                                   multiply(multiply(rx, ry), drz)};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) d[k][i][j] = products[k][j][i];
}

Rotation3 turnsOfAngleRates(double a, double b, double c) {
    const Rotation3 Q = rotationOfAngles(a, b, c);
    Rotation3 d[3];
    rotationDerivatives(a, b, c, d);
    Rotation3 E{};
    for (int k = 0; k < 3; ++k) {
        // dQ/dk = [w_k]×·Q, so [w_k]× = dQ/dk·Qᵀ.
        Rotation3 W{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                W[at(i)][at(j)] = d[k][at(i)][0] * Q[at(j)][0] + d[k][at(i)][1] * Q[at(j)][1] +
                                  d[k][at(i)][2] * Q[at(j)][2];
        E[0][at(k)] = W[2][1], E[1][at(k)] = W[0][2], E[2][at(k)] = W[1][0];
    }
    return E;
}

bool inverseOf(const Rotation3& E, Rotation3& inv) {
    // By the adjugate.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
            inv[at(i)][at(j)] = E[at(r1)][at(c1)] * E[at(r2)][at(c2)] - E[at(r1)][at(c2)] * E[at(r2)][at(c1)];
        }
    const double det = E[0][0] * inv[0][0] + E[0][1] * inv[1][0] + E[0][2] * inv[2][0];
    if (!(std::fabs(det) > 0.0)) return false;
    for (auto& row : inv)
        for (double& e : row) e /= det;
    return true;
}

Matrix transposedProduct(const Matrix& T, const Matrix& N) {
    const std::int32_t u = N.rows();
    Matrix NT(u, u), out(u, u);
    for (std::int32_t i = 1; i <= u; ++i)
        for (std::int32_t j = 1; j <= u; ++j) {
            double s = 0.0;
            for (std::int32_t k = 1; k <= u; ++k) s += N(i, k) * T(k, j);
            NT(i, j) = s;
        }
    for (std::int32_t i = 1; i <= u; ++i)
        for (std::int32_t j = 1; j <= u; ++j) {
            double s = 0.0;
            for (std::int32_t k = 1; k <= u; ++k) s += T(k, i) * NT(k, j);
            out(i, j) = s;
        }
    return out;
}

bool angleColumnsAsTurns(Matrix& N, std::int32_t first, double a, double b, double c) {
    // Closer to the singular position the inverse magnifies the rounding of N beyond use.
    constexpr double kSmallestCosine = 1e-6;
    if (!(std::fabs(std::cos(b)) >= kSmallestCosine)) return false;
    Rotation3 inv{};
    if (!inverseOf(turnsOfAngleRates(a, b, c), inv)) return false;
    // N := Tᵀ·N·T with T the identity but for E⁻¹ in the block of the three angles.
    const std::int32_t u = N.rows();
    Matrix T(u, u);
    for (std::int32_t i = 1; i <= u; ++i) T(i, i) = 1.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) T(first + i, first + j) = inv[at(i)][at(j)];
    N = transposedProduct(T, N);
    return true;
}

namespace {

// Solves the symmetric positive definite system A·x = b (size u) by Cholesky; false where a pivot
// is not above `floor` times its diagonal (A not positive definite to working accuracy).
bool solveCholesky(double A[kMaxUnknowns][kMaxUnknowns], const double* b, int u, double* x,
                   double floor = 1e-14) {
    double L[kMaxUnknowns][kMaxUnknowns];
    for (int i = 0; i < u; ++i) {
        for (int j = 0; j <= i; ++j) {
            double s = A[i][j];
            for (int k = 0; k < j; ++k) s -= L[i][k] * L[j][k];
            if (i == j) {
                if (!(s > floor * A[i][i]) || !(s > 0.0)) return false;
                L[i][i] = std::sqrt(s);
            } else {
                L[i][j] = s / L[j][j];
            }
        }
    }
    double y[kMaxUnknowns];
    for (int i = 0; i < u; ++i) {
        double s = b[i];
        for (int k = 0; k < i; ++k) s -= L[i][k] * y[k];
        y[i] = s / L[i][i];
    }
    for (int i = u - 1; i >= 0; --i) {
        double s = y[i];
        for (int k = i + 1; k < u; ++k) s -= L[k][i] * x[k];
        x[i] = s / L[i][i];
        if (!std::isfinite(x[i])) return false;
    }
    return true;
}

// Gaussian elimination with partial pivoting for the small linear starts (size u ≤ 16); false when
// a pivot falls below `relative` times the largest element of its column at the start.
bool solveGeneral(std::vector<double> A, std::vector<double> b, int u, std::vector<double>& x,
                  double relative = 1e-12) {
    std::vector<double> scale(static_cast<std::size_t>(u), 0.0);
    for (int c = 0; c < u; ++c)
        for (int r = 0; r < u; ++r) scale[at(c)] = std::max(scale[at(c)], std::fabs(A[at(r * u + c)]));
    for (int c = 0; c < u; ++c) {
        int piv = c;
        for (int r = c + 1; r < u; ++r)
            if (std::fabs(A[at(r * u + c)]) > std::fabs(A[at(piv * u + c)])) piv = r;
        if (!(std::fabs(A[at(piv * u + c)]) > relative * scale[at(c)])) return false;
        if (piv != c) {
            for (int k = 0; k < u; ++k) std::swap(A[at(piv * u + k)], A[at(c * u + k)]);
            std::swap(b[at(piv)], b[at(c)]);
        }
        for (int r = c + 1; r < u; ++r) {
            const double f = A[at(r * u + c)] / A[at(c * u + c)];
            if (f == 0.0) continue;
            for (int k = c; k < u; ++k) A[at(r * u + k)] -= f * A[at(c * u + k)];
            b[at(r)] -= f * b[at(c)];
        }
    }
    x.assign(static_cast<std::size_t>(u), 0.0);
    for (int r = u - 1; r >= 0; --r) {
        double v = b[at(r)];
        for (int k = r + 1; k < u; ++k) v -= A[at(r * u + k)] * x[at(k)];
        x[at(r)] = v / A[at(r * u + r)];
        if (!std::isfinite(x[at(r)])) return false;
    }
    return true;
}

}  // namespace

Rotation3 rotationOfAngles(double a, double b, double c) {
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    // The transpose of Rx(a)·Ry(b)·Rz(c).
    return {{{cb * cc, sa * sb * cc + ca * sc, -ca * sb * cc + sa * sc},
             {-cb * sc, -sa * sb * sc + ca * cc, ca * sb * sc + sa * cc},
             {sb, -sa * cb, ca * cb}}};
}

std::array<double, 3> anglesOfRotation(const Rotation3& Q, const std::array<bool, 3>& held,
                                       const std::array<double, 3>& near) {
    // Q is the transpose of R = Rx(a)·Ry(b)·Rz(c): R(0,2) = sin b, R(1,2) = −sin a·cos b, R(2,2) =
    // cos a·cos b, R(0,1) = −cos b·sin c, R(0,0) = cos b·cos c. The arctangents keep every angle
    // to the rounding of Q (the angle helpers of the program round to their ten-digit π).
    const double r00 = Q[0][0], r01 = Q[1][0], r02 = Q[2][0], r12 = Q[2][1], r22 = Q[2][2];
    const double cb = std::sqrt(r00 * r00 + r01 * r01);
    const std::array<double, 3> s1 = {std::atan2(-r12, r22), std::atan2(r02, cb), std::atan2(-r01, r00)};
    // The other triple of the same matrix: cos b negative.
    const std::array<double, 3> s2 = {std::remainder(s1[0] + kPi, 2 * kPi),
                                      std::remainder(kPi - s1[1], 2 * kPi),
                                      std::remainder(s1[2] + kPi, 2 * kPi)};
    const bool anyHeld = held[0] || held[1] || held[2];
    double d1 = 0.0, d2 = 0.0;
    for (int j = 0; j < 3; ++j) {
        if (anyHeld && !held[at(j)]) continue;
        d1 += std::fabs(std::remainder(near[at(j)] - s1[at(j)], 2 * kPi));
        d2 += std::fabs(std::remainder(near[at(j)] - s2[at(j)], 2 * kPi));
    }
    const std::array<double, 3>& s = d2 < d1 ? s2 : s1;
    std::array<double, 3> angles{};
    for (int j = 0; j < 3; ++j) angles[at(j)] = held[at(j)] ? near[at(j)] : s[at(j)];
    return angles;
}

Rotation3 turnedRotation(const double w[3], const Rotation3& Q) { return multiply(turnBy(w), Q); }

std::array<double, 3> anglesKeepingRotX(const Rotation3& Q, double nearX) {
    // Q is the transpose of Rx(a)·Ry(b)·Rz(c), so Rx(a)ᵀ·Qᵀ = Ry(b)·Rz(c) =
    // [[cb·cc, −cb·sc, sb], [sc, cc, 0], [−sb·cc, sb·sc, cb]] for any a the rotation allows.
    const double cb = std::sqrt(Q[0][0] * Q[0][0] + Q[1][0] * Q[1][0]);
    const double own = std::atan2(-Q[2][1], Q[2][2]);
    const double twin = std::remainder(own + kPi, 2 * kPi);
    double a =
        std::fabs(std::remainder(nearX - own, 2 * kPi)) <= std::fabs(std::remainder(nearX - twin, 2 * kPi))
            ? own
            : twin;
    // Keeping nearX instead turns the rotation by about |nearX − a|·|cos b|.
    constexpr double kRotationRounding = 1e-15;
    if (std::fabs(std::remainder(nearX - a, 2 * kPi)) * cb <= kRotationRounding) a = nearX;
    const double ca = std::cos(a), sa = std::sin(a);
    const double c = std::atan2(ca * Q[0][1] + sa * Q[0][2], ca * Q[1][1] + sa * Q[1][2]);
    const double b = std::atan2(Q[2][0], ca * Q[2][2] - sa * Q[2][1]);
    return {a, b, c};
}

// ---- The sample ----

ToolSample::ToolSample(const JobState& job, const DesignLayout& lay, const Matrix& P,
                       const ParamBlock& params, std::int32_t limit)
    : offset_(lay.useAbcTerms) {
    const std::int32_t n = job.IdenticalCount;
    std::vector<std::int32_t> used;
    for (std::int32_t i = 1; i <= n; ++i) {
        const bool weighs = offset_ ? (P(3 * i - 2, 1) != 0.0 || P(3 * i - 1, 1) != 0.0 || P(3 * i, 1) != 0.0)
                                    : P(3 * i, 1) != 0.0;
        if (weighs) used.push_back(i);
    }
    const auto count = static_cast<std::int32_t>(used.size());
    n_ = std::min(count, std::max<std::int32_t>(limit, 1));
    whole_ = n_ == count;
    WorkMatrix k{};
    shapeMatrixFromAngles(params[kParXY], params[kAzimuth], params[kZtoXY], k);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) K_[at(i)][at(j)] = k[at(i + 1)][at(j + 1)];
    for (int j = 0; j < 3; ++j) m_[j].assign(at(n_), 0.0), o_[j].assign(at(n_), 0.0);
    w_.assign(at(offset_ ? 3 * n_ : n_), 0.0);
    if (offset_) frames_.assign(at(9 * n_), 0.0);
    double sw = 0.0;
    Matrix M(3, 3);
    for (std::int32_t s = 0; s < n_; ++s) {
        const std::int32_t i =
            used[at(static_cast<std::int32_t>((static_cast<std::int64_t>(s) * count) / n_))];
        points_.push_back(i);
        m_[0][at(s)] = job.MCS_X[i], m_[1][at(s)] = job.MCS_Y[i], m_[2][at(s)] = job.MCS_Z[at(i)];
        o_[0][at(s)] = job.OCS_X[i], o_[1][at(s)] = job.OCS_Y[i], o_[2][at(s)] = job.OCS_Z[at(i)];
        double pointWeight = 0.0;
        if (offset_) {
            for (int j = 0; j < 3; ++j) {
                w_[at(3 * s + j)] = std::fabs(P(3 * i - 2 + j, 1));
                pointWeight += w_[at(3 * s + j)] / 3.0;
            }
            // M = Rz(A)·Ry(B)·Rx(C).
            matFromAnglesXYZ(-job.OcsAngles(i, 3), -job.OcsAngles(i, 2), -job.OcsAngles(i, 1), M);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) frames_[at(9 * s + 3 * r + c)] = M(r + 1, c + 1);
        } else {
            pointWeight = w_[at(s)] = std::fabs(P(3 * i, 1));
        }
        sw += pointWeight;
        for (int j = 0; j < 3; ++j)
            mc_[j] += pointWeight * m_[j][at(s)], oc_[j] += pointWeight * o_[j][at(s)];
    }
    if (sw > 0.0)
        for (int j = 0; j < 3; ++j) mc_[j] /= sw, oc_[j] /= sw;
    for (std::int32_t s = 0; s < n_; ++s)
        for (int j = 0; j < 3; ++j) m_[j][at(s)] -= mc_[j], o_[j][at(s)] -= oc_[j];
}

// ---- The fit ----

// The unknowns in order: the estimated translations (at the sample's centroids), the rotation (the
// three turns about the OCS axes, or the estimated angles), the estimated scales (the common one,
// or those of the axes), the tool (R Dist, or the offset vector).
struct SampledToolFit::State {
    Rotation3 Q{};
    std::array<double, 3> angles{};  // the angles of Q (with all three turned about the OCS axes: of
                                     // the start, to choose the triple of the end)
    double S[3] = {1, 1, 1};
    Rotation3 A{};  // Q·K·S: the MCS point from its centroid to the turned one
    double c[3]{};  // A·mc: the centroid turned
    double t[3]{};  // T − oc + A·mc: the translation at the centroids
    double T[3]{};  // the held translations
    double rho = 0.0;
    double v[3]{};
};

namespace {

double dot(const std::array<double, 3>& row, const double* x) {
    return row[0] * x[0] + row[1] * x[1] + row[2] * x[2];
}

}  // namespace

SampledToolFit::SampledToolFit(const ToolSample& sample, const DesignLayout& lay) : s_(sample) {
    for (int j = 0; j < 3; ++j) {
        heldTra_[at(j)] = !lay.isFloat[at(kTraX + j)];
        heldRot_[at(j)] = !lay.isFloat[at(kRotX + j)];
        if (!heldTra_[at(j)]) ++nTra_;
        if (!heldRot_[at(j)]) ++nRot_;
    }
    scaleXyz_ = lay.isFloat[kScaleXYZ];
    for (int k = 0; k < 3; ++k) freeScale_[at(k)] = !scaleXyz_ && lay.isFloat[at(kScaleX + k)];
    nScale_ = scaleXyz_ ? 1 : (freeScale_[0] ? 1 : 0) + (freeScale_[1] ? 1 : 0) + (freeScale_[2] ? 1 : 0);
    allAngles_ = nRot_ == 3;
    toolFree_ = s_.offset_ ? lay.offsetColumns : lay.isFloat[kRDist];
    nTool_ = toolFree_ ? (s_.offset_ ? 3 : 1) : 0;
    nU_ = nTra_ + nRot_ + nScale_ + nTool_;
}

void SampledToolFit::refresh(State& st) const {
    const Rotation3 QK = multiply(st.Q, s_.K_);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) st.A[at(i)][at(j)] = QK[at(i)][at(j)] * st.S[j];
    for (int j = 0; j < 3; ++j) {
        st.c[j] = dot(st.A[at(j)], s_.mc_);
        // A held translation stays where it is held: its value at the centroids follows the turn.
        if (heldTra_[at(j)]) st.t[j] = st.T[j] - s_.oc_[j] + st.c[j];
    }
}

void SampledToolFit::stateOf(const ParamBlock& p, State& st) const {
    st.angles = {p[kRotX], p[kRotY], p[kRotZ]};
    st.Q = rotationOfAngles(p[kRotX], p[kRotY], p[kRotZ]);
    for (int j = 0; j < 3; ++j) {
        st.S[j] = p[at(kScaleX + j)];
        st.T[j] = p[at(kTraX + j)];
        st.v[j] = p[at(kRvecX + j)];
    }
    st.rho = p[kRDist];
    refresh(st);
    for (int j = 0; j < 3; ++j) st.t[j] = st.T[j] - s_.oc_[j] + st.c[j];
}

void SampledToolFit::paramsOf(const State& st, const ParamBlock& like, ParamBlock& p) const {
    p = like;
    for (int j = 0; j < 3; ++j) p[at(kTraX + j)] = heldTra_[at(j)] ? st.T[j] : st.t[j] + s_.oc_[j] - st.c[j];
    // Turned about the OCS axes, the rotation has only its matrix: of its two angle triples the one
    // nearer to where the fit started.
    const std::array<double, 3> angles =
        allAngles_ ? anglesOfRotation(st.Q, {false, false, false}, st.angles) : st.angles;
    for (int j = 0; j < 3; ++j) p[at(kRotX + j)] = angles[at(j)];
    if (scaleXyz_) {
        p[kScaleX] = p[kScaleY] = p[kScaleZ] = p[kScaleXYZ] = st.S[0];
    } else {
        for (int k = 0; k < 3; ++k)
            if (freeScale_[at(k)]) p[at(kScaleX + k)] = st.S[k];
    }
    if (s_.offset_) {
        if (toolFree_)
            for (int j = 0; j < 3; ++j) p[at(kRvecX + j)] = st.v[j];
    } else if (toolFree_) {
        p[kRDist] = st.rho;
    }
}

double SampledToolFit::squaresAt(const State& st) const {
    const Rotation3& A = st.A;
    double sum = 0.0;
    for (std::int32_t i = 0; i < s_.n_; ++i) {
        const double m[3] = {s_.m_[0][at(i)], s_.m_[1][at(i)], s_.m_[2][at(i)]};
        double d[3];
        for (int j = 0; j < 3; ++j) d[j] = s_.o_[j][at(i)] - st.t[j] - dot(A[at(j)], m);
        if (s_.offset_) {
            const double* F = &s_.frames_[at(9 * i)];
            for (int j = 0; j < 3; ++j) {
                const double r =
                    d[j] - (F[3 * j] * st.v[0] + F[3 * j + 1] * st.v[1] + F[3 * j + 2] * st.v[2]);
                sum += s_.w_[at(3 * i + j)] * r * r;
            }
        } else {
            const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - st.rho;
            sum += s_.w_[at(i)] * r * r;
        }
    }
    return sum;
}

double SampledToolFit::squares(const ParamBlock& params) const {
    State st;
    stateOf(params, st);
    return squaresAt(st);
}

bool SampledToolFit::normalEquations(const State& st, double* N, double* g, double& squares) const {
    const int u = nU_;
    std::fill(N, N + kMaxUnknowns * kMaxUnknowns, 0.0);
    std::fill(g, g + kMaxUnknowns, 0.0);
    squares = 0.0;
    const Rotation3& A = st.A;
    // The derivatives of A by the estimated angles (the angle sequence) or by the scales.
    Rotation3 dA[6];
    int nd = 0;
    if (!allAngles_) {
        Rotation3 dQ[3];
        rotationDerivatives(st.angles[0], st.angles[1], st.angles[2], dQ);
        for (int k = 0; k < 3; ++k) {
            if (heldRot_[at(k)]) continue;
            const Rotation3 dQK = multiply(dQ[k], s_.K_);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) dA[nd][at(i)][at(j)] = dQK[at(i)][at(j)] * st.S[j];
            ++nd;
        }
    }
    if (nScale_ > 0) {
        const Rotation3 QK = multiply(st.Q, s_.K_);
        for (int k = 0; k < 3; ++k) {
            if (!(scaleXyz_ ? k == 0 : freeScale_[at(k)])) continue;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    dA[nd][at(i)][at(j)] = scaleXyz_ || j == k ? QK[at(i)][at(j)] : 0.0;
            ++nd;
        }
    }
    const int nr = nRot_;
    int freeTra[3], nt = 0;
    for (int j = 0; j < 3; ++j)
        if (!heldTra_[at(j)]) freeTra[nt++] = j;
    const int nModel = nt + nr + nScale_;  // unknowns of the model point
    // dq[c][j]: the derivative of component j of the model point t + A·m' by unknown c.
    double dq[kMaxUnknowns][3];
    for (std::int32_t i = 0; i < s_.n_; ++i) {
        const double m[3] = {s_.m_[0][at(i)], s_.m_[1][at(i)], s_.m_[2][at(i)]};
        // A held translation's axis moves with the turned centroid too: its columns take the whole point.
        const double mAll[3] = {m[0] + s_.mc_[0], m[1] + s_.mc_[1], m[2] + s_.mc_[2]};
        double y[3], yAll[3], d[3];
        for (int j = 0; j < 3; ++j) {
            y[j] = dot(A[at(j)], m);
            yAll[j] = y[j] + st.c[j];
            d[j] = s_.o_[j][at(i)] - st.t[j] - y[j];
        }
        int c = 0;
        for (int a = 0; a < nt; ++a, ++c)
            for (int j = 0; j < 3; ++j) dq[c][j] = j == freeTra[a] ? 1.0 : 0.0;
        if (allAngles_) {
            for (int k = 0; k < 3; ++k, ++c)
                for (int j = 0; j < 3; ++j) {
                    // Component j of e_k × z, the turn about OCS axis k.
                    const double* z = heldTra_[at(j)] ? yAll : y;
                    dq[c][j] = k == 0   ? (j == 1   ? -z[2]
                                           : j == 2 ? z[1]
                                                    : 0.0)
                               : k == 1 ? (j == 0   ? z[2]
                                           : j == 2 ? -z[0]
                                                    : 0.0)
                                        : (j == 0   ? -z[1]
                                           : j == 1 ? z[0]
                                                    : 0.0);
                }
        }
        for (int e = 0; e < nd; ++e, ++c)
            for (int j = 0; j < 3; ++j) dq[c][j] = dot(dA[e][at(j)], heldTra_[at(j)] ? mAll : m);
        if (s_.offset_) {
            const double* F = &s_.frames_[at(9 * i)];
            double r[3];
            for (int j = 0; j < 3; ++j)
                r[j] = d[j] - (F[3 * j] * st.v[0] + F[3 * j + 1] * st.v[1] + F[3 * j + 2] * st.v[2]);
            for (int j = 0; j < 3; ++j) {
                const double w = s_.w_[at(3 * i + j)];
                if (w == 0.0) continue;
                squares += w * r[j] * r[j];
                // The residual's derivative is minus the model's.
                double row[kMaxUnknowns];
                for (int a = 0; a < nModel; ++a) row[a] = -dq[a][j];
                for (int k = 0; k < nTool_; ++k) row[nModel + k] = -F[3 * j + k];
                for (int a = 0; a < u; ++a) {
                    if (row[a] == 0.0) continue;
                    const double wa = w * row[a];
                    g[a] += wa * r[j];
                    double* Na = N + a * kMaxUnknowns;
                    for (int b = a; b < u; ++b) Na[b] += wa * row[b];
                }
            }
        } else {
            const double w = s_.w_[at(i)];
            if (w == 0.0) continue;
            const double D = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double r = D - st.rho;
            squares += w * r * r;
            double row[kMaxUnknowns];
            const double inv = D > 0.0 ? 1.0 / D : 0.0;
            for (int a = 0; a < nModel; ++a)
                row[a] = -(d[0] * dq[a][0] + d[1] * dq[a][1] + d[2] * dq[a][2]) * inv;
            if (nTool_) row[nModel] = -1.0;
            for (int a = 0; a < u; ++a) {
                const double wa = w * row[a];
                g[a] += wa * r;
                double* Na = N + a * kMaxUnknowns;
                for (int b = a; b < u; ++b) Na[b] += wa * row[b];
            }
        }
    }
    for (int a = 0; a < u; ++a)
        for (int b = 0; b < a; ++b) N[a * kMaxUnknowns + b] = N[b * kMaxUnknowns + a];
    return std::isfinite(squares);
}

void SampledToolFit::step(const State& st, const double* dx, State& out) const {
    out = st;
    int c = 0;
    for (int j = 0; j < 3; ++j)
        if (!heldTra_[at(j)]) out.t[j] += dx[c++];
    if (allAngles_) {
        const double w[3] = {dx[c], dx[c + 1], dx[c + 2]};
        c += 3;
        out.Q = multiply(turnBy(w), st.Q);  // the angles follow in paramsOf()
    } else if (nRot_ > 0) {
        for (int k = 0; k < 3; ++k)
            if (!heldRot_[at(k)]) out.angles[at(k)] = std::remainder(st.angles[at(k)] + dx[c++], 2 * kPi);
        out.Q = rotationOfAngles(out.angles[0], out.angles[1], out.angles[2]);
    }
    if (scaleXyz_) {
        const double s = st.S[0] + dx[c++];
        out.S[0] = out.S[1] = out.S[2] = s;
    } else {
        for (int k = 0; k < 3; ++k)
            if (freeScale_[at(k)]) out.S[k] += dx[c++];
    }
    if (s_.offset_) {
        if (toolFree_)
            for (int k = 0; k < 3; ++k) out.v[k] += dx[c++];
    } else if (toolFree_) {
        out.rho += dx[c++];
    }
    refresh(out);
}

void SampledToolFit::iterate(SampledRun& run, std::int32_t iterations) const {
    const int u = nU_;
    State st;
    stateOf(run.params, st);
    double N[kMaxUnknowns * kMaxUnknowns], g[kMaxUnknowns], base = 0.0;
    auto damped = [&](double lambda, double floor, double* dx) {
        double A[kMaxUnknowns][kMaxUnknowns], b[kMaxUnknowns];
        for (int a = 0; a < u; ++a) {
            for (int k = 0; k < u; ++k) A[a][k] = N[a * kMaxUnknowns + k];
            const double diagonal = N[a * kMaxUnknowns + a];
            // An unknown no point sees stays where it is.
            A[a][a] = diagonal > 0.0 ? diagonal * (1.0 + lambda) : 1.0;
            b[a] = -g[a];
        }
        return solveCholesky(A, b, u, dx, floor);
    };
    if (!normalEquations(st, N, g, base)) {
        run.squares = std::numeric_limits<double>::infinity();
        run.settled = true;
        return;
    }
    if (run.iterations == 0) {
        double dx[kMaxUnknowns];
        run.regular = u == 0 || damped(0.0, kRegularPivot, dx);
    }
    run.squares = base;
    if (u == 0) {
        run.settled = true;
        return;
    }
    double lambda = run.damping > 0.0 ? run.damping : kFirstDamping;
    for (std::int32_t it = 0; it < iterations && !run.settled; ++it) {
        bool lowered = false;
        while (lambda <= kLargestDamping) {
            double dx[kMaxUnknowns];
            if (damped(lambda, 0.0, dx)) {
                State trial;
                step(st, dx, trial);
                const double sum = squaresAt(trial);
                if (sum < base) {
                    const bool small = base - sum <= kSettledShare * base;
                    st = trial;
                    lambda = std::max(1e-12, lambda / 3);
                    lowered = true;
                    ++run.iterations;
                    if (small) run.settled = true;
                    if (!normalEquations(st, N, g, base)) run.settled = true;
                    break;
                }
            }
            lambda *= 10;
        }
        if (!lowered) run.settled = true;
    }
    run.damping = lambda;
    run.squares = base;
    paramsOf(st, run.params, run.params);
}

void SampledToolFit::turnedPoints(const State& st, std::vector<double> (&p)[3]) const {
    for (int j = 0; j < 3; ++j) p[j].assign(at(s_.n_), 0.0);
    for (std::int32_t i = 0; i < s_.n_; ++i) {
        const double m[3] = {s_.m_[0][at(i)], s_.m_[1][at(i)], s_.m_[2][at(i)]};
        for (int j = 0; j < 3; ++j) p[j][at(i)] = s_.o_[j][at(i)] - dot(st.A[at(j)], m);
    }
}

bool SampledToolFit::complete(ParamBlock& params, Completion how) const {
    State st;
    stateOf(params, st);
    const std::int32_t n = s_.n_;
    // What the turned points leave: p = o' − A·m'.
    std::vector<double> p[3];
    turnedPoints(st, p);
    int freeTra[3], nt = 0;
    for (int j = 0; j < 3; ++j)
        if (!heldTra_[at(j)]) freeTra[nt++] = j;
    if (s_.offset_) {
        // o' − A·m' = t + M·v: linear in the free translations and the offset vector.
        const int u = nt + (toolFree_ ? 3 : 0);
        if (u == 0) return true;
        std::vector<double> N(at(u * u), 0.0), b(at(u), 0.0), z;
        for (std::int32_t i = 0; i < n; ++i) {
            const double* F = &s_.frames_[at(9 * i)];
            for (int j = 0; j < 3; ++j) {
                const double w = s_.w_[at(3 * i + j)];
                if (w == 0.0) continue;
                double row[6] = {0, 0, 0, 0, 0, 0};
                double rhs = p[j][at(i)];
                for (int a = 0; a < nt; ++a) row[a] = freeTra[a] == j ? 1.0 : 0.0;
                if (heldTra_[at(j)]) rhs -= st.t[j];
                if (toolFree_)
                    for (int k = 0; k < 3; ++k) row[nt + k] = F[3 * j + k];
                else
                    rhs -= F[3 * j] * st.v[0] + F[3 * j + 1] * st.v[1] + F[3 * j + 2] * st.v[2];
                for (int a = 0; a < u; ++a) {
                    b[at(a)] += w * row[a] * rhs;
                    for (int c = 0; c < u; ++c) N[at(a * u + c)] += w * row[a] * row[c];
                }
            }
        }
        if (!solveGeneral(N, b, u, z, 1e-10)) return false;
        for (int a = 0; a < nt; ++a) st.t[freeTra[a]] = z[at(a)];
        if (toolFree_)
            for (int k = 0; k < 3; ++k) st.v[k] = z[at(nt + k)];
        paramsOf(st, params, params);
        return std::all_of(params.begin() + 1, params.end(), [](double v) { return std::isfinite(v); });
    }
    // R Dist: the weighted mean of the free translations' part, R Dist the mean distance left; or the
    // algebraic sphere through the points.
    double sw = 0.0, mean[3] = {0, 0, 0};
    for (std::int32_t i = 0; i < n; ++i) {
        sw += s_.w_[at(i)];
        for (int j = 0; j < 3; ++j) mean[j] += s_.w_[at(i)] * p[j][at(i)];
    }
    if (!(sw > 0.0)) return false;
    for (int j = 0; j < 3; ++j) mean[j] /= sw;
    double centre[3] = {mean[0], mean[1], mean[2]};
    if (how == Completion::Sphere) {
        if (nt == 0) return false;
        const int u = nt + 1;
        std::vector<double> N(at(u * u), 0.0), b(at(u), 0.0), z;
        double spread = 0.0;
        for (std::int32_t i = 0; i < n; ++i) {
            const double w = s_.w_[at(i)];
            if (w == 0.0) continue;
            double row[4], rhs = 0.0;
            for (int j = 0; j < 3; ++j) {
                rhs += p[j][at(i)] * p[j][at(i)];
                spread = std::max(spread, std::fabs(p[j][at(i)] - mean[j]));
            }
            for (int j = 0; j < 3; ++j)
                if (heldTra_[at(j)]) rhs -= 2.0 * p[j][at(i)] * st.t[j];
            for (int a = 0; a < nt; ++a) row[a] = 2.0 * p[freeTra[a]][at(i)];
            row[nt] = -1.0;
            for (int a = 0; a < u; ++a) {
                b[at(a)] += w * row[a] * rhs;
                for (int c = 0; c < u; ++c) N[at(a * u + c)] += w * row[a] * row[c];
            }
        }
        if (!solveGeneral(N, b, u, z, 1e-10)) return false;
        for (int a = 0; a < nt; ++a) centre[freeTra[a]] = z[at(a)];
        // Near one plane the sphere grows without bound: no start of a tool.
        double away = 0.0;
        for (int j = 0; j < 3; ++j) away = std::max(away, std::fabs(centre[j] - mean[j]));
        if (!(away <= kLargestSphere * spread)) return false;
    }
    for (int a = 0; a < nt; ++a) st.t[freeTra[a]] = centre[freeTra[a]];
    if (toolFree_) {
        double sum = 0.0;
        for (std::int32_t i = 0; i < n; ++i) {
            double d2 = 0.0;
            for (int j = 0; j < 3; ++j) {
                const double d = p[j][at(i)] - st.t[j];
                d2 += d * d;
            }
            sum += s_.w_[at(i)] * std::sqrt(d2);
        }
        st.rho = sum / sw;
    }
    paramsOf(st, params, params);
    return std::all_of(params.begin() + 1, params.end(), [](double v) { return std::isfinite(v); });
}

double SampledToolFit::meanDistanceLeft(const ParamBlock& params) const {
    State st;
    stateOf(params, st);
    std::vector<double> p[3];
    turnedPoints(st, p);
    const std::int32_t n = s_.n_;
    double sw = 0.0, mean[3] = {0, 0, 0};
    for (std::int32_t i = 0; i < n; ++i) {
        const double w =
            s_.offset_ ? (s_.w_[at(3 * i)] + s_.w_[at(3 * i + 1)] + s_.w_[at(3 * i + 2)]) : s_.w_[at(i)];
        sw += w;
        for (int j = 0; j < 3; ++j) mean[j] += w * p[j][at(i)];
    }
    if (!(sw > 0.0)) return 0.0;
    double t[3];
    for (int j = 0; j < 3; ++j) t[j] = heldTra_[at(j)] ? st.t[j] : mean[j] / sw;
    double sum = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double w =
            s_.offset_ ? (s_.w_[at(3 * i)] + s_.w_[at(3 * i + 1)] + s_.w_[at(3 * i + 2)]) : s_.w_[at(i)];
        sum += w * std::hypot(p[0][at(i)] - t[0], p[1][at(i)] - t[1], p[2][at(i)] - t[2]);
    }
    return sum / sw;
}

double SampledToolFit::spread() const {
    double largest = 0.0;
    for (std::int32_t i = 0; i < s_.n_; ++i)
        largest = std::max({largest, std::hypot(s_.m_[0][at(i)], s_.m_[1][at(i)], s_.m_[2][at(i)]),
                            std::hypot(s_.o_[0][at(i)], s_.o_[1][at(i)], s_.o_[2][at(i)])});
    return largest;
}

std::optional<ParamBlock> SampledToolFit::linearStart(const ParamBlock& params, double* heldApart) const {
    State at0;
    stateOf(params, at0);
    const Rotation3 KS = [&] {
        Rotation3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[at(i)][at(j)] = s_.K_[at(i)][at(j)] * at0.S[j];
        return r;
    }();
    const std::int32_t n = s_.n_;
    // Unknowns: L (9, row by row) in o' ≈ t + L·x' with x' = K·S·m'; then the offset vector: t (3),
    // v (3); R Dist: t (3), w = Lᵀ·t (3), c = |t|² − R Dist² (1).
    const int u = s_.offset_ ? 15 : 16;
    std::vector<double> N(at(u * u), 0.0), b(at(u), 0.0), z;
    std::int32_t seen = 0;
    auto add = [&](const double* row, double rhs, double w) {
        for (int a = 0; a < u; ++a) {
            if (row[a] == 0.0) continue;
            b[at(a)] += w * row[a] * rhs;
            for (int c = 0; c < u; ++c) N[at(a * u + c)] += w * row[a] * row[c];
        }
    };
    for (std::int32_t i = 0; i < n; ++i) {
        const double m[3] = {s_.m_[0][at(i)], s_.m_[1][at(i)], s_.m_[2][at(i)]};
        const double x[3] = {dot(KS[0], m), dot(KS[1], m), dot(KS[2], m)};
        const double o[3] = {s_.o_[0][at(i)], s_.o_[1][at(i)], s_.o_[2][at(i)]};
        double row[16];
        if (s_.offset_) {
            const double* F = &s_.frames_[at(9 * i)];
            bool any = false;
            for (int j = 0; j < 3; ++j) {
                const double w = s_.w_[at(3 * i + j)];
                if (w == 0.0) continue;
                any = true;
                std::fill(row, row + 16, 0.0);
                for (int k = 0; k < 3; ++k) row[3 * j + k] = x[k];
                row[9 + j] = 1.0;
                for (int k = 0; k < 3; ++k) row[12 + k] = F[3 * j + k];
                add(row, o[j], w);
            }
            if (any) ++seen;
        } else {
            const double w = s_.w_[at(i)];
            if (w == 0.0) continue;
            ++seen;
            // |o − t − L·x|² = R²: −2·oᵀL·x − 2·oᵀt + 2·wᵀx + c = −|o|² − |x|² (|L·x| = |x| for a turn).
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) row[3 * j + k] = -2.0 * o[j] * x[k];
            for (int j = 0; j < 3; ++j) row[9 + j] = -2.0 * o[j], row[12 + j] = 2.0 * x[j];
            row[15] = 1.0;
            add(row, -(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]) - (x[0] * x[0] + x[1] * x[1] + x[2] * x[2]),
                w);
        }
    }
    if (seen < (s_.offset_ ? 5 : 16)) return std::nullopt;
    if (!solveGeneral(N, b, u, z, 1e-11)) return std::nullopt;
    double S[4][4] = {};
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) S[c + 1][a + 1] = z[at(3 * a + c)];  // S = Lᵀ
    const std::optional<WorkMatrix> W = rotationOfCrossMoments(S);
    if (!W) return std::nullopt;
    Rotation3 Q{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Q[at(i)][at(j)] = (*W)[at(i + 1)][at(j + 1)];
    ParamBlock start = params;
    const auto angles = anglesOfRotation(Q, heldRot_, {params[kRotX], params[kRotY], params[kRotZ]});
    for (int j = 0; j < 3; ++j) start[at(kRotX + j)] = angles[at(j)];
    if (heldApart) {
        // The turn between the free rotation and the one with the held angles, over the points' size.
        const Rotation3 H = rotationOfAngles(angles[0], angles[1], angles[2]);
        double trace = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) trace += Q[at(i)][at(j)] * H[at(i)][at(j)];
        double apart = std::acos(std::max(-1.0, std::min(1.0, (trace - 1.0) / 2.0))) * spread();
        // A held translation against the free one, both at the sample's centroids (T − oc + Q·K·S·mc).
        const double* t = &z[9];
        for (int j = 0; j < 3; ++j) {
            if (!heldTra_[at(j)]) continue;
            double turned = 0.0;
            for (int k = 0; k < 3; ++k) turned += Q[at(j)][at(k)] * dot(KS[at(k)], s_.mc_);
            apart = std::max(apart, std::fabs(params[at(kTraX + j)] - s_.oc_[j] + turned - t[j]));
        }
        // A held tool against the free one.
        if (!toolFree_ && s_.offset_) {
            for (int k = 0; k < 3; ++k)
                apart = std::max(apart, std::fabs(params[at(kRvecX + k)] - z[at(12 + k)]));
        } else if (!toolFree_) {
            const double r2 = t[0] * t[0] + t[1] * t[1] + t[2] * t[2] - z[15];
            apart = std::max(apart, r2 > 0.0 ? std::fabs(params[kRDist] - std::sqrt(r2)) : params[kRDist]);
        }
        *heldApart = apart;
    }
    ParamBlock byMean = start;
    const bool mean = complete(byMean, Completion::Mean);
    if (s_.offset_ || !complete(start, Completion::Sphere)) {
        if (!mean) return std::nullopt;
        return byMean;
    }
    return !mean || squares(start) <= squares(byMean) ? start : byMean;
}

}  // namespace kal
