#include "calculation/L1Finish.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "calculation/LinearisedRows.h"
#include "engine/DesignMatrix.h"
#include "engine/ParameterSteps.h"
#include "shared/Errors.h"
#include "shared/LinearL1.h"

namespace kal {

namespace {

// A step that promises less than this share of the sum finds the fit at its optimum.
constexpr double kSettledShare = 1e-9;
// A region smaller than this share of the points' size (and of the mean residual) moves the points by
// no more than the rounding of their coordinates.
constexpr double kRoundingShare = 1e-13;
// The most rows a step's programme takes.
constexpr std::size_t kMostRows = std::size_t{1} << 16;

// The rows near zero at the current parameters: those that some step within the region may turn
// through zero. Row i may move by up to Δ·spread_i (spread_i = Σ_q |A_iq| / scale_q); its distance
// from zero in those units is |v_i| / spread_i. At most kMostRows of the nearest are kept (gathered
// in one pass, the farther ones left out whenever twice as many have come together); every other row
// keeps its sign within `region`, which is held below the nearest of them, and adds sign(v_i)·A_i to
// `gradient`.
struct NearRows {
    std::size_t u = 0;
    std::vector<double> v, A, distance;  // per kept row: v, A (row by row), |v| / spread
    std::vector<double> gradient;        // Σ sign(v_i)·A_i over the rows left out
    double keptSum = 0.0;                // Σ |v_i| over the rows kept
    double region = 0.0;                 // the rows left out keep their signs within it
    std::size_t count() const { return v.size(); }
};

// Gathers into `near`, its storage kept from one step to the next.
void gatherNearRows(LinearisedRows& rows, const std::vector<double>& scale, double region,
                    std::vector<double>& columnMax, NearRows& near) {
    near.v.clear(), near.A.clear(), near.distance.clear();
    near.keptSum = 0.0;
    const auto u = static_cast<std::size_t>(rows.unknowns());
    near.u = u;
    // The sums of a pass in local arrays (at most kParamCount columns), which stay in registers.
    std::array<double, kParamCount> gradient{}, largest{}, inverseScale{};
    for (std::size_t c = 0; c < u; ++c)
        if (scale[c] > 0.0) inverseScale[c] = 1.0 / scale[c];
    double nearestLeftOut = std::numeric_limits<double>::infinity();
    const auto leaveOut = [&](double v, const double* a, double distance) {
        const double sign = static_cast<double>((v > 0) - (v < 0));  // without a branch: signs alternate
        for (std::size_t c = 0; c < u; ++c) gradient[c] += sign * a[c];
        nearestLeftOut = std::min(nearestLeftOut, distance);
    };
    // Keeps the kMostRows nearest of the rows gathered and leaves the others out; the region then
    // stays below the nearest of them.
    std::vector<std::size_t> order;
    const auto keepNearest = [&] {
        const std::size_t count = near.count();
        if (count <= kMostRows) return;
        order.resize(count);
        for (std::size_t i = 0; i < count; ++i) order[i] = i;
        const auto nth = order.begin() + static_cast<std::ptrdiff_t>(kMostRows);
        std::nth_element(order.begin(), nth, order.end(), [&near](std::size_t x, std::size_t y) {
            return near.distance[x] < near.distance[y];
        });
        for (auto it = nth; it != order.end(); ++it)
            leaveOut(near.v[*it], near.A.data() + *it * u, near.distance[*it]);
        order.resize(kMostRows);
        std::sort(order.begin(), order.end());  // the rows kept stay in their order
        for (std::size_t k = 0; k < kMostRows; ++k) {
            const std::size_t i = order[k];
            near.v[k] = near.v[i], near.distance[k] = near.distance[i];
            std::copy_n(near.A.begin() + static_cast<std::ptrdiff_t>(i * u), u,
                        near.A.begin() + static_cast<std::ptrdiff_t>(k * u));
        }
        near.v.resize(kMostRows), near.distance.resize(kMostRows), near.A.resize(kMostRows * u);
        region = std::min(region, nearestLeftOut);
    };
    const std::size_t room = 2 * kMostRows, reserved = std::min(room, rows.count());
    near.v.reserve(reserved), near.distance.reserve(reserved), near.A.reserve(reserved * u);
    rows.forEach([&](std::size_t, double v, const double* a) {
        double spread = 0.0;
        for (std::size_t c = 0; c < u; ++c) {
            const double x = std::fabs(a[c]);
            largest[c] = std::max(largest[c], x);
            spread += x * inverseScale[c];
        }
        // A row no step moves is a constant; it keeps its sign at any region.
        const double distance =
            spread > 0.0 ? std::fabs(v) / spread : std::numeric_limits<double>::infinity();
        if (!(distance < region)) {
            leaveOut(v, a, distance);
            return;
        }
        near.v.push_back(v);
        near.distance.push_back(distance);
        const std::size_t at = near.A.size();
        near.A.resize(at + u);
        for (std::size_t c = 0; c < u; ++c) near.A[at + c] = a[c];  // a loop the compiler keeps inline
        if (near.count() >= room) keepNearest();
    });
    keepNearest();
    near.gradient.assign(gradient.begin(), gradient.begin() + static_cast<std::ptrdiff_t>(u));
    columnMax.assign(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(u));
    near.region = std::min(region, nearestLeftOut * (1.0 - 1e-12));
    for (double v : near.v) near.keptSum += std::fabs(v);
}

}  // namespace

L1Finish finishL1(CalcSession& s, bool rDistMode, const std::vector<std::int32_t>& used,
                  std::int32_t maxSteps, const std::function<void(std::int32_t, double)>& shown) {
    JobState& job = s.job;
    const ParamStates& states = job.ParamState;
    const EngineControls& controls = s.engine.controls;
    const DesignLayout lay = decideDesignLayout(job, controls, states);
    L1Finish out;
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
        double f = rows.absoluteSum();
        out.sum = f;
        out.settled = !(f > 0.0) || rows.count() == 0;
        const double mean = out.settled ? 0.0 : f / static_cast<double>(rows.count());
        // Δ: how far a step may move a point (mm). It starts at the mean |v|, or where there are many
        // more rows than a programme takes, at the share of it that about that many lie within.
        double region =
            mean * std::min(1.0, 2.0 * static_cast<double>(kMostRows) / static_cast<double>(rows.count()));
        const double widest = f;
        const double smallest = kRoundingShare * std::max(size, mean);
        // Each column scaled by the most it moves a point at the start: its region moves none by more
        // than Δ. The columns no used observation depends on take no part and keep their values.
        const std::vector<double> scale = out.settled ? std::vector<double>(u, 0.0) : columnSizes(rows);
        std::vector<double> columnMax, r, a, g;
        std::vector<std::size_t> part;
        NearRows near;
        bool fresh = false;  // `near` holds the rows of the current parameters
        while (!out.settled && out.steps < maxSteps) {
            if (!fresh) {
                gatherNearRows(rows, scale, region, columnMax, near);
                region = near.region;
                fresh = true;
                // More rows at zero than a programme takes: they hold the fit where it stands.
                if (!(region >= smallest)) {
                    out.settled = true;
                    break;
                }
                part.clear();
                for (std::size_t c = 0; c < u; ++c)
                    if (scale[c] > 0.0 && columnMax[c] > 0.0) part.push_back(c);
            }
            // The programme in units of the region: y_q = dx_q·scale_q / Δ, residuals in Δ.
            const std::size_t p = part.size(), m = near.count();
            r.resize(m);
            a.assign(m * p, 0.0);
            g.assign(p, 0.0);
            for (std::size_t i = 0; i < m; ++i) {
                r[i] = near.v[i] / region;
                for (std::size_t q = 0; q < p; ++q) a[i * p + q] = near.A[i * u + part[q]] / scale[part[q]];
            }
            for (std::size_t q = 0; q < p; ++q) g[q] = near.gradient[part[q]] / scale[part[q]];
            const LinearL1 lp = solveLinearL1(a, r, g, static_cast<std::int32_t>(p));
            ++out.steps;
            const double promised = near.keptSum - region * lp.value;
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
                    trial = rows.absoluteSum();
                } catch (const NumericError&) {
                    // A step the model cannot take (a point at distance 0 in the R Dist mode): shorter.
                }
                if (trial < f) {
                    const double gained = (f - trial) / promised;
                    f = trial;
                    moved = true;
                    fresh = false;
                    if (gained > 0.75 && reach > 0.99) {
                        // The region held the step back: on along it, twice as far each time, while
                        // the sum still falls (a pass over the residuals each, no rows).
                        for (double further = 1.0; further < 1e6; further *= 2.0) {
                            const ParameterSnapshot here(job);
                            Matrix longer = dx;
                            for (std::int32_t k = 1; k <= longer.rows(); ++k) longer(k, 1) *= further;
                            double beyond = f;
                            try {
                                applyStep(job, states, lay, longer, turns);
                                beyond = rows.absoluteSum();
                            } catch (const NumericError&) {
                                // A point the model cannot place there: the line ends before it.
                            }
                            if (!(beyond < f)) {
                                here.restore(job);
                                break;
                            }
                            f = beyond;
                        }
                        region = std::min(2.0 * region, widest);
                    } else if (gained < 0.25) {
                        region *= 0.5;
                    }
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
        out.sum = f;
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

}  // namespace kal
