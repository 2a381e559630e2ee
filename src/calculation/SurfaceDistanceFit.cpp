#include "calculation/SurfaceDistanceFit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/CalcRefused.h"
#include "engine/DesignMatrix.h"
#include "engine/TransformModel.h"
#include "shared/Errors.h"
#include "shared/MatrixOps.h"
#include "shared/Vectors.h"

namespace kal {

namespace {

using Square = SurfaceDistanceFit::Square;
using Column = SurfaceDistanceFit::Column;

// Damping factors: after a correction is taken the step comes nearer to Gauss–Newton, after one is
// refused it gets shorter. The floor keeps the scaled system well away from singular; the ceiling
// only guards the trial loop (the correction is far below any limit long before).
constexpr double kDampingDown = 0.1;
constexpr double kDampingUp = 10.0;
constexpr double kDampingFloor = 1e-12;
constexpr int kMaxTrials = 60;
// Below this damping the step tries the Gauss–Newton correction first (and the damping starts here
// again when that fails).
constexpr double kGaussNewtonDamping = 1e-4;
// The bent path is halved at most this many times; a correction that must be shorter still is
// left to the damping, which keeps its length from step to step.
constexpr int kMaxHalvings = 4;
// Events are let through (by the context's 50 ms clock) at the start of every pass and every so
// many points within it: a fit of a few thousand points makes hundreds of passes where the walk
// along a valley's floor tries its places, and must stay responsive throughout.
constexpr std::size_t kPollEveryPoints = 4096;
// Eigenvalues of the scaled normal matrix (unit diagonal, so the largest is at most u) below this
// share of the largest are directions the points do not determine.
constexpr double kRankTolerance = 1e-12;
// Directions of the values that are not scales weaker than this share of their strongest are left
// out where a scale's column is regressed on them: the points hold them by rounding alone (or,
// on one ring, by a tilt about the point where the normals meet), and a coefficient along them
// would only echo that.
constexpr double kTradeRankTolerance = 1e-9;
// A parameter takes part in such a direction when its share of the (scaled, unit) direction
// exceeds this.
constexpr double kOpenShare = 1e-8;
// A parameter that moves the points along the surface only (rot z'' about the axis with tra x and
// tra y held on it) changes their distances by rounding alone: where its distance column, squared,
// is below this share of its movement of the points, squared, it is scaled by that movement
// instead of being blown up to a unit column of rounding, and shows as a direction the points
// leave open.
constexpr double kAlongSurfaceShare = 1e-16;

// A held direction whose part outside the directions held before it is below this share of it
// (squared) is one of them.
constexpr double kHeldRounding = 1e-18;

}  // namespace

void syncWorkingRotation(JobState& job) {
    job.RotXSeed = job.RotX();
    job.RotYSeed = job.RotY();
    job.RotZSeed = job.RotZ();
}

void symmetricEigen(Square& a, Square& q, int u) {
    for (int i = 1; i <= u; ++i)
        for (int j = 1; j <= u; ++j) q[i][j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0, scale = 0.0;
        for (int i = 1; i <= u; ++i) {
            scale += a[i][i] * a[i][i];
            for (int j = i + 1; j <= u; ++j) off += a[i][j] * a[i][j];
        }
        if (off <= 1e-32 * scale || off == 0.0) return;
        for (int p = 1; p <= u; ++p)
            for (int r = p + 1; r <= u; ++r) {
                if (a[p][r] == 0.0) continue;
                const double theta = (a[r][r] - a[p][p]) / (2.0 * a[p][r]);
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 1; k <= u; ++k) {  // a := a·J
                    const double akp = a[k][p], akr = a[k][r];
                    a[k][p] = c * akp - s * akr;
                    a[k][r] = s * akp + c * akr;
                }
                for (int k = 1; k <= u; ++k) {  // a := Jᵀ·a
                    const double apk = a[p][k], ark = a[r][k];
                    a[p][k] = c * apk - s * ark;
                    a[r][k] = s * apk + c * ark;
                }
                for (int k = 1; k <= u; ++k) {
                    const double qkp = q[k][p], qkr = q[k][r];
                    q[k][p] = c * qkp - s * qkr;
                    q[k][r] = s * qkp + c * qkr;
                }
            }
    }
}

namespace {

// The slots of the unknowns 1..u in column order (slots 1..13 that float).
std::vector<int> unknownSlots(const DesignLayout& layout) {
    std::vector<int> slots{0};
    for (int slot = 1; slot <= 13; ++slot)
        if (layout.isFloat[static_cast<std::size_t>(slot)]) slots.push_back(slot);
    return slots;
}

// Adds the corrections as the solver does: angles kept in (-π, π], scale xyz driving the three
// axis scales.
void applyCorrections(JobState& job, const std::vector<int>& slots, const Column& x) {
    auto& p = job.Params;
    for (std::size_t c = 1; c < slots.size(); ++c) addCorrection(p, slots[c], x[c]);
    syncWorkingRotation(job);
}

bool weighs(const Matrix& P, std::int32_t k) {
    return P(3 * k - 2, 1) != 0.0 || P(3 * k - 1, 1) != 0.0 || P(3 * k, 1) != 0.0;
}

}  // namespace

double normalWeight(const SurfaceFoot& foot, double px, double py, double pz) {
    return px * foot.nx * foot.nx + py * foot.ny * foot.ny + pz * foot.nz * foot.nz;
}

SurfaceDistanceFit::SurfaceDistanceFit(JobState& job, EngineContext& engine, const Matrix& P, double limit,
                                       bool weighedOnly)
    : job_(job),
      engine_(engine),
      controls_(engine.controls),
      P_(P),
      limit_(limit),
      states_(job.ParamState),
      search_(job.ShapeProfile) {
    const DesignLayout layout = decideDesignLayout(job, controls_, job.ParamState);
    if (layout.rDistMode || layout.useAbcTerms || layout.offsetColumns || layout.nU != layout.nU13)
        throw CalcRefused("The surface fit estimates no R Dist and no offset vector: untick them.");
    if (P.rows() < 3 * job.IdenticalCount)
        throw CalcRefused("The weights do not cover the identical points.");
    points_.reserve(static_cast<std::size_t>(job.IdenticalCount));
    for (std::int32_t k = 1; k <= job.IdenticalCount; ++k)
        if (!weighedOnly || weighs(P, k)) points_.push_back(k);
}

double SurfaceDistanceFit::evaluate(std::vector<SurfaceFoot>& feet, std::vector<double>& distances,
                                    std::vector<SmoothDistance>* smoothed) {
    const JobState& job = job_;
    if (&feet == &feet_) takenHere_ = false;
    feet.resize(points_.size() + 1);
    distances.resize(points_.size() + 1);
    if (smoothed) smoothed->resize(points_.size() + 1);
    const PointTransform model(job);
    double sum = 0.0;
    for (std::size_t i = 1; i <= points_.size(); ++i) {
        if (i % kPollEveryPoints == 1) engine_.poll();
        const std::int32_t k = points_[i - 1];
        double t[3];
        model.apply(job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[static_cast<std::size_t>(k)], t[0], t[1], t[2]);
        SurfaceFoot& f = feet[i];
        search_.find(t[0], t[1], t[2], f);
        if (smoothed_) {
            // The distance from the smoothed surface; its gradient stands in for the normal.
            const SmoothDistance s = smoothedDistance(job.ShapeProfile, f, t[0], t[1], t[2]);
            if (smoothed) (*smoothed)[i] = s;
            f.nx = s.gx;
            f.ny = s.gy;
            f.nz = s.gz;
            f.atVertex = false;
            distances[i] = s.d;
            sum += normalWeight(f, P_(3 * k - 2, 1), P_(3 * k - 1, 1), P_(3 * k, 1)) * s.d * s.d;
            continue;
        }
        const double r[3] = {t[0] - f.x, t[1] - f.y, t[2] - f.z};
        distances[i] = f.nx * r[0] + f.ny * r[1] + f.nz * r[2];
        for (int j = 0; j < 3; ++j) sum += P_(3 * k - 2 + j, 1) * r[j] * r[j];
    }
    return checkedFinite(sum, "the sum of squared surface distances");
}

SurfaceDistanceFit::Linearisation SurfaceDistanceFit::linearise(bool ringRows,
                                                                const std::vector<SmoothDistance>* spreads) {
    JobState& job = job_;
    Linearisation lin;
    // J_k = nᵀ·∂t/∂p, d_k = nᵀ·(t - foot) at the current parameters and foot points.
    DesignRowBuilder builder(job, controls_, states_);
    lin.slots = unknownSlots(builder.layout());
    const int u = static_cast<int>(lin.slots.size()) - 1;
    Square N{};
    Column g{}, moves{};  // moves: Σ of each column's weighted movement of the points, squared
    auto add = [&](const Column& row, double w, double residual) {
        if (w == 0.0) return;
        for (int c = 1; c <= u; ++c) {
            g[c] += w * row[c] * residual;
            for (int e = c; e <= u; ++e) N[c][e] += w * row[c] * row[e];
        }
    };
    rows_.clear();
    rows_.reserve(points_.size());
    {
        double a[3][kParamCount + 1];
        for (std::size_t i = 1; i <= points_.size(); ++i) {
            if (i % kPollEveryPoints == 1) engine_.poll();
            const std::int32_t k = points_[i - 1];
            if (!weighs(P_, k)) continue;
            const auto kz = static_cast<std::size_t>(k);
            const SurfaceFoot& f = feet_[i];
            const double px = P_(3 * k - 2, 1), py = P_(3 * k - 1, 1), pz = P_(3 * k, 1);
            const double w = normalWeight(f, px, py, pz);
            if (w == 0.0) continue;
            const double x[4] = {0.0, job.MCS_X[k], job.MCS_Y[k], job.MCS_Z[kz]};
            builder.columnsAt(x, a);
            for (int c = 1; c <= u; ++c)
                moves[c] += px * a[0][c] * a[0][c] + py * a[1][c] * a[1][c] + pz * a[2][c] * a[2][c];
            const double d = distances_[i];
            // Filled where it is kept: a copy of the row cost more than its sums.
            DistanceRow& row = rows_.emplace_back();
            row.index = i;
            row.w = w;
            for (int c = 1; c <= u; ++c) row.a[c] = f.nx * a[0][c] + f.ny * a[1][c] + f.nz * a[2][c];
            if (spreads) {
                const SmoothDistance& sd = (*spreads)[i];
                Column slide{};
                for (int c = 1; c <= u; ++c) slide[c] = sd.tx * a[0][c] + sd.ty * a[1][c] + sd.tz * a[2][c];
                const double along = px * sd.tx * sd.tx + py * sd.ty * sd.ty + pz * sd.tz * sd.tz;
                add(slide, along * sd.turnSpread * sd.turnSpread, 0.0);
            }
            if (!ringRows || !f.atVertex) {
                add(row.a, w, d);
                continue;
            }
            // A foot on a ring of the profile: the point's distance from the ring curves across the
            // normal as sharply as 1/d, and its linearisation along the normal alone would not see
            // that the ring holds the point sideways. The residual vector t − foot = d·n lies in
            // the point's half-plane: its radial and axial parts are the rows (on the axis, at the
            // apex, its three parts).
            const double ring = std::hypot(f.x, f.y);
            Column part{};
            if (ring > 0.0) {
                const double c = f.x / ring, s = f.y / ring;
                for (int e = 1; e <= u; ++e) part[e] = c * a[0][e] + s * a[1][e];
                add(part, px * c * c + py * s * s, d * (f.nx * c + f.ny * s));
                for (int e = 1; e <= u; ++e) part[e] = a[2][e];
                add(part, pz, d * f.nz);
            } else {
                const double weight[3] = {px, py, pz}, normal[3] = {f.nx, f.ny, f.nz};
                for (int i = 0; i < 3; ++i) {
                    for (int e = 1; e <= u; ++e) part[e] = a[i][e];
                    add(part, weight[i], d * normal[i]);
                }
            }
        }
    }
    for (int c = 1; c <= u; ++c)
        for (int e = 1; e < c; ++e) N[c][e] = N[e][c];

    // Scaled by the diagonal, so that millimetres and radians weigh alike in the damping.
    for (int c = 1; c <= u; ++c) {
        checkedFinite(N[c][c], "the normal equations of the surface fit");
        const double diagonal = N[c][c] >= kAlongSurfaceShare * moves[c] ? N[c][c] : moves[c];
        lin.scale[c] = diagonal > 0.0 ? 1.0 / std::sqrt(diagonal) : 0.0;
    }
    Column gs{};
    for (int c = 1; c <= u; ++c) {
        gs[c] = g[c] * lin.scale[c];
        for (int e = 1; e <= u; ++e) lin.eigen[c][e] = N[c][e] * lin.scale[c] * lin.scale[e];
    }
    if (!held_.empty() || !heldShapeChanges_.empty() || !heldPoseChanges_.empty() || scalesAlongOneChange_)
        holdInScaledSpace(lin, gs);
    symmetricEigen(lin.eigen, lin.vectors, u);
    double largestEigen = 0.0;
    for (int c = 1; c <= u; ++c) largestEigen = std::max(largestEigen, lin.eigen[c][c]);
    for (int k = 1; k <= u; ++k) {
        lin.open[k] = !(lin.eigen[k][k] > kRankTolerance * largestEigen);
        if (lin.open[k]) continue;
        for (int c = 1; c <= u; ++c) lin.projected[k] += lin.vectors[c][k] * gs[c];
    }
    return lin;
}

void SurfaceDistanceFit::holdInScaledSpace(Linearisation& lin, Column& gs) const {
    const int u = static_cast<int>(lin.slots.size()) - 1;
    // An orthonormal basis of the held directions in the scaled parameters (x = S·x_s), by
    // Gram–Schmidt; the normal matrix and the gradient are projected onto its complement, where
    // the eigen-decomposition then finds the held directions open.
    std::vector<Column> basis;
    // The held changes of the scales and shape angles in column order (none where they are held
    // whole).
    std::vector<Column> held;
    for (const SlotChange& byslot : heldShapeChanges_) {
        Column change{};
        bool shape = false;
        for (int c = 1; c <= u; ++c) {
            const auto slot = static_cast<std::size_t>(lin.slots[static_cast<std::size_t>(c)]);
            if (slot < kScaleX || slot > kZtoXY) continue;
            change[c] = byslot[slot];
            shape = shape || change[c] != 0.0;
        }
        if (shape) held.push_back(change);
    }
    for (const SlotChange& byslot : heldPoseChanges_) {
        Column change{};
        bool any = false;
        for (int c = 1; c <= u; ++c) {
            change[c] = byslot[static_cast<std::size_t>(lin.slots[static_cast<std::size_t>(c)])];
            any = any || change[c] != 0.0;
        }
        if (any) held.push_back(change);
    }
    if (scalesAlongOneChange_) {
        // Every scale column, less its part along the free change (in the scaled parameters).
        Column free{};
        double norm = 0.0;
        for (int c = 1; c <= u; ++c) {
            const auto slot = static_cast<std::size_t>(lin.slots[static_cast<std::size_t>(c)]);
            if (slot < kScaleX || slot > kScaleXYZ || !(lin.scale[c] > 0.0)) continue;
            free[c] = freeScaleChange_[slot] / lin.scale[c];
            norm += free[c] * free[c];
        }
        norm = std::sqrt(norm);
        for (int c = 1; c <= u; ++c) {
            const auto slot = static_cast<std::size_t>(lin.slots[static_cast<std::size_t>(c)]);
            if (slot < kScaleX || slot > kScaleXYZ || !(lin.scale[c] > 0.0)) continue;
            Column e{};
            e[c] = 1.0;
            if (norm > 0.0)
                for (int k = 1; k <= u; ++k) e[k] -= free[c] * free[k] / (norm * norm);
            for (int k = 1; k <= u; ++k) e[k] *= lin.scale[k];  // back to the parameters' own units
            held.push_back(e);
        }
    }
    held.insert(held.end(), held_.begin(), held_.end());
    for (const Column& h : held) {
        Column b{};
        for (int c = 1; c <= u; ++c) b[c] = lin.scale[c] > 0.0 ? h[c] / lin.scale[c] : 0.0;
        double given = 0.0;
        for (int c = 1; c <= u; ++c) given += b[c] * b[c];
        for (const Column& e : basis) {
            double dot = 0.0;
            for (int c = 1; c <= u; ++c) dot += b[c] * e[c];
            for (int c = 1; c <= u; ++c) b[c] -= dot * e[c];
        }
        double norm = 0.0;
        for (int c = 1; c <= u; ++c) norm += b[c] * b[c];
        // A direction the basis already holds but for rounding adds none.
        if (!(norm > kHeldRounding * given) || !std::isfinite(norm)) continue;
        norm = std::sqrt(norm);
        for (int c = 1; c <= u; ++c) b[c] /= norm;
        basis.push_back(b);
    }
    // P = I − Σ b·bᵀ; N := P·N·P, g := P·g.
    auto project = [&](Column& v) {
        for (const Column& e : basis) {
            double dot = 0.0;
            for (int c = 1; c <= u; ++c) dot += v[c] * e[c];
            for (int c = 1; c <= u; ++c) v[c] -= dot * e[c];
        }
    };
    project(gs);
    for (int c = 1; c <= u; ++c) {
        Column row{};
        for (int e = 1; e <= u; ++e) row[e] = lin.eigen[c][e];
        project(row);
        for (int e = 1; e <= u; ++e) lin.eigen[c][e] = row[e];
    }
    for (int e = 1; e <= u; ++e) {
        Column col{};
        for (int c = 1; c <= u; ++c) col[c] = lin.eigen[c][e];
        project(col);
        for (int c = 1; c <= u; ++c) lin.eigen[c][e] = col[c];
    }
}

std::array<bool, kParamCount + 1> SurfaceDistanceFit::undeterminedSlots() {
    syncWorkingRotation(job_);
    evaluate(feet_, distances_);
    const Linearisation lin = linearise(false);
    const int u = static_cast<int>(lin.slots.size()) - 1;
    std::array<bool, kParamCount + 1> out{};
    for (int k = 1; k <= u; ++k) {
        if (!lin.open[k]) continue;
        // The direction is a unit vector of the scaled parameters: a share this small moves no
        // point by more than rounding.
        for (int c = 1; c <= u; ++c)
            if (std::fabs(lin.vectors[c][k]) > kOpenShare) out[static_cast<std::size_t>(lin.slots[c])] = true;
    }
    return out;
}

std::vector<SurfaceDistanceFit::Column> SurfaceDistanceFit::weakestDirections(int count) {
    JobState& job = job_;
    syncWorkingRotation(job);
    evaluate(feet_, distances_);
    const Linearisation lin = linearise(false);
    const int u = static_cast<int>(lin.slots.size()) - 1;
    std::vector<int> order;
    for (int k = 1; k <= u; ++k)
        if (!lin.open[k]) order.push_back(k);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return lin.eigen[a][a] < lin.eigen[b][b]; });
    if (order.size() > static_cast<std::size_t>(std::max(count, 0)))
        order.resize(static_cast<std::size_t>(count));
    std::vector<Column> out;
    DesignRowBuilder builder(job, controls_, states_);
    double a[3][kParamCount + 1];
    for (int k : order) {
        Column x{};
        for (int c = 1; c <= u; ++c) x[c] = lin.vectors[c][k] * lin.scale[c];
        // The largest displacement of a point along the direction, to first order.
        double largest = 0.0;
        for (const std::int32_t point : points_) {
            const auto kz = static_cast<std::size_t>(point);
            const double m[4] = {0.0, job.MCS_X[point], job.MCS_Y[point], job.MCS_Z[kz]};
            builder.columnsAt(m, a);
            double moved[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < 3; ++i)
                for (int c = 1; c <= u; ++c) moved[i] += a[i][c] * x[c];
            largest =
                std::max(largest, std::sqrt(moved[0] * moved[0] + moved[1] * moved[1] + moved[2] * moved[2]));
        }
        if (!(largest > 0.0) || !std::isfinite(largest)) continue;
        for (int c = 1; c <= u; ++c) x[c] /= largest;
        out.push_back(x);
    }
    return out;
}

ScaleTrade SurfaceDistanceFit::scaleTrade() {
    SlotFlags scales{};
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) scales[static_cast<std::size_t>(slot)] = true;
    return trade(scales);
}

ScaleTrade SurfaceDistanceFit::trade(const SlotFlags& group) {
    syncWorkingRotation(job_);
    evaluate(feet_, distances_);
    const Linearisation lin = linearise(false);
    const int u = static_cast<int>(lin.slots.size()) - 1;
    ScaleTrade out;
    std::vector<int> scales, others;  // columns of the group and of the values outside it
    for (int c = 1; c <= u; ++c) {
        const int slot = lin.slots[static_cast<std::size_t>(c)];
        (group[static_cast<std::size_t>(slot)] ? scales : others).push_back(c);
    }
    if (scales.empty() || others.empty()) return out;
    // The scaled normal matrix from its eigen-decomposition, N = V·Λ·Vᵀ.
    auto normal = [&](int c, int e) {
        double n = 0.0;
        for (int k = 1; k <= u; ++k) n += lin.vectors[c][k] * lin.eigen[k][k] * lin.vectors[e][k];
        return n;
    };
    const int m = static_cast<int>(others.size()), ms = static_cast<int>(scales.size());
    auto other = [&](int i) { return others[static_cast<std::size_t>(i - 1)]; };
    auto scale = [&](int i) { return scales[static_cast<std::size_t>(i - 1)]; };
    // N_oo⁺ over the directions of the others the points hold.
    Square a{}, q{};
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j) a[i][j] = normal(other(i), other(j));
    symmetricEigen(a, q, m);
    double largest = 0.0;
    for (int k = 1; k <= m; ++k) largest = std::max(largest, a[k][k]);
    auto regress = [&](const Column& b) {  // β = N_oo⁺·b
        Column beta{};
        for (int k = 1; k <= m; ++k) {
            if (!(a[k][k] > kTradeRankTolerance * largest)) continue;
            double along = 0.0;
            for (int i = 1; i <= m; ++i) along += q[i][k] * b[i];
            for (int i = 1; i <= m; ++i) beta[i] += q[i][k] * along / a[k][k];
        }
        return beta;
    };
    // The group's own block N_ss and what the others make up of it, N_so·N_oo⁺·N_os; the changes
    // of the group they make up best are those of the least μ of (N_ss − N_so·N_oo⁺·N_os)·x =
    // μ·N_ss·x, found through N_ss^(−1/2) over the changes that move the points at all.
    Square own{}, made{};
    std::vector<Column> betas(static_cast<std::size_t>(ms + 1));
    for (int i = 1; i <= ms; ++i) {
        Column b{};
        for (int k = 1; k <= m; ++k) b[k] = normal(other(k), scale(i));
        betas[static_cast<std::size_t>(i)] = regress(b);
    }
    for (int i = 1; i <= ms; ++i)
        for (int j = 1; j <= ms; ++j) {
            own[i][j] = normal(scale(i), scale(j));
            for (int k = 1; k <= m; ++k)
                made[i][j] += normal(scale(i), other(k)) * betas[static_cast<std::size_t>(j)][k];
        }
    Square ownVectors{};
    Square ownValues = own;
    symmetricEigen(ownValues, ownVectors, ms);
    double ownLargest = 0.0;
    for (int k = 1; k <= ms; ++k) ownLargest = std::max(ownLargest, ownValues[k][k]);
    // W = N_ss^(−1/2) over its regular directions; the reduced problem W·(N_ss − M)·W = I − W·M·W.
    std::vector<int> regular;
    for (int k = 1; k <= ms; ++k)
        if (ownValues[k][k] > kTradeRankTolerance * ownLargest) regular.push_back(k);
    const int r = static_cast<int>(regular.size());
    if (r == 0) return out;
    Square reduced{}, reducedVectors{};
    auto w = [&](int i, int k) {  // column k of W in the group's coordinates
        const int e = regular[static_cast<std::size_t>(k - 1)];
        return ownVectors[i][e] / std::sqrt(ownValues[e][e]);
    };
    for (int k = 1; k <= r; ++k)
        for (int l = 1; l <= r; ++l) {
            double v = 0.0;
            for (int i = 1; i <= ms; ++i)
                for (int j = 1; j <= ms; ++j) v += w(i, k) * (own[i][j] - made[i][j]) * w(j, l);
            reduced[k][l] = v;
        }
    symmetricEigen(reduced, reducedVectors, r);
    std::vector<int> order;
    for (int k = 1; k <= r; ++k) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return reduced[x][x] < reduced[y][y]; });
    // What share of a change (x in the group's coordinates, N_ss-length 1 after `size`) the others
    // without each of them in turn cannot make up.
    auto withoutEach = [&](const Column& change, double size, SlotValues& unexplainedWithout) {
        Column against{};  // N_os·x, the change's column against the others'
        double length = 0.0;
        for (int i = 1; i <= ms; ++i) {
            for (int k = 1; k <= m; ++k) against[k] += normal(other(k), scale(i)) * change[i] / size;
            for (int j = 1; j <= ms; ++j) length += change[i] * own[i][j] * change[j] / (size * size);
        }
        if (!(length > 0.0)) return;
        for (int without = 1; without <= m; ++without) {
            Square rest{}, restVectors{};
            for (int i = 1, ri = 1; i <= m; ++i) {
                if (i == without) continue;
                for (int j = 1, rj = 1; j <= m; ++j) {
                    if (j == without) continue;
                    rest[ri][rj++] = normal(other(i), other(j));
                }
                ++ri;
            }
            symmetricEigen(rest, restVectors, m - 1);
            double restLargest = 0.0;
            for (int k = 1; k < m; ++k) restLargest = std::max(restLargest, rest[k][k]);
            double explained = 0.0;
            for (int k = 1; k < m; ++k) {
                if (!(rest[k][k] > kTradeRankTolerance * restLargest)) continue;
                double along = 0.0;
                for (int i = 1, ri = 1; i <= m; ++i)
                    if (i != without) along += restVectors[ri++][k] * against[i];
                explained += along * along / rest[k][k];
            }
            unexplainedWithout[static_cast<std::size_t>(
                lin.slots[static_cast<std::size_t>(other(without))])] =
                std::clamp(1.0 - explained / length, 0.0, 1.0);
        }
    };
    for (int least : order) {
        Column change{};  // x = W·y in the group's coordinates
        double size = 0.0;
        for (int i = 1; i <= ms; ++i) {
            for (int k = 1; k <= r; ++k) change[i] += w(i, k) * reducedVectors[k][least];
            size = std::max(size, std::fabs(change[i]));
        }
        if (!(size > 0.0)) continue;
        TradeChange t;
        t.share = std::clamp(reduced[least][least], 0.0, 1.0);
        double largestStep = 0.0;
        for (int i = 1; i <= ms; ++i) {
            const auto slot = static_cast<std::size_t>(lin.slots[static_cast<std::size_t>(scale(i))]);
            t.scaled[slot] = change[i] / size;
            t.step[slot] = change[i] * lin.scale[scale(i)];
            largestStep = std::max(largestStep, std::fabs(t.step[slot]));
            for (int k = 1; k <= m; ++k)
                t.partners[static_cast<std::size_t>(lin.slots[static_cast<std::size_t>(other(k))])] +=
                    betas[static_cast<std::size_t>(i)][k] * change[i] / size;
        }
        if (largestStep > 0.0)
            for (double& part : t.step) part /= largestStep;
        withoutEach(change, size, t.unexplainedWithout);
        out.changes.push_back(t);
    }
    if (out.changes.empty()) return out;
    const TradeChange& first = out.changes.front();
    out.unexplained = first.share;
    out.scales = first.scaled;
    out.partners = first.partners;
    out.scaleStep = first.step;
    out.unexplainedWithout = first.unexplainedWithout;
    for (const TradeChange& t : out.changes) out.shares.push_back(t.share);
    return out;
}

void SurfaceDistanceFit::holdScales() {
    for (int slot = kScaleX; slot <= kScaleXYZ; ++slot) {
        auto& state = states_[static_cast<std::size_t>(slot)];
        if (isFloatState(state)) state = "held";
    }
}

void SurfaceDistanceFit::holdShapeAngles() {
    for (int slot = kParXY; slot <= kZtoXY; ++slot) {
        auto& state = states_[static_cast<std::size_t>(slot)];
        if (isFloatState(state)) state = "held";
    }
}

void SurfaceDistanceFit::move(const Column& x) {
    DesignRowBuilder builder(job_, controls_, states_);
    applyCorrections(job_, unknownSlots(builder.layout()), x);
}

void SurfaceDistanceFit::cofactorsOf(const Linearisation& lin, Matrix& Q) {
    const auto u = static_cast<std::int32_t>(lin.slots.size()) - 1;
    // Q = S·V·Λ⁺·Vᵀ·S over the directions the points determine (the inverse of N where they
    // determine every one).
    Q.resize(u, u);
    for (std::int32_t c = 1; c <= u; ++c)
        for (std::int32_t e = 1; e <= u; ++e) {
            double q = 0.0;
            for (int k = 1; k <= u; ++k)
                if (!lin.open[k]) q += lin.vectors[c][k] * lin.vectors[e][k] / lin.eigen[k][k];
            Q(c, e) = checkedFinite(q * lin.scale[c] * lin.scale[e], "the cofactors of the surface fit");
        }
    // Symmetric to the last bit, whatever the order of the sums.
    for (std::int32_t c = 1; c <= u; ++c)
        for (std::int32_t e = c + 1; e <= u; ++e) Q(e, c) = Q(c, e);
}

DistanceFitStatistics SurfaceDistanceFit::distanceCofactors(Matrix& Q) {
    syncWorkingRotation(job_);
    DistanceFitStatistics out;
    out.sumOfSquares = evaluate(feet_, distances_);
    const Linearisation lin = linearise(false);
    out.points = static_cast<std::int32_t>(rows_.size());
    out.slots = lin.slots;
    cofactorsOf(lin, Q);
    for (int k = 1; k < static_cast<int>(lin.slots.size()); ++k)
        if (!lin.open[k]) ++out.rank;
    return out;
}

DistanceFitStatistics SurfaceDistanceFit::smoothedCofactors(Matrix& smooth, Matrix& dimpled) {
    syncWorkingRotation(job_);
    DistanceFitStatistics out;
    std::vector<SmoothDistance> spreads;
    out.sumOfSquares = evaluate(feet_, distances_, &spreads);
    const Linearisation lin = linearise(false);
    out.points = static_cast<std::int32_t>(rows_.size());
    out.slots = lin.slots;
    cofactorsOf(lin, smooth);
    for (int k = 1; k < static_cast<int>(lin.slots.size()); ++k)
        if (!lin.open[k]) ++out.rank;
    cofactorsOf(linearise(false, &spreads), dimpled);
    return out;
}

SurfaceFitStep SurfaceDistanceFit::step() {
    JobState& job = job_;
    syncWorkingRotation(job);
    const double before = takenHere_ && job.Params == takenAt_ ? takenSum_ : evaluate(feet_, distances_);
    const Linearisation lin = linearise(true);
    const std::vector<int>& slots = lin.slots;
    const int u = static_cast<int>(slots.size()) - 1;

    // A correction is measured in millimetres and radians, a scale's as a share of the scale: the
    // points' size follows their unit (points in inch fit at 25.4 what points in mm fit at 1), and
    // the fit of the same points in any unit ends as close to its optimum.
    Column per{};
    for (int c = 1; c <= u; ++c) {
        const auto slot = static_cast<std::size_t>(slots[static_cast<std::size_t>(c)]);
        const double scale = std::fabs(job.Params[slot]);
        per[c] =
            slot >= kScaleX && slot <= kScaleXYZ && scale > 0.0 && std::isfinite(scale) ? 1.0 / scale : 1.0;
    }
    auto size = [&](const Column& x) {
        double largest = 0.0;
        for (int c = 1; c <= u; ++c) largest = std::max(largest, std::fabs(x[c]) * per[c]);
        return largest;
    };
    // x = −(N + μ·D)⁺·v in the directions the points determine, for the scaled projections p of
    // a right-hand side v (p = Vᵀ·S·v); its size.
    auto solve = [&](const Column& projected, double mu, Column& x) {
        for (int c = 1; c <= u; ++c) {
            double xs = 0.0;
            for (int k = 1; k <= u; ++k)
                if (!lin.open[k]) xs -= lin.vectors[c][k] * projected[k] / (lin.eigen[k][k] + mu);
            x[c] = xs * lin.scale[c];
        }
        return checkedFinite(size(x), "the corrections of the surface fit");
    };
    const auto start = job.Params;
    // Takes the correction x when it lowers the sum of squares; otherwise puts the parameters back
    // (the distances there stay in trialDistances_).
    auto tryCorrection = [&](const Column& x, double& after) {
        bool lower = false;
        try {
            applyCorrections(job, slots, x);
            after = evaluate(trialFeet_, trialDistances_);
            lower = after < before;
        } catch (const NumericError&) {
            trialDistances_.clear();  // a correction that throws the points out of range is too long
        }
        if (lower) {
            feet_.swap(trialFeet_);
            distances_.swap(trialDistances_);
            takenHere_ = true;
            takenAt_ = job.Params;
            takenSum_ = after;
            return true;
        }
        job.Params = start;
        syncWorkingRotation(job);
        return false;
    };
    SurfaceFitStep out;
    out.sumOfSquares = before;
    auto taken = [&](double after, double largest) {
        out.moved = true;
        out.sumOfSquares = after;
        out.largestCorrection = largest;
        return out;
    };

    // The Gauss–Newton correction.
    Column gaussNewton{};
    const double full = solve(lin.projected, 0.0, gaussNewton);
    out.largestCorrection = full;
    double after = before;
    if (full < limit_) {
        // What remains of the correction is below the limit.
        if (full > 0.0 && tryCorrection(gaussNewton, after)) taken(after, full);
        out.converged = true;
        return out;
    }
    // Far from a minimum, where the last corrections had to be damped, the damped correction comes
    // first; nearer, the Gauss–Newton correction.
    if (damping_ <= kGaussNewtonDamping) {
        if (tryCorrection(gaussNewton, after)) return taken(after, full);

        // The valley of a dish (a turn about its centre of curvature, the tilt against a sideways
        // shift) is curved in the parameters: a straight correction along it leaves it, by the second
        // order of the turn. The distances at the end of the correction give that second order, a, and
        // the correction follows the bent path s·x + s²·a/2 (geodesic acceleration), halved in s until
        // it lowers the sum. For small s it is the Gauss–Newton correction itself, a descent direction
        // on the side of every kink the points stand on: a distance to the polyline is the least of
        // those to its segments, so a short enough part of it lowers the sum.
        Column bend{};
        if (!trialDistances_.empty()) {
            Column rhs{};
            for (const DistanceRow& row : rows_) {
                const std::size_t kz = row.index;
                double predicted = 0.0;
                for (int c = 1; c <= u; ++c) predicted += row.a[c] * gaussNewton[c];
                const double second = 2.0 * (trialDistances_[kz] - distances_[kz] - predicted);
                for (int c = 1; c <= u; ++c) rhs[c] += row.w * row.a[c] * second;
            }
            Column projected{};
            for (int k = 1; k <= u; ++k)
                for (int c = 1; c <= u; ++c) projected[k] += lin.vectors[c][k] * rhs[c] * lin.scale[c];
            solve(projected, 0.0, bend);
        }
        auto path = [&](double share, Column& x) {
            for (int c = 1; c <= u; ++c) x[c] = share * gaussNewton[c] + 0.5 * share * share * bend[c];
            return size(x);
        };
        {
            Column x{};
            const double wholeLargest = path(1.0, x);
            if (tryCorrection(x, after)) return taken(after, wholeLargest);
        }
        // Halved until a share lowers the sum.
        double share = 1.0;
        for (int halving = 0; halving < kMaxHalvings; ++halving) {
            share *= 0.5;
            Column x{};
            const double largest = path(share, x);
            if (largest < limit_) break;
            if (tryCorrection(x, after)) return taken(after, largest);
        }
        damping_ = kGaussNewtonDamping;
    }

    // Damped after Levenberg and Marquardt: a shorter correction turned towards the gradient.
    for (int trial = 0; trial < kMaxTrials; ++trial) {
        Column x{};
        out.largestCorrection = solve(lin.projected, damping_, x);
        const bool belowLimit = out.largestCorrection < limit_;
        if (tryCorrection(x, after)) {
            damping_ = std::max(damping_ * kDampingDown, kDampingFloor);
            return taken(after, out.largestCorrection);
        }
        if (belowLimit) {
            // Even a correction below the limit does not lower the sum: the parameters stand.
            out.converged = true;
            return out;
        }
        damping_ *= kDampingUp;
    }
    out.stuck = true;
    return out;
}

}  // namespace kal
