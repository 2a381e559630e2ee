#include "calculation/MinimaxFinish.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/DesignMatrix.h"
#include "engine/ParameterSteps.h"
#include "shared/Errors.h"
#include "shared/LinearMinimax.h"

namespace kal {

namespace {

// A step that promises less than this share of the largest residual finds the fit at its optimum.
constexpr double kSettledShare = 1e-9;
// A region smaller than this share of the points' size (and of the largest residual) moves the
// points by no more than the rounding of their coordinates.
constexpr double kRoundingShare = 1e-13;
// The region grows to at most this many times the largest residual at the start.
constexpr double kWidestRegion = 10.0;

// The centroids of the identical points where a translation is estimated (the solver's frame), else
// the origin itself; `size` the points' largest coordinate from it.
PointOrigin localOrigin(const JobState& job, const DesignLayout& lay, double& size) {
    PointOrigin o;
    const std::int32_t n = job.IdenticalCount;
    const bool centred = n >= 1 && (lay.isFloat[kTraX] || lay.isFloat[kTraY] || lay.isFloat[kTraZ]);
    if (centred) {
        for (std::int32_t i = 1; i <= n; ++i) {
            const auto iz = static_cast<std::size_t>(i);
            o.mcs[1] += job.MCS_X[i], o.mcs[2] += job.MCS_Y[i], o.mcs[3] += job.MCS_Z[iz];
            o.ocs[1] += job.OCS_X[i], o.ocs[2] += job.OCS_Y[i], o.ocs[3] += job.OCS_Z[iz];
        }
        for (int j = 1; j <= 3; ++j) o.mcs[j] /= n, o.ocs[j] /= n;
    }
    size = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto iz = static_cast<std::size_t>(i);
        const double c[6] = {job.MCS_X[i] - o.mcs[1], job.MCS_Y[i] - o.mcs[2], job.MCS_Z[iz] - o.mcs[3],
                             job.OCS_X[i] - o.ocs[1], job.OCS_Y[i] - o.ocs[2], job.OCS_Z[iz] - o.ocs[3]};
        for (double x : c) size = std::max(size, std::fabs(x));
    }
    return o;
}

// The used observations' residuals and rows at the job's parameters, in the frame of `origin` (the
// estimated translations reduced to it).
class MinimaxRows {
  public:
    MinimaxRows(JobState& job, const EngineControls& controls, const ParamStates& states,
                const PointOrigin& origin, bool turns, bool rDistMode, const std::vector<std::int32_t>& used)
        : job_(job),
          controls_(controls),
          states_(states),
          origin_(origin),
          turns_(turns),
          rDist_(rDistMode),
          used_(used) {
        const DesignLayout lay = decideDesignLayout(job, controls, states);
        if (lay.useAbcTerms) frames_ = toolFrames(job);
        nU_ = lay.nU;
        ordinary_ = !lay.rDistMode && !lay.useAbcTerms;
        if (!ordinary_ && !rDist_) {
            // The points whose rows are used, each once, in order.
            for (std::int32_t i : used_) {
                const std::int32_t k = (i - 1) / 3 + 1;
                if (points_.empty() || points_.back() != k) points_.push_back(k);
            }
        }
    }

    std::int32_t unknowns() const { return nU_; }
    std::size_t count() const { return used_.size(); }

    // The largest |v| of the used observations.
    double largest() {
        DesignRowBuilder builder = make();
        double m = 0.0;
        if (ordinary_ && !rDist_) {
            if (v_.rows() != 3 * job_.IdenticalCount) v_.resize(3 * job_.IdenticalCount, 1);
            if (zero_.rows() != std::max(nU_, 1)) zero_.resize(std::max(nU_, 1), 1);
            builder.ordinaryResiduals(1, job_.IdenticalCount, zero_, v_);
            for (std::int32_t i : used_) m = std::max(m, std::fabs(v_(i, 1)));
        } else if (rDist_) {
            std::vector<double> d(static_cast<std::size_t>(nU_ + 1));
            for (std::int32_t k : used_) {
                double dl = 0.0;
                builder.distanceRow(k, d.data(), dl);
                m = std::max(m, std::fabs(dl));
            }
        } else {
            std::size_t next = 0;
            for (std::int32_t k : points_) {
                builder.build(k, rows_);
                for (; next < used_.size() && (used_[next] - 1) / 3 + 1 == k; ++next)
                    m = std::max(m, std::fabs(rows_.l[(used_[next] - 1) % 3]));
            }
        }
        return checkedFinite(m, "the residuals");
    }

    // v (count) and A (count × unknowns, row by row) of the used observations: v + A·dx is the
    // residual after the correction dx.
    void linearise(std::vector<double>& v, std::vector<double>& A) {
        DesignRowBuilder builder = make();
        const auto u = static_cast<std::size_t>(nU_);
        v.assign(used_.size(), 0.0);
        A.assign(used_.size() * u, 0.0);
        if (rDist_) {
            std::vector<double> d(u + 1);
            for (std::size_t r = 0; r < used_.size(); ++r) {
                double dl = 0.0;
                builder.distanceRow(used_[r], d.data(), dl);
                v[r] = -dl;
                for (std::size_t c = 0; c < u; ++c) A[r * u + c] = d[c + 1];
            }
            return;
        }
        std::int32_t built = 0;
        for (std::size_t r = 0; r < used_.size(); ++r) {
            const std::int32_t k = (used_[r] - 1) / 3 + 1;
            if (k != built) builder.build(k, rows_), built = k;
            const int j = (used_[r] - 1) % 3;
            v[r] = -rows_.l[j];
            for (std::size_t c = 0; c < u; ++c) A[r * u + c] = rows_.a[j][c + 1];
        }
    }

  private:
    JobState& job_;
    const EngineControls& controls_;
    const ParamStates& states_;
    const PointOrigin& origin_;
    bool turns_, rDist_;
    const std::vector<std::int32_t>& used_;
    std::vector<std::int32_t> points_;
    std::vector<double> frames_;
    std::int32_t nU_ = 0;
    bool ordinary_ = true;
    Matrix v_, zero_;
    PointRows rows_{};

    DesignRowBuilder make() {
        DesignRowBuilder b(job_, controls_, states_, origin_, turns_);
        if (!frames_.empty()) b.useFrames(&frames_);
        return b;
    }
};

}  // namespace

MinimaxFinish finishMinimax(CalcSession& s, bool rDistMode, const std::vector<std::int32_t>& used,
                            std::int32_t maxSteps, const std::function<void(std::int32_t, double)>& shown) {
    JobState& job = s.job;
    const ParamStates& states = job.ParamState;
    const EngineControls& controls = s.engine.controls;
    const DesignLayout lay = decideDesignLayout(job, controls, states);
    MinimaxFinish out;
    // Held at a value with its box disabled, R Dist weighs points that have no distance rows: there is
    // nothing to take further.
    if (rDistMode != lay.distanceRows) {
        out.settled = true;
        return out;
    }
    double size = 0.0;
    const PointOrigin origin = localOrigin(job, lay, size);
    const bool turns = allAnglesEstimated(lay);
    const ParameterSnapshot atStart(job);
    bool moved = false;
    try {
        reduceTranslation(job, origin, lay);
        MinimaxRows rows(job, controls, states, origin, turns, rDistMode, used);
        const auto u = static_cast<std::size_t>(rows.unknowns());
        double f = rows.largest();
        out.largest = f;
        double region = f;  // Δ: how far a step may move a point (mm)
        const double widest = kWidestRegion * f;
        const double smallest = kRoundingShare * std::max(size, f);
        std::vector<double> v, A, scale(u), a;
        bool fresh = false;  // v and A hold the rows of the current parameters
        out.settled = !(f > 0.0) || rows.count() == 0;
        while (!out.settled && out.steps < maxSteps) {
            if (!fresh) {
                rows.linearise(v, A);
                fresh = true;
                // Each column scaled by the most it moves a point: its region moves none by more than Δ.
                std::fill(scale.begin(), scale.end(), 0.0);
                for (std::size_t r = 0; r < v.size(); ++r)
                    for (std::size_t c = 0; c < u; ++c)
                        scale[c] = std::max(scale[c], std::fabs(A[r * u + c]));
            }
            // The columns some used observation depends on take part; the others keep their values.
            std::vector<std::size_t> part;
            for (std::size_t c = 0; c < u; ++c)
                if (scale[c] > 0.0) part.push_back(c);
            const std::size_t p = part.size();
            std::vector<double> r(v.size());
            a.assign(v.size() * p, 0.0);
            for (std::size_t i = 0; i < v.size(); ++i) {
                r[i] = v[i] / f;
                for (std::size_t q = 0; q < p; ++q)
                    a[i * p + q] = A[i * u + part[q]] * (region / scale[part[q]]) / f;
            }
            const LinearMinimax lp = solveLinearMinimax(a, r, static_cast<std::int32_t>(p));
            ++out.steps;
            const double promised = f * (1.0 - lp.t);
            if (lp.solved && promised <= kSettledShare * f) {
                out.settled = true;
                break;
            }
            double reach = 0.0;  // how much of its region the step takes
            for (double y : lp.y) reach = std::max(reach, std::fabs(y));
            if (!lp.solved || !(promised > 0.0)) {
                // Nothing to gain at this size of step, or the programme ended on rounding: smaller.
                region *= 0.25;
            } else {
                Matrix dx(rows.unknowns(), 1);
                for (std::size_t q = 0; q < p; ++q)
                    dx(static_cast<std::int32_t>(part[q] + 1), 1) = lp.y[q] * region / scale[part[q]];
                const ParameterSnapshot before(job);
                double trial = f;
                try {
                    applyStep(job, states, lay, dx, turns);
                    trial = rows.largest();
                } catch (const NumericError&) {
                    // A step the model cannot take (a point at distance 0 in the R Dist mode): shorter.
                }
                if (trial < f) {
                    const double gained = (f - trial) / promised;
                    f = trial;
                    moved = true;
                    fresh = false;
                    if (gained > 0.75 && reach > 0.99)
                        region = std::min(2.0 * region, widest);
                    else if (gained < 0.25)
                        region *= 0.5;
                    if (shown) shown(out.steps, f);
                } else {
                    before.restore(job);
                    region *= 0.25 * std::max(reach, 1e-3);
                }
            }
            if (region < smallest) {
                out.settled = true;
                break;
            }
            s.engine.poll();
            if (job.StopFlag) {
                out.stopped = true;
                break;
            }
        }
        out.largest = f;
        if (moved) {
            restoreTranslation(job, origin, lay);
        } else {
            atStart.restore(job);
        }
    } catch (...) {
        atStart.restore(job);
        throw;
    }
    return out;
}

void residualsAtTheParameters(CalcSession& s) {
    JobState& job = s.job;
    CalcResults& res = s.results;
    const ParamStates& states = job.ParamState;
    const EngineControls& controls = s.engine.controls;
    const DesignLayout lay = decideDesignLayout(job, controls, states);
    double size = 0.0;
    const PointOrigin origin = localOrigin(job, lay, size);
    const std::int32_t n = job.IdenticalCount;
    const ParameterSnapshot shown(job);
    Matrix v(3 * n, 1);
    try {
        reduceTranslation(job, origin, lay);
        DesignRowBuilder builder(job, controls, states, origin);
        std::vector<double> frames;
        if (lay.useAbcTerms) {
            frames = toolFrames(job);
            builder.useFrames(&frames);
        }
        if (!lay.rDistMode && !lay.useAbcTerms) {
            if (n > 0) builder.ordinaryResiduals(1, n, Matrix(std::max(lay.nU, 1), 1), v);
        } else {
            PointRows rows{};
            for (std::int32_t i = 1; i <= n; ++i) {
                builder.build(i, rows);
                const std::int32_t r = 3 * i - 2;
                for (int j = 0; j < 3; ++j)
                    if (!lay.distanceRows || r + j > n) v(r + j, 1) = -rows.l[j];
                if (lay.distanceRows) v(i, 1) = -rows.dl;
            }
        }
        for (std::int32_t k = 1; k <= 3 * n; ++k) checkedFinite(v(k, 1), "the residuals");
    } catch (...) {
        shown.restore(job);
        throw;
    }
    // The shown parameters to the bit (the frame's translation taken back by its own arithmetic would
    // round), with the working copy of the rotation made from them.
    shown.restore(job);
    job.RotXSeed = job.RotX(), job.RotYSeed = job.RotY(), job.RotZSeed = job.RotZ();
    res.Residuals = std::move(v);
}

}  // namespace kal
