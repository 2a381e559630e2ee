#include "calculation/MinimaxFinish.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "calculation/LinearisedRows.h"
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
// The most rows a step's programme takes; where more can reach the top within the region, the region
// shrinks until they fit (unless it would shrink below the rounding).
constexpr std::size_t kMostRows = std::size_t{1} << 16;

// The rows that can hold the least largest residual within a region Δ: row i can, after any step in
// the region, lie anywhere within |v_i| ± Δ·spread_i (spread_i = Σ_q |A_iq| / scale_q), so a row whose
// top stays below another's bottom never holds it. They are gathered in one pass over the rows with the
// bottoms seen so far, and stay a superset of the rows that can hold it for every smaller region.
struct TopRows {
    std::vector<double> v, A, spread;  // v (count), A (count × u, row by row), spread (count)
    std::size_t u = 0;
    std::size_t count() const { return v.size(); }

    // Keeps the rows whose top within `region` reaches `floor`.
    void keepAbove(double region, double floor) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count(); ++i) {
            if (std::fabs(v[i]) + region * spread[i] < floor) continue;
            v[kept] = v[i], spread[kept] = spread[i];
            std::copy_n(A.begin() + static_cast<std::ptrdiff_t>(i * u), u,
                        A.begin() + static_cast<std::ptrdiff_t>(kept * u));
            ++kept;
        }
        v.resize(kept), spread.resize(kept), A.resize(kept * u);
    }
    // The highest bottom among the rows kept within `region`.
    double bottom(double region) const {
        double b = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < count(); ++i) b = std::max(b, std::fabs(v[i]) - region * spread[i]);
        return b;
    }
};

// Gathers into `top` (its storage kept from one step to the next) the top rows at the current
// parameters within `region`, which shrinks (by halves, down to `smallest`) while more than kMostRows
// rows can reach the top. `columnMax` returns each column's largest |A| at these parameters.
void gatherTopRows(LinearisedRows& rows, const std::vector<double>& scale, double& region, double smallest,
                   std::vector<double>& columnMax, TopRows& top) {
    top.v.clear(), top.A.clear(), top.spread.clear();
    top.u = static_cast<std::size_t>(rows.unknowns());
    const std::size_t u = top.u;
    columnMax.assign(u, 0.0);
    double floor = -std::numeric_limits<double>::infinity();
    std::size_t pruneAt = 4096;
    const auto fit = [&] {
        top.keepAbove(region, floor);
        while (top.count() > kMostRows && region * 0.5 >= smallest) {
            region *= 0.5;
            floor = std::max(floor, top.bottom(region));
            top.keepAbove(region, floor);
        }
        pruneAt = std::max<std::size_t>(4096, 2 * top.count());
    };
    rows.forEach([&](std::size_t, double v, const double* a) {
        double spread = 0.0;
        for (std::size_t c = 0; c < u; ++c) {
            columnMax[c] = std::max(columnMax[c], std::fabs(a[c]));
            if (scale[c] > 0.0) spread += std::fabs(a[c]) / scale[c];
        }
        floor = std::max(floor, std::fabs(v) - region * spread);
        if (std::fabs(v) + region * spread < floor) return;
        top.v.push_back(v);
        top.spread.push_back(spread);
        const std::size_t at = top.A.size();
        top.A.resize(at + u);
        for (std::size_t c = 0; c < u; ++c) top.A[at + c] = a[c];  // a loop the compiler keeps inline
        if (top.count() >= pruneAt) fit();
    });
    fit();
}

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
    const PointOrigin origin = centroidOrigin(job, lay, size);
    const bool turns = allAnglesEstimated(lay);
    const ParameterSnapshot atStart(job);
    bool moved = false;
    try {
        reduceTranslation(job, origin, lay);
        LinearisedRows rows(job, controls, states, origin, turns, rDistMode, used);
        const auto u = static_cast<std::size_t>(rows.unknowns());
        double f = rows.largest();
        out.largest = f;
        out.settled = !(f > 0.0) || rows.count() == 0;
        double region = f;  // Δ: how far a step may move a point (mm)
        const double widest = kWidestRegion * f;
        const double smallest = kRoundingShare * std::max(size, f);
        // Each column scaled by the most it moves a point at the start: its region moves none by more
        // than Δ. The columns no used observation depends on take no part and keep their values.
        const std::vector<double> scale = out.settled ? std::vector<double>(u, 0.0) : columnSizes(rows);
        std::vector<double> columnMax, r, a;
        std::vector<std::size_t> part;
        TopRows top;
        bool fresh = false;  // `top` holds the rows of the current parameters
        while (!out.settled && out.steps < maxSteps) {
            if (!fresh) {
                gatherTopRows(rows, scale, region, smallest, columnMax, top);
                fresh = true;
                part.clear();
                for (std::size_t c = 0; c < u; ++c)
                    if (scale[c] > 0.0 && columnMax[c] > 0.0) part.push_back(c);
            }
            const std::size_t p = part.size(), m = top.count();
            r.resize(m);
            a.assign(m * p, 0.0);
            for (std::size_t i = 0; i < m; ++i) {
                r[i] = top.v[i] / f;
                for (std::size_t q = 0; q < p; ++q)
                    a[i * p + q] = top.A[i * u + part[q]] * (region / scale[part[q]]) / f;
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
    const PointOrigin origin = centroidOrigin(job, lay, size);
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
