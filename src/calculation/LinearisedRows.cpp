/*
 * Builds the residuals and rows of the used observations one point at a time, and the frame they
 * are taken in. centroidOrigin picks the frame and the points' size; a LinearisedRows object is
 * then built over that origin and the used list. Each of its passes makes a fresh row builder and
 * reads the job's parameters as they stand. foldResiduals chooses one of three paths by model
 * (distance rows, ordinary residuals in one pass, or whole point rows). largest and absoluteSum
 * reduce its |v| to a maximum or a sum, and columnSizes goes through forEach instead.
 */
#include "calculation/LinearisedRows.h"

#include <algorithm>
#include <cmath>

#include "shared/Errors.h"

namespace kal {

PointOrigin centroidOrigin(const JobState& job, const DesignLayout& lay, double& size) {
    PointOrigin o;
    const std::int32_t n = job.IdenticalCount;
    // With no translation estimated, or no points, the origin stays at zero and size is measured
    // from it; n ≥ 1 also guards the division below.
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
        // Example: points at x = 1 and x = 3 with a translation estimated give a centroid of 2, so
        // size is 1.
        for (double x : c) size = std::max(size, std::fabs(x));
    }
    return o;
}

LinearisedRows::LinearisedRows(JobState& job, const EngineControls& controls, const ParamStates& states,
                               const PointOrigin& origin, bool turns, bool rDistMode,
                               const std::vector<std::int32_t>& used)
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
    if (!rDist_) {
        for (std::int32_t i : used_) {
            // Rows 4, 5, 6 belong to point 2; since used is increasing, only consecutive repeats
            // need dropping.
            const std::int32_t k = (i - 1) / 3 + 1;
            if (points_.empty() || points_.back() != k) points_.push_back(k);
        }
    }
}

DesignRowBuilder LinearisedRows::make() {
    DesignRowBuilder b(job_, controls_, states_, origin_, turns_);
    if (!frames_.empty()) b.useFrames(&frames_);
    return b;
}

template <class Fold>
void LinearisedRows::foldResiduals(Fold&& fold) {
    DesignRowBuilder builder = make();
    if (rDist_) {
        std::vector<double> d(static_cast<std::size_t>(nU_ + 1));
        for (std::int32_t k : used_) {
            double dl = 0.0;
            builder.distanceRow(k, d.data(), dl);
            fold(std::fabs(dl));
        }
    } else if (ordinary_) {
        // The ordinary residuals of every point in one pass, without their rows.
        if (v_.rows() != 3 * job_.IdenticalCount) v_.resize(3 * job_.IdenticalCount, 1);
        if (zero_.rows() != std::max(nU_, 1)) zero_.resize(std::max(nU_, 1), 1);
        if (job_.IdenticalCount > 0) builder.ordinaryResiduals(1, job_.IdenticalCount, zero_, v_);
        for (std::int32_t i : used_) fold(std::fabs(v_(i, 1)));
    } else {
        // next walks used_ in step with points_, so each point's rows are built once for all of
        // its used rows.
        std::size_t next = 0;
        for (std::int32_t k : points_) {
            builder.build(k, rows_);
            for (; next < used_.size() && (used_[next] - 1) / 3 + 1 == k; ++next)
                fold(std::fabs(rows_.l[(used_[next] - 1) % 3]));
        }
    }
}

double LinearisedRows::largest() {
    double m = 0.0;
    foldResiduals([&m](double a) { m = std::max(m, a); });
    return checkedFinite(m, "the residuals");
}

double LinearisedRows::absoluteSum() {
    double s = 0.0;
    foldResiduals([&s](double a) { s += a; });
    return checkedFinite(s, "the residuals");
}

std::vector<double> columnSizes(LinearisedRows& rows) {
    // A column stays 0 when no used observation moves it.
    std::vector<double> size(static_cast<std::size_t>(rows.unknowns()), 0.0);
    rows.forEach([&size](std::size_t, double, const double* a) {
        for (std::size_t c = 0; c < size.size(); ++c) size[c] = std::max(size[c], std::fabs(a[c]));
    });
    return size;
}

}  // namespace kal
